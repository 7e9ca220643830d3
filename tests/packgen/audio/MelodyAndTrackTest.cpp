/*
 * Checks how melody text, pitch names and track JSON turn into numbers, and how bad input is
 * reported. Melody text is parsed into a flat list of notes timed in steps, 16 to a bar, and the
 * same text can be handed to the track parser, which checks it against the length of the track's
 * sections. Melody and track faults reach the tests through errorOf as strings compared whole, an
 * empty one meaning that nothing was thrown, so rewording a parser message breaks a case here.
 */
#include <gtest/gtest.h>

#include "platform/core/Dynamic.h"
#include "support/ErrorOf.h"
#include "tools/packgen/audio/Melody.h"
#include "tools/packgen/audio/Pitch.h"
#include "tools/packgen/audio/Track.h"

using namespace packgen::audio;

TEST(Melody, PhrasesArePlacedAsNoteEvents) {
    const Melody m = Melody::parse(R"(# a comment
phrase hook: C4/2 D#4 r/4 F#4   # a sharp is no comment
phrase hook: Bb3/8
@1 opponent hook
@2.4 player hook -12
)",
                                   "m.txt");
    // Two placements of four notes each: the rest takes up time but yields no note, and the second
    // "phrase hook" line extends the first instead of replacing it.
    ASSERT_EQ(m.notes().size(), 8u);
    const MelodyNote& first = m.notes()[0];
    EXPECT_EQ(first.step, 16);
    EXPECT_EQ(first.length, 2);
    EXPECT_EQ(first.pitch, 60);
    EXPECT_EQ(first.singer, "opponent");
    EXPECT_EQ(m.notes()[1].pitch, 63);
    // The 8 is 2 + 2 + 4: C4, then D#4 with the inherited length 2, then the rest.
    EXPECT_EQ(m.notes()[2].step, 16 + 8);  // after the rest of 4
    EXPECT_EQ(m.notes()[2].length, 4);     // the length carries over
    EXPECT_EQ(m.notes()[3].pitch, 58);     // the appended line
    // Bar 2 plus 4 steps, 2 * 16 + 4: the digits after the dot are steps, not a decimal fraction
    // of a bar.
    EXPECT_EQ(m.notes()[4].step, 36);
    EXPECT_EQ(m.notes()[4].pitch, 48);
    // Numbers the placements from 0, not the phrase names: both placements use "hook".
    EXPECT_EQ(m.notes()[4].phrase, 1);
}

TEST(Melody, FaultsNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"phrase a: C4/0\n", "m.txt:1: a note of length 0"},
        {"phrase a: Q4\n", "m.txt:1: not a note name: \"Q4\""},
        {"phrase a C4\n", "m.txt:1: expected \"phrase NAME:\""},
        {"\n@x player a\n", "m.txt:2: \"x\" is not a whole number"},
        {"@1 player\n", "m.txt:1: expected \"@BAR SINGER PHRASE\""},
        {"@1 player a\n", "m.txt:1: no phrase \"a\""},
        {"phrase a: C4\n@1 player a up\n", "m.txt:2: \"up\" is not a transposition"},
        {"phrase a: C4/4\n@0 player a\n@0.2 player a\n", "m.txt: player's notes overlap at bar 0 step 2"},
        {"note C4\n", "m.txt:1: a line starts with \"phrase\" or \"@\", not \"note\""},
        {"phrase a: G9\n@0 p a 12\n", "m.txt:2: transposed out of range"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { Melody::parse(c.text, "m.txt"); }), c.error) << c.text;
}

