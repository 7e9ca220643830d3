#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Dynamic.h"
#include "source/data/JsonText.h"
#include "source/data/SectionNoteLists.h"
#include "support/SameValue.h"

using namespace game;
using platform::Dynamic;
using testing_support::sameValue;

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

// What nlohmann's parser makes of the text: the value, or the message JsonText reports.
void expectAsNlohmann(const std::string& text) {
    Dynamic out;
    std::string error;
    const bool ok = JsonText::parse(text, 1u << 20, 16, out, error);
    Dynamic expected;
    try {
        expected = Dynamic::parse(text);
    } catch (const Dynamic::exception&) {
        EXPECT_FALSE(ok) << text;
        EXPECT_EQ(error.rfind("not valid JSON (", 0), 0u) << text << ": " << error;
        return;
    }
    ASSERT_TRUE(ok) << text << ": " << error;
    EXPECT_TRUE(sameValue(out, expected)) << text << "\n got " << out.dump() << "\n want " << expected.dump();
}

TEST(JsonTextTest, ReadsEveryTextAsNlohmannDoes) {
    for (const char* text :
         {// Numbers: kinds, signs, zeros, exponents, overflow into floats and out of range.
          "[0, -0, 1, -1, 150, 18446744073709551615, 18446744073709551616, -9223372036854775808]",
          "[-9223372036854775809, 0.5, -0.0, 125.000000, 1e3, 1E-3, 2.5e+2, 0.1, 123456789012345.6]",
          "[1234567890123456.7, 0.30000000000000004, 1e-400, 1e400, -1e400, 5e-324]", "[01]", "[1.]", "[.5]",
          "[-]", "[+1]", "[1e]", "[0x10]", "[NaN]", "[Infinity]",
          // Texts: escapes, surrogate pairs, lone halves, control characters, UTF-8.
          R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u20AC", "\ud83d\ude00"])", R"(["\ud83d"])", R"(["\ude00"])",
          R"(["\ud83d\u0041"])", R"(["\x"])", R"(["\u12"])", "[\"a\tb\"]",
          "[\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"]", "[\"\xc3\"]", "[\"\xc0\xaf\"]",
          "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xff\"]", "[\"open]",
          // Structure: repeated keys, empty lists and records, space, literals, what follows.
          R"({"a": 1, "b": 2, "a": [3]})", R"({"song": {"notes": [], "x": {}}, "y": [[], [[]]]})",
          " \t\r\n{ \"k\" : [ true , false , null ] } \n", "[true, fals]", "[nul]", "{\"a\" 1}",
          "{\"a\": 1,}", "[1,]", "[1 2]", "{1: 2}", "[1] x", "", "   ", "\xef\xbb\xbf[1]",
          "[[[[[[[[1]]]]]]]]"})
        expectAsNlohmann(text);
}

// A chart read with its note lists beside the record, the lists put back: nlohmann's value,
// or its refusal. Returns how many lists were read beside the record.
size_t expectChartAsNlohmann(const std::string& text) {
    Dynamic out;
    SectionNoteLists notes;
    std::string error;
    const bool ok = JsonText::parseChart(text, 1u << 20, 16, out, notes, error);
    Dynamic expected;
    try {
        expected = Dynamic::parse(text);
    } catch (const Dynamic::exception&) {
        EXPECT_FALSE(ok) << text;
        EXPECT_EQ(error.rfind("not valid JSON (", 0), 0u) << text << ": " << error;
        EXPECT_TRUE(notes.empty()) << text;
        return 0;
    }
    EXPECT_TRUE(ok) << text << ": " << error;
    if (!ok) return 0;
    const size_t taken = notes.lists().size();
    for (const SectionNoteLists::List& list : notes.lists()) {
        Dynamic& place = out["song"]["notes"][list.section]["sectionNotes"];
        EXPECT_TRUE(place.is_null()) << text << ": section " << list.section;
        place = Dynamic::array();
        for (size_t i = list.begin; i < list.end; ++i) place.push_back(notes.take(i)->toDynamic());
    }
    EXPECT_TRUE(sameValue(out, expected)) << text << "\n got " << out.dump() << "\n want " << expected.dump();
    return taken;
}

