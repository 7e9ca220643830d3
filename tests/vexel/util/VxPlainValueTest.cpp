#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/core/Dynamic.h"
#include "vexel/util/VxValue.h"

using namespace vexel;

namespace {
enum class Lane : uint8_t { Left = 0, Right = 3 };
enum Signed : int { Minus = -2 };
}  // namespace

// Integers keep their sign: an unsigned one stays unsigned at any width, so the largest
// values survive; signed ones stay signed, negatives included.
TEST(VxPlainValue, IntegersKeepTheirSignedness) {
    struct Case {
        const char* name;
        VxPlainValue value;
        bool isUnsigned;
        uint64_t asUnsigned;  // when unsigned
        int64_t asSigned;     // when signed
    };
    const Case cases[] = {
        {"uint64 max", VxPlainValue(std::numeric_limits<uint64_t>::max()), true,
         std::numeric_limits<uint64_t>::max(), 0},
        {"uint32 max", VxPlainValue(std::numeric_limits<uint32_t>::max()), true, 4294967295u, 0},
        {"uint8 200", VxPlainValue(uint8_t{200}), true, 200, 0},
        {"size_t 0", VxPlainValue(size_t{0}), true, 0, 0},
        {"int64 min", VxPlainValue(std::numeric_limits<int64_t>::min()), false, 0,
         std::numeric_limits<int64_t>::min()},
        {"int8 -5", VxPlainValue(int8_t{-5}), false, 0, -5},
        {"Int 7", VxPlainValue(Int{7}), false, 0, 7},
        {"enum class of uint8", VxPlainValue(Lane::Right), true, 3, 0},
        {"plain enum of int", VxPlainValue(Minus), false, 0, -2},
    };
    for (const Case& c : cases) {
        const Dynamic& v = c.value.value();
        ASSERT_TRUE(v.is_number_integer()) << c.name;
        EXPECT_EQ(v.is_number_unsigned(), c.isUnsigned) << c.name;
        if (c.isUnsigned)
            EXPECT_EQ(v.get<uint64_t>(), c.asUnsigned) << c.name;
        else
            EXPECT_EQ(v.get<int64_t>(), c.asSigned) << c.name;
    }
}

// Every way of giving "nothing" keeps no record, and reads back as the null record.
TEST(VxPlainValue, NullIsNeverBoxed) {
    const char* noText = nullptr;
    Dynamic nullRecord;
    const VxPlainValue cases[] = {
        VxPlainValue(),           VxPlainValue(nullptr),          VxPlainValue(noText),
        VxPlainValue(nullRecord), VxPlainValue(Dynamic(nullptr)), VxPlainValue(std::move(nullRecord))};
    for (const VxPlainValue& v : cases) {
        EXPECT_FALSE(v.hasValue());
        EXPECT_TRUE(v.value().is_null());
    }
    // Values that only look empty are kept.
    for (const VxPlainValue& v : {VxPlainValue(false), VxPlainValue(0), VxPlainValue(0.0), VxPlainValue(""),
                                  VxPlainValue(Dynamic::array()), VxPlainValue(Dynamic::object())})
        EXPECT_TRUE(v.hasValue()) << v.value().dump();
}

// Each kind reads back as the kind and value it came in as.
TEST(VxPlainValue, KindsRoundTrip) {
    const String owned = "owned";
    EXPECT_TRUE(VxPlainValue(true).value().is_boolean());
    EXPECT_EQ(VxPlainValue(true).value().get<bool>(), true);
    EXPECT_EQ(VxPlainValue(false).value().get<bool>(), false);
    EXPECT_TRUE(VxPlainValue(0.5).value().is_number_float());
    EXPECT_EQ(VxPlainValue(0.5).value().get<double>(), 0.5);
    EXPECT_TRUE(VxPlainValue(0.25f).value().is_number_float());
    EXPECT_EQ(VxPlainValue(0.25f).value().get<double>(), 0.25);
    EXPECT_EQ(VxPlainValue("text").value(), Dynamic("text"));
    EXPECT_EQ(VxPlainValue(std::string_view("a\0b", 3)).value().get<String>(), String("a\0b", 3));
    EXPECT_EQ(VxPlainValue(owned).value(), Dynamic("owned"));
    EXPECT_EQ(VxPlainValue("").value(), Dynamic(""));

    const Dynamic record = {{"b", 1}, {"a", {1.5, "x", nullptr}}};
    const VxPlainValue fromCopy(record);
    EXPECT_EQ(fromCopy.value(), record);
    EXPECT_EQ(fromCopy.value().begin().key(), "b");  // key order kept
    Dynamic moving = record;
    EXPECT_EQ(VxPlainValue(std::move(moving)).value(), record);
}

