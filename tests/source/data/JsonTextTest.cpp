#include <gtest/gtest.h>

#include <string>

#include "platform/core/Dynamic.h"
#include "source/data/JsonText.h"

using namespace game;
using platform::Dynamic;

namespace {

// Keeps the top-level "a" and drops every other top-level key.
bool onlyA(int depth, Dynamic::parse_event_t event, Dynamic& parsed) {
    return event != Dynamic::parse_event_t::key || depth != 1 || parsed.get_ref<const std::string&>() == "a";
}

TEST(JsonTextTest, AKeptPartIsBuiltWhileTheWholeTextIsStillChecked) {
    Dynamic out;
    std::string error;
    ASSERT_TRUE(JsonText::parse(R"({"a": 1, "b": {"c": [2, 3]}, "d": "x"})", 1000, 8, out, error, onlyA))
        << error;
    EXPECT_EQ(out, Dynamic::parse(R"({"a": 1})"));
    ASSERT_TRUE(JsonText::parse(R"({"a": 1, "b": 2})", 1000, 8, out, error)) << error;
    EXPECT_EQ(out.size(), 2u) << "without a filter everything is built";

    // Faults in the dropped parts still refuse the text.
    struct Case {
        const char* text;
        size_t maxBytes;
        const char* error;
    };
    for (const Case& c : {Case{R"({"a": 1, "b": )", 1000, "not valid JSON ("},
                          Case{R"({"a": 1, "b": [[[[[[[[[1]]]]]]]]]})", 1000, "nested deeper than 8 levels"},
                          Case{R"({"a": 1, "b": "0123456789"})", 20, "far more than expected"}}) {
        error.clear();
        EXPECT_FALSE(JsonText::parse(c.text, c.maxBytes, 8, out, error, onlyA)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace
