/*
 * Checks how a locale string is split into language and region, and which environment variable
 * supplies the system locale.
 */
#include "platform/app/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

using platform::Locale;

namespace {

TEST(LocaleTest, ParsesPosixAndTagForms) {
    struct Case {
        const char* text;
        const char* language;
        const char* region;
    } cases[] = {
        {"de_DE.UTF-8@euro", "de", "DE"},
        {"de-DE", "de", "DE"},
        {"pt_BR", "pt", "BR"},
        {"fr", "fr", ""},
        {"en_US.utf8", "en", "US"},
        {"C", "", ""},
        {"POSIX", "", ""},
        {"C.UTF-8", "", ""},
        {"", "", ""},
        {"../x_y", "", ""},
        {"es_419", "es", "419"},
    };
    for (const Case& c : cases) {
        // The encoding after the dot and the modifier after the at sign are dropped. "C", "POSIX"
        // and malformed text give two empty strings, and a region may be digits, as in "es_419".
        Locale l = Locale::parse(c.text);
        EXPECT_EQ(l.language, c.language) << c.text;
        EXPECT_EQ(l.region, c.region) << c.text;
    }
}

TEST(LocaleTest, SystemLocaleFollowsTheEnvironment) {
    const char* vars[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};
    // Only variables that were set are saved, so the others end the test unset again instead of
    // empty.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* v : vars)
        if (const char* x = std::getenv(v)) saved.emplace_back(v, x);
    for (const char* v : vars) unsetenv(v);

    setenv("LANG", "de_DE.UTF-8", 1);
    Locale l = Locale::systemLocale();
    EXPECT_EQ(l.language, "de");
    EXPECT_EQ(l.region, "DE");
    setenv("LANG", "C.UTF-8", 1);
    // LC_ALL must win over LANG.
    setenv("LC_ALL", "fr_CA.UTF-8", 1);
    l = Locale::systemLocale();
    EXPECT_EQ(l.language, "fr");
    EXPECT_EQ(l.region, "CA");
    unsetenv("LC_ALL");
    l = Locale::systemLocale();
    // LANG is still "C.UTF-8", which names no language, so the result falls back to en and US.
    EXPECT_EQ(l.language, "en");
    EXPECT_EQ(l.region, "US");

    for (const char* v : vars) unsetenv(v);
    for (const auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
}

}  // namespace