// A copy owns its own record: changing or dropping the original leaves it as it was.
TEST(VxPlainValue, CopiesAreIndependent) {
    VxPlainValue original(Dynamic{{"k", 1}});
    VxPlainValue copied(original);
    VxPlainValue assigned;
    assigned = original;
    EXPECT_NE(&copied.value(), &original.value());
    original = VxPlainValue(5);
    EXPECT_EQ(copied.value(), (Dynamic{{"k", 1}}));
    EXPECT_EQ(assigned.value(), (Dynamic{{"k", 1}}));
    original = VxPlainValue();
    EXPECT_EQ(copied.value(), (Dynamic{{"k", 1}}));

    // Copying a null gives a null; assigning one over a value clears it.
    assigned = original;
    EXPECT_FALSE(assigned.hasValue());

    VxPlainValue& self = copied;
    copied = self;
    EXPECT_EQ(copied.value(), (Dynamic{{"k", 1}}));

    VxPlainValue moved(std::move(copied));
    EXPECT_EQ(moved.value(), (Dynamic{{"k", 1}}));
    EXPECT_FALSE(copied.hasValue());  // NOLINT(bugprone-use-after-move): moved-from is null
}

// A value of a list or method call is null only with no object, no list and no value.
TEST(VxPlainValue, ValueIsNullOnlyWhenEmpty) {
    EXPECT_TRUE(VxValue().isNull());
    EXPECT_TRUE(VxValue(Dynamic()).isNull());
    EXPECT_FALSE(VxValue(0).isNull());
    EXPECT_FALSE(VxValue(false).isNull());
    EXPECT_FALSE(VxValue::list({}).isNull());
    const VxValue list = VxValue::list({VxValue(1), VxValue("two")});
    EXPECT_TRUE(list.isList);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[1].value(), Dynamic("two"));
    EXPECT_FALSE(list.hasValue());
}

// A typed read answers only a value of its type: an Int is also a Float, a number too large
// for 32 bits is no Int, and null or any other type reads as none.
TEST(VxPlainValue, TypedReadsAnswerOnlyTheirOwnType) {
    struct Case {
        const char* name;
        VxPlainValue value;
        std::optional<bool> b;
        std::optional<Int> i;
        std::optional<Float> f;
        std::optional<String> s;
    };
    const Case cases[] = {
        {"null", VxPlainValue(), {}, {}, {}, {}},
        {"false", VxPlainValue(false), false, {}, {}, {}},
        {"Int", VxPlainValue(Int{-7}), {}, -7, -7.0, {}},
        {"uint32 max", VxPlainValue(uint32_t{4294967295u}), {}, {}, 4294967295.0, {}},
        {"Float", VxPlainValue(2.5), {}, {}, 2.5, {}},
        {"whole Float", VxPlainValue(3.0), {}, {}, 3.0, {}},
        {"text", VxPlainValue("3"), {}, {}, {}, String("3")},
        {"array", VxPlainValue(Dynamic::array({1})), {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.as<bool>(), c.b) << c.name;
        EXPECT_EQ(c.value.as<Int>(), c.i) << c.name;
        EXPECT_EQ(c.value.as<Float>(), c.f) << c.name;
        EXPECT_EQ(c.value.as<String>(), c.s) << c.name;
    }
}