TEST(Pitch, NamesChordsAndKeys) {
    EXPECT_EQ(noteNumber("C4"), 60);
    EXPECT_EQ(noteNumber("A4"), 69);
    // The octave goes with the letter and the accidental is applied afterwards, so Cb4 is 60 - 1
    // and B#3 is 59 + 1.
    EXPECT_EQ(noteNumber("Cb4"), 59);
    EXPECT_EQ(noteNumber("B#3"), 60);
    EXPECT_EQ(noteNumber("C-1"), 0);
    EXPECT_NEAR(noteHz(69), 440.0, 1e-9);
    EXPECT_EQ(Chord::named("F#m7").intervals, (std::vector<int>{0, 3, 7, 10}));
    // A triad has tones 0 to 2, so index 3 wraps to the root one octave up, from 58 to 70.
    EXPECT_EQ(Chord::named("Bb").tone(3, 3), noteNumber("Bb4"));  // the fourth tone is the octave
    EXPECT_EQ(Scale::named("A minor").tonic, 9);
    EXPECT_EQ(Scale::named("D dorian").steps, (std::vector<int>{0, 2, 3, 5, 7, 9, 10}));
    for (const char* bad : {"", "H4", "C44", "C#", "Cx4"})
        EXPECT_NE(errorOf([&] { noteNumber(bad); }), "") << bad;
    EXPECT_EQ(errorOf([] { Chord::named("Cmaj9"); }), "not a chord name: \"Cmaj9\"");
    EXPECT_EQ(errorOf([] { Scale::named("C blues"); }), "not a key: \"C blues\"");
}

TEST(Track, FaultsNameTheFileAndPart) {
    const platform::Dynamic presets = platform::Dynamic::parse(R"({"pad": {"osc": ["saw"]}})");
    const std::string base = R"({"bpm": 120, "chords": ["C"], "parts": {
        "drums": {"role": "drums", "patterns": {"a": {"kick": "x..."}}},
        "pad": {"role": "chords", "instrument": {"preset": "pad"}, "patterns": {"a": "x---"}}},
      "sections": [{"bars": 2, "play": {"drums": "a", "pad": "a"}}]})";
    // The unedited track has to parse, or a case below could fail for a reason other than its own
    // edit.
    ASSERT_EQ(errorOf([&] { Track::parse(platform::Dynamic::parse(base), presets, "", "t", "t.json"); }), "");
    const struct {
        const char* from;
        const char* to;
        const char* error;
    } cases[] = {
        {"\"bpm\": 120", "\"bpm\": 12", "t.json: \"bpm\" must be 30 to 300"},
        {"[\"C\"]", "[\"C H\"]", "t.json: not a chord name: \"H\""},
        {"\"kick\": \"x...\"", "\"kick\": \"x-..\"",
         "t.json: part \"drums\", pattern \"a\": '-' has no meaning in this pattern"},
        {"\"kick\"", "\"cowbell\"", "t.json: part \"drums\", pattern \"a\": unknown drum \"cowbell\""},
        {"\"preset\": \"pad\"", "\"preset\": \"organ\"",
         "t.json: part \"pad\": no instrument preset \"organ\""},
        {"\"preset\": \"pad\"", "\"preset\": \"pad\", \"wobble\": 1",
         "t.json: part \"pad\": unknown instrument field \"wobble\""},
        {"\"play\": {\"drums\": \"a\"", "\"play\": {\"drum\": \"a\"", "t.json: section 1: no part \"drum\""},
        {"\"pad\": \"a\"}", "\"pad\": \"b\"}", "t.json: section 1: part \"pad\" has no pattern \"b\""},
        {"\"role\": \"chords\"", "\"role\": \"choir\"", "t.json: part \"pad\": unknown role \"choir\""},
    };
    for (const auto& c : cases) {
        std::string text = base;
        // Only the first occurrence is replaced, and it must exist: with npos as the position,
        // replace throws std::out_of_range. Change the base text and the "from" strings together.
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        EXPECT_EQ(errorOf([&] { Track::parse(platform::Dynamic::parse(text), presets, "", "t", "t.json"); }),
                  c.error)
            << c.to;
    }
    // The single section has 2 bars, steps 0 to 31, while "@2" starts at step 32, so the whole
    // note lies past the end. The singer is the name of a part here.
    const std::string melody = "phrase a: C4/16\n@2 pad a\n";
    EXPECT_EQ(errorOf([&] { Track::parse(platform::Dynamic::parse(base), presets, melody, "t", "t.json"); }),
              "t.json: a melody note ends after the last bar (bar 2)");
}
