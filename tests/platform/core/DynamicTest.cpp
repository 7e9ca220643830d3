/*
 * Pins down how Dynamic values compare, parse, turn into text and numbers, and live in a
 * DynamicBox. The first tests call the free functions dynamicEquals, dynamicToString, dynamicToInt
 * and dynamicToFloat on small values. The last one walks a few boxes through copy, move, take and
 * reassignment, each step relying on the contents left by the one before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/core/Dynamic.h"
#include "platform/core/DynamicBox.h"

using namespace platform;

TEST(Dynamic, EqualityFollowsValueRules) {
    EXPECT_TRUE(dynamicEquals(Dynamic(1), Dynamic(1.0)));
    EXPECT_FALSE(dynamicEquals(Dynamic(1), Dynamic(1.5)));
    // NaN equals nothing, not even another NaN, as in IEEE arithmetic.
    EXPECT_FALSE(dynamicEquals(Dynamic(std::nan("")), Dynamic(std::nan(""))));
    EXPECT_TRUE(dynamicEquals(Dynamic("abc"), Dynamic("abc")));
    EXPECT_FALSE(dynamicEquals(Dynamic("1"), Dynamic(1)));
    EXPECT_TRUE(dynamicEquals(Dynamic(nullptr), Dynamic(nullptr)));
    EXPECT_FALSE(dynamicEquals(Dynamic(nullptr), Dynamic(0)));
    // Arrays compare element by element under the same rules, so 1 matches 1.0 at any position.
    EXPECT_TRUE(dynamicEquals(Dynamic::parse("[1, 2.0, \"x\"]"), Dynamic::parse("[1.0, 2, \"x\"]")));
    EXPECT_TRUE(dynamicEquals(Dynamic(uint64_t(5)), Dynamic(5)));
    EXPECT_FALSE(dynamicEquals(Dynamic(uint64_t(5)), Dynamic(-5)));
}

TEST(Dynamic, KeepsIntAndFloatApartAndKeyOrder) {
    Dynamic d = Dynamic::parse(R"({"z": 1, "a": 1.0, "m": true})");
    EXPECT_TRUE(d["z"].is_number_integer());
    EXPECT_TRUE(d["a"].is_number_float());
    std::string order;
    // Keys come back in the order they were written; a sorted map would give "amz".
    for (auto it = d.begin(); it != d.end(); ++it) order += it.key();
    EXPECT_EQ(order, "zam");
}

TEST(Dynamic, ToText) {
    EXPECT_EQ(dynamicToString(Dynamic(nullptr)), "null");
    // A whole float prints without a decimal point, so the text no longer tells 2.0 from 2.
    EXPECT_EQ(dynamicToString(Dynamic(2.0)), "2");
    EXPECT_EQ(dynamicToString(Dynamic(0.1)), "0.1");
    EXPECT_EQ(dynamicToString(Dynamic(-7)), "-7");
    EXPECT_EQ(dynamicToString(Dynamic(true)), "true");
    EXPECT_EQ(dynamicToString(Dynamic("hi")), "hi");
    EXPECT_EQ(dynamicToString(Dynamic::parse("[1, 2.5, null]")), "[1,2.5,null]");
    EXPECT_EQ(dynamicToInt(Dynamic(3.9)), 3);
    // Text that is no number yields the second argument.
    EXPECT_EQ(dynamicToInt(Dynamic("x"), -1), -1);
    EXPECT_DOUBLE_EQ(dynamicToFloat(Dynamic(4)), 4.0);
}

// A boxed record: empty reads as null, copies do not share, a taken box is empty.
TEST(DynamicBox, CopiesAreDeepAndTakingEmpties) {
    const DynamicBox empty;
    EXPECT_TRUE(empty->is_null());

    DynamicBox a(Dynamic::parse(R"({"notes": [1, 2]})"));
    DynamicBox b = a;
    (*b)["notes"].push_back(3);
    EXPECT_EQ((*a)["notes"].size(), 2u);
    EXPECT_EQ((*b)["notes"].size(), 3u);

    a = b;
    (*b)["notes"].clear();
    EXPECT_EQ((*a)["notes"].size(), 3u);

    DynamicBox c = std::move(a);
    EXPECT_EQ((*c)["notes"].size(), 3u);

    Dynamic taken = c.take();
    EXPECT_EQ(taken["notes"].size(), 3u);
    // The emptied box is read through const access, the same way as the const box at the top.
    EXPECT_TRUE(std::as_const(c)->is_null());

    c = Dynamic("again");
    EXPECT_EQ(*c, Dynamic("again"));
    c = DynamicBox();
    EXPECT_TRUE(std::as_const(c)->is_null());
}
