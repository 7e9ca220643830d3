/*
 * Checks the two-way mapping between key names and codes: names are matched in any case, codes
 * give back the upper-case name, and a walk over the whole map confirms the round trip.
 */
#include <gtest/gtest.h>

#include <set>

#include "vexel/input/keyboard/VxKey.h"

using namespace vexel;

TEST(VxKey, NamesToCodesInAnyCase) {
    struct Case {
        const char* name;
        Int code;
    };
    // Spaces are not trimmed, and an unknown name gives -1 just as "NONE" does.
    const Case cases[] = {
        {"ENTER", 13}, {"enter", 13},  {"EnTeR", 13},        {"ANY", -2},           {"NONE", -1},
        {"", -1},      {" ENTER", -1}, {"ENTER ", -1},       {"PRINTSCREEN", 301},  {"numpadmultiply", 106},
        {"F12", 123},  {"zero", 48},   {"GRAVEACCENT", 192}, {"NUMPADPERIOD", 110},
    };
    for (const Case& c : cases) EXPECT_EQ(VxKey::fromString(c.name), c.code) << c.name;
}

TEST(VxKey, CodesToNamesAndBack) {
    EXPECT_EQ(VxKey::toString(13), "ENTER");
    EXPECT_EQ(VxKey::toString(-2), "ANY");
    EXPECT_EQ(VxKey::toString(301), "PRINTSCREEN");
    EXPECT_EQ(VxKey::toString(-1), "");   // no name
    EXPECT_EQ(VxKey::toString(111), "");  // not a key

    const auto& map = VxKey::get_fromStringMap();
    EXPECT_EQ(map.size(), 94u);
    std::set<Int> codes;
    for (const auto& [name, code] : map) {
        EXPECT_EQ(VxKey::fromString(VxKey::toString(code)), code) << name;
        // A shared code would pass the round trip above, so distinct codes are counted separately.
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 94u);  // no two names share a code
}
