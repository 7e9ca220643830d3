/*
 * Runs ascii::lower and ascii::upper over a table of texts and checks that bytes outside A-Z and
 * a-z come through unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Ascii.h"

using namespace platform;

// The signs @ [ ` { sit right beside A, Z, a and z in ASCII, so a range check off by one would
// change them.
TEST(Ascii, OnlyTheLatinLettersChangeCase) {
    struct Case {
        const char* text;
        const char* lower;
        const char* upper;
    } cases[] = {
        {"", "", ""},
        {"Bastion-Peaceful", "bastion-peaceful", "BASTION-PEACEFUL"},
        {"@[`{ 09_-", "@[`{ 09_-", "@[`{ 09_-"},
        // The bytes of "Ä" and "é" stay as they are.
        {"\xC3\x84rger \xC3\xA9t\xC3\xA9", "\xC3\x84rger \xC3\xA9t\xC3\xA9",
         "\xC3\x84RGER \xC3\xA9T\xC3\xA9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ascii::lower(c.text), c.lower) << c.text;
        EXPECT_EQ(ascii::upper(c.text), c.upper) << c.text;
    }
}
