#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Dynamic.h"

using namespace platform;

TEST(Dynamic, EqualityFollowsValueRules) {
    EXPECT_TRUE(dynamicEquals(Dynamic(1), Dynamic(1.0)));
    EXPECT_FALSE(dynamicEquals(Dynamic(1), Dynamic(1.5)));
    EXPECT_FALSE(dynamicEquals(Dynamic(std::nan("")), Dynamic(std::nan(""))));
    EXPECT_TRUE(dynamicEquals(Dynamic("abc"), Dynamic("abc")));
    EXPECT_FALSE(dynamicEquals(Dynamic("1"), Dynamic(1)));
    EXPECT_TRUE(dynamicEquals(Dynamic(nullptr), Dynamic(nullptr)));
    EXPECT_FALSE(dynamicEquals(Dynamic(nullptr), Dynamic(0)));
    EXPECT_TRUE(dynamicEquals(Dynamic::parse("[1, 2.0, \"x\"]"), Dynamic::parse("[1.0, 2, \"x\"]")));
    EXPECT_TRUE(dynamicEquals(Dynamic(uint64_t(5)), Dynamic(5)));
    EXPECT_FALSE(dynamicEquals(Dynamic(uint64_t(5)), Dynamic(-5)));
}

TEST(Dynamic, KeepsIntAndFloatApartAndKeyOrder) {
    Dynamic d = Dynamic::parse(R"({"z": 1, "a": 1.0, "m": true})");
    EXPECT_TRUE(d["z"].is_number_integer());
    EXPECT_TRUE(d["a"].is_number_float());
    std::string order;
    for (auto it = d.begin(); it != d.end(); ++it) order += it.key();
    EXPECT_EQ(order, "zam");
}

TEST(Dynamic, ToText) {
    EXPECT_EQ(dynamicToString(Dynamic(nullptr)), "null");
    EXPECT_EQ(dynamicToString(Dynamic(2.0)), "2");
    EXPECT_EQ(dynamicToString(Dynamic(0.1)), "0.1");
    EXPECT_EQ(dynamicToString(Dynamic(-7)), "-7");
    EXPECT_EQ(dynamicToString(Dynamic(true)), "true");
    EXPECT_EQ(dynamicToString(Dynamic("hi")), "hi");
    EXPECT_EQ(dynamicToString(Dynamic::parse("[1, 2.5, null]")), "[1,2.5,null]");
    EXPECT_EQ(dynamicToInt(Dynamic(3.9)), 3);
    EXPECT_EQ(dynamicToInt(Dynamic("x"), -1), -1);
    EXPECT_DOUBLE_EQ(dynamicToFloat(Dynamic(4)), 4.0);
}