TEST(JsonTextTest, AChartsNoteListsReadBesideItGiveNlohmannsValue) {
    struct Case {
        const char* text;
        size_t lists;  // read beside the record
    };
    const Case cases[] = {
        // Plain entries of every number kind, nulls, short and empty ones.
        {R"({"song": {"notes": [{"sectionNotes": [[0, 1, 0], [125.5, 7, 250.25, 0], [-0.0, -0, 1e2, null],
            [18446744073709551615, -9223372036854775808, 0.1, 3], [], [null], [1.5, 2.0, -3, 4]]}]}})",
         1},
        // Odd entries: a fifth value, texts, flags, nested lists, records, bare numbers.
        {R"({"song": {"notes": [{"mustHitSection": true, "sectionNotes": [[0, 1, 0, 0, "x"], ["0", 1, 0],
            [0, -1, 0, true], [0, [1], 0], {"t": 0}, 5, "note", [1, 2, 3, 4, 5, 6]], "bpm": 90},
            {"sectionNotes": [[2400, 2, 0.0]]}]}, "after": [1]})",
         2},
        // Sections that are not records or have no list: their values stay in the record.
        {R"({"song": {"notes": [5, null, [[0, 1, 0]], {"sectionNotes": null}, {"sectionNotes": {"0": [0, 1, 0]}},
            {"lengthInSteps": 16}, {"sectionNotes": []}]}})",
         1},
        // Lists elsewhere are not taken.
        {R"({"notes": [{"sectionNotes": [[0, 1, 0]]}], "song": {"x": {"notes": [{"sectionNotes": [[0, 1, 0]]}]}}})",
         0},
        {R"({"song": {"notes": {"0": {"sectionNotes": [[0, 1, 0]]}}}})", 0},
        {R"([{"song": {"notes": [{"sectionNotes": [[0, 1, 0]]}]}}])", 0},
        // A key of the path given twice takes its last value, read whole.
        {R"({"song": {"notes": [{"sectionNotes": [[0, 1, 0]], "sectionNotes": [[5, 2, 0]]}]}})", 0},
        {R"({"song": {"notes": [{"sectionNotes": [[0, 1, 0]]}], "notes": []}})", 0},
        {R"({"song": {"notes": [{"sectionNotes": [[0, 1, 0]]}]}, "song": {"notes": []}})", 0},
        // Faults and numbers the fast reader leaves to nlohmann.
        {R"({"song": {"notes": [{"sectionNotes": [[0, 1, 0], [1e400, 1, 0]]}]}})", 0},
        {R"({"song": {"notes": [{"sectionNotes": [[0, 1, 0], [0, 1, 0,]]}]}})", 0},
        {R"({"song": {"notes": [{"sectionNotes": [[0, 1, 0]]}]}} x)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(expectChartAsNlohmann(c.text), c.lists) << c.text;
    // Deeper than allowed, inside an entry.
    Dynamic out;
    SectionNoteLists notes;
    std::string error;
    EXPECT_FALSE(JsonText::parseChart(R"({"song": {"notes": [{"sectionNotes": [[[[[[[[[[[[1]]]]]]]]]]]]}]}})",
                                      1000, 8, out, notes, error));
    EXPECT_EQ(error, "nested deeper than 8 levels");
    EXPECT_TRUE(notes.empty());
}

TEST(JsonTextTest, DamagedChartsReadAsNlohmannReadsThem) {
    // A chart cut, doubled and overwritten at random places: whatever the parser makes of it.
    const std::string chart =
        R"({"song": {"song": "Caf\u00e9", "bpm": 150, "speed": 2.5, "notes": [{"lengthInSteps": 16, )"
        R"("mustHitSection": true, "sectionNotes": [[0, 1, 0], [125.5, 7, 250.25, 0], [250, -1, 1e2]]}, )"
        R"({"sectionNotes": [], "bpm": 180.000000, "changeBPM": false}]}})";
    expectAsNlohmann(chart);
    EXPECT_EQ(expectChartAsNlohmann(chart), 2u);
    std::mt19937 rng(58);
    const std::string bytes = "{}[],:\"\\0123456789.-+eEtrufalsn \x80\xc3\xa9";
    for (int i = 0; i < 3000; ++i) {
        std::string text = chart;
        const size_t at = rng() % text.size();
        switch (rng() % 3) {
            case 0: text[at] = bytes[rng() % bytes.size()]; break;
            case 1: text.erase(at, 1 + rng() % 4); break;
            default: text.insert(at, 1, bytes[rng() % bytes.size()]); break;
        }
        expectAsNlohmann(text);
        expectChartAsNlohmann(text);
    }
}

}  // namespace
