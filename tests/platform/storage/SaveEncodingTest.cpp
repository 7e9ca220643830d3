/*
 * These tests check SaveEncoding by sending Dynamic values through encode and decode and comparing
 * the result with sameValue, which is stricter than plain equality. One group covers round trips
 * of scalars and a nested record, another the exact text written for floats. The rest feed decode
 * hand-written text: numbers out of range, JSON in a foreign layout, and damaged input that has to
 * be refused with the target left unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/Dynamic.h"
#include "platform/storage/SaveEncoding.h"

using namespace platform;

namespace {

// Same kind and same value, bit for bit for floats (so -0.0 and NaN count).
::testing::AssertionResult sameValue(const Dynamic& a, const Dynamic& b) {
    // Kinds are compared first, so an integer that comes back as a float fails even when the
    // numbers match, and the branches below need to ask only a for its kind.
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << "kinds differ: " << a.type_name() << " vs " << b.type_name();
    if (a.is_number_float()) {
        double x = a.get<double>(), y = b.get<double>();
        // The byte comparison tells -0.0 from 0.0, which == would treat as equal. Two NaNs pass
        // whatever their bits, since NaN has many bit patterns.
        if (std::memcmp(&x, &y, sizeof x) != 0 && !(std::isnan(x) && std::isnan(y)))
            return ::testing::AssertionFailure() << x << " vs " << y;
        return ::testing::AssertionSuccess();
    }
    if (a.is_array() || a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
        auto ia = a.begin();
        auto ib = b.begin();
        // The loop tests only ia against its end, which is valid because the sizes were found
        // equal above. Keys are compared position by position, so the same entries in another
        // order count as different.
        for (; ia != a.end(); ++ia, ++ib) {
            if (a.is_object() && ia.key() != ib.key())
                return ::testing::AssertionFailure() << "key " << ia.key() << " vs " << ib.key();
            auto r = sameValue(*ia, *ib);
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a != b) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(SaveEncoding, EveryValueComesBackAsItWasWritten) {
    const double inf = std::numeric_limits<double>::infinity();
    // The list holds both ends of the 64-bit integer range and 5e-324, the smallest positive
    // double. The lowest integer is spelled as a subtraction because 9223372036854775808 does not
    // fit a signed literal. The raw string passes its length, 24, since building it from the
    // pointer alone would stop at the embedded NUL.
    const Dynamic values[] = {
        Dynamic(0),
        Dynamic(-7),
        Dynamic(int64_t(-9223372036854775807LL - 1)),
        Dynamic(uint64_t(18446744073709551615ULL)),
        Dynamic(1.0),
        Dynamic(-0.0),
        Dynamic(0.1),
        Dynamic(1e21),
        Dynamic(1e300),
        Dynamic(5e-324),
        Dynamic(123456789.125),
        Dynamic(std::numeric_limits<double>::quiet_NaN()),
        Dynamic(inf),
        Dynamic(-inf),
        Dynamic(true),
        Dynamic(nullptr),
        Dynamic(""),
        Dynamic("quote \" backslash \\ slash / tab \t newline \n bell \x07 del \x7f"),
        Dynamic("caf\xc3\xa9 \xf0\x9f\x8e\xb5"),
        Dynamic(std::string("raw \xff\xfe bytes and a \0 NUL", 24)),
        Dynamic::array(),
        Dynamic::object(),
    };
    for (const Dynamic& v : values) {
        Dynamic back;
        String error;
        String text = SaveEncoding::encode(v);
        ASSERT_TRUE(SaveEncoding::decode(text, back, error)) << text << ": " << error;
        EXPECT_TRUE(sameValue(v, back)) << text;
    }

    // A record with nesting keeps its key order and the kind of every number.
    Dynamic record = Dynamic::object();
    // The keys are added out of alphabetical order, so a codec that sorted them would fail in
    // sameValue.
    record["zeta"] = 1;
    record["alpha"] = 2.0;
    record["keys"] = Dynamic::array({Dynamic::array({37, 65}), Dynamic::array({40, 83})});
    record["scores"] = Dynamic::object();
    record["scores"]["fortress-hard"] = 120450;
    record["scores"]["ratio"] = std::numeric_limits<double>::quiet_NaN();
    Dynamic back;
    String error;
    ASSERT_TRUE(SaveEncoding::decode(SaveEncoding::encode(record), back, error)) << error;
    EXPECT_TRUE(sameValue(record, back));
}

TEST(SaveEncoding, FloatsAlwaysCarryAPointOrAnExponent) {
    const std::pair<double, const char*> cases[] = {
        {1.0, "1.0\n"},
        {-2.0, "-2.0\n"},
        {0.5, "0.5\n"},
        {1e21, "1e+21\n"},
        {-0.0, "-0.0\n"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN\n"},
        {std::numeric_limits<double>::infinity(), "Infinity\n"},
        {-std::numeric_limits<double>::infinity(), "-Infinity\n"},
    };
    for (auto& [v, text] : cases) EXPECT_EQ(SaveEncoding::encode(Dynamic(v)), text) << v;
    // The integer 1 is written without a point while the float 1.0 gives "1.0"; that difference in
    // the text lets the kind survive a round trip.
    EXPECT_EQ(SaveEncoding::encode(Dynamic(1)), "1\n");
}

TEST(SaveEncoding, NumbersBeyondTheRangeReadAsZeroOrInfinity) {
    const std::string zeros(400, '0');
    // The fourth text has a tiny mantissa and a huge exponent: 400 zeros and a 1 after the point
    // make 1e-401, and times 1e500 that is 1e99. It must not collapse to zero or infinity because
    // one part alone is out of range.
    const std::pair<std::string, double> cases[] = {
        {"0." + zeros + "1", 0.0},
        {"-0." + zeros + "1", -0.0},
        {"1e-400", 0.0},
        {"0." + zeros + "1e500", 1e99},
        {"1" + zeros, std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
    };
    for (const auto& [text, value] : cases) {
        Dynamic v;
        String error;
        ASSERT_TRUE(SaveEncoding::decode(text, v, error)) << error;
        EXPECT_EQ(v.get<double>(), value) << text.substr(0, 12);
        // 0.0 == -0.0 holds, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(v.get<double>()), std::signbit(value)) << text.substr(0, 12);
    }
}

TEST(SaveEncoding, ReadsPlainJsonWrittenByOthers) {
    Dynamic v;
    String error;
    ASSERT_TRUE(SaveEncoding::decode(
        " {\"a\" : [1, 2.5e0, -3E-1],\r\n\t\"b\": \"\\u00e9\\ud83c\\udfb5\\/\"} ", v, error))
        << error;
    EXPECT_TRUE(v["a"][0].is_number_integer());
    EXPECT_TRUE(v["a"][1].is_number_float());
    EXPECT_DOUBLE_EQ(v["a"][2].get<double>(), -0.3);
    // The surrogate pair d83c dfb5 joins into the single code point U+1F3B5, four bytes in UTF-8,
    // and the escaped slash becomes a plain one.
    EXPECT_EQ(v["b"].get<String>(), "\xc3\xa9\xf0\x9f\x8e\xb5/");
}

TEST(SaveEncoding, DamagedTextIsRefusedAndLeavesTheValueAlone) {
    const std::string cases[] = {
        "",
        "{",
        "{\"volume\": 0.5",
        "{\"volume\": }",
        "{\"volume\" 0.5}",
        "{\"a\": 1} trailing",
        "{\"a\": 1}}",
        "[1, 2,]",
        "{,}",
        "01",
        "1.",
        "-",
        "nan",
        "Inf",
        "tru",
        "\"cut off",
        "\"bad \\x escape\"",
        "\"raw\ncontrol\"",
        std::string("\0\0\0\0", 4),
        std::string(SaveEncoding::MAX_DEPTH + 2, '['),
    };
    for (const std::string& text : cases) {
        // The target starts with content, so a decode that cleared it or stored a partial result
        // before failing would show.
        Dynamic v = Dynamic::object({{"kept", 1}});
        String error;
        EXPECT_FALSE(SaveEncoding::decode(text, v, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(v, Dynamic::object({{"kept", 1}})) << text;
    }
    // Nesting up to the limit still reads.
    Dynamic v;
    String error;
    // Exactly MAX_DEPTH arrays, each closed again, so depth is the one thing that could get this
    // text refused.
    std::string deep = std::string(SaveEncoding::MAX_DEPTH, '[') + std::string(SaveEncoding::MAX_DEPTH, ']');
    EXPECT_TRUE(SaveEncoding::decode(deep, v, error)) << error;
}
