#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "platform/core/Dynamic.h"
#include "support/ErrorOf.h"
#include "tools/packgen/audio/ChartGenerator.h"
#include "tools/packgen/audio/Melody.h"

using namespace packgen::audio;

namespace {

ChartSettings settings(double bpm = 120) {
    ChartSettings s;
    s.song = "test";
    s.bpm = bpm;
    s.speed = 2.0;
    s.player1 = "bf";
    s.player2 = "gf";
    s.stage = "stage";
    return s;
}

std::vector<MelodyNote> melody(const std::string& text) { return Melody::parse(text, "test").notes(); }

// Bars 1-2 sung by the opponent, bars 3-4 answered by the player.
const char* kCallAndResponse = R"(
phrase line: C4/2 D4 E4 G4 A4/4 G4/2 E4   D4/2 C4 D4 E4 C4/8
@1 opponent line
@3 player line
)";

}  // namespace

// The document has the keys of a chart in their order, one section per 16 steps, and every
// entry is [time, lane, sustain, type].
TEST(ChartGenerator, WritesTheChartDocument) {
    const ChartGenerator g(settings(), melody(kCallAndResponse), 6 * 16, 7);
    const platform::Dynamic doc = g.chart(Difficulty::Hard);
    ASSERT_EQ(doc.size(), 1u);
    const platform::Dynamic& song = doc["song"];
    std::vector<std::string> keys;
    for (const auto& [k, v] : song.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"song", "notes", "bpm", "needsVoices", "speed", "player1",
                                              "player2", "gfVersion", "noteStyle", "stage"}));
    EXPECT_FALSE(song.contains("validScore"));
    EXPECT_TRUE(song["bpm"].is_number_float());
    EXPECT_EQ(song["needsVoices"], true);
    ASSERT_EQ(song["notes"].size(), 6u);
    for (const auto& section : song["notes"]) {
        std::vector<std::string> sk;
        for (const auto& [k, v] : section.items()) sk.push_back(k);
        EXPECT_EQ(sk, (std::vector<std::string>{"sectionNotes", "lengthInSteps", "typeOfSection",
                                                "mustHitSection", "bpm", "changeBPM", "altAnim"}));
        EXPECT_EQ(section["lengthInSteps"], 16);
        EXPECT_EQ(section["changeBPM"], false);
        for (const auto& n : section["sectionNotes"]) {
            ASSERT_EQ(n.size(), 4u);
            EXPECT_TRUE(n[0].is_number_float());
            EXPECT_TRUE(n[1].is_number_integer());
            EXPECT_EQ(n[3], 0);
        }
    }
    EXPECT_EQ(g.text(Difficulty::Hard), g.text(Difficulty::Hard));
    EXPECT_EQ(g.text(Difficulty::Hard).find("\n\t\"song\": {"), 1u);  // tab-indented like the editor's files
}

// The side follows the singer: sections of the opponent's phrase are not the player's, and
// the player's notes land on lanes 0-3 of its own sections.
TEST(ChartGenerator, SectionsFollowTheSinger) {
    const ChartGenerator g(settings(), melody(kCallAndResponse), 6 * 16, 7);
    EXPECT_EQ(g.mustHit(), (std::vector<bool>{false, false, false, true, true, true}));
    const platform::Dynamic doc = g.chart(Difficulty::Hard);
    for (size_t s = 1; s <= 4; ++s) {
        ASSERT_FALSE(doc["song"]["notes"][s]["sectionNotes"].empty());
        for (const auto& n : doc["song"]["notes"][s]["sectionNotes"]) EXPECT_LT(n[1].get<int>(), 4);
    }
}

// A note of n >= 4 steps is held for n - 1 steps: the game makes floor(sustain / step) pieces,
// so the sustain may not fall short of a whole step by a rounding error (175 BPM has a step
// of 85.714... ms).
TEST(ChartGenerator, HoldsCoverTheirStepsExactly) {
    for (double bpm : {100.0, 175.0, 133.0}) {
        const ChartGenerator g(settings(bpm), melody("phrase p: C4/1 D4/4 E4/3 F4/8\n@0 player p"), 16, 1);
        const double step = 15000.0 / bpm;
        const platform::Dynamic doc = g.chart(Difficulty::Hard);
        const platform::Dynamic& entries = doc["song"]["notes"][0]["sectionNotes"];
        std::vector<int> pieces;
        for (const auto& n : entries)
            pieces.push_back(int(std::floor(n[2].get<double>() / ((60.0 / bpm * 1000.0) / 4.0))));
        EXPECT_EQ(pieces, (std::vector<int>{0, 3, 0, 7})) << bpm;
        EXPECT_DOUBLE_EQ(entries[1][0].get<double>(), step);
    }
}

// Lanes follow the contour: a rise never moves to a lower lane, a fall never to a higher one;
// a changed pitch never repeats a lane, and fast repeats of one pitch alternate after a pair.
TEST(ChartGenerator, LanesFollowThePitchContour) {
    const ChartGenerator g(settings(), melody(R"(
phrase up: C4/2 D4 E4 F4 G4 A4 B4 C5   C5/1 C5 C5 C5 C5 C5 C5 C5   B4/2 A4 G4 F4 E4 D4 C4 B3
@0 player up
)"),
                           3 * 16, 3);
    const std::vector<ChartGenerator::Note> notes = g.notes(Difficulty::Hard);
    ASSERT_EQ(notes.size(), 24u);
    for (size_t i = 1; i < notes.size(); ++i) {
        const int d = notes[i].pitch - notes[i - 1].pitch;
        const int move = notes[i].lane - notes[i - 1].lane;
        SCOPED_TRACE(i);
        if (d != 0) {
            EXPECT_NE(move, 0);
        }
        const bool atEdge = notes[i - 1].lane == 0 || notes[i - 1].lane == 3;
        if (d > 0 && !atEdge) {
            EXPECT_GT(move, 0);
        }
        if (d < 0 && !atEdge) {
            EXPECT_LT(move, 0);
        }
    }
    int run = 1;
    for (size_t i = 8; i < 16; ++i) {
        run = notes[i].lane == notes[i - 1].lane ? run + 1 : 1;
        EXPECT_LE(run, 2) << "a jack of " << run << " sixteenths at note " << i;
    }
}

// Peaceful keeps on-beat notes only, without jacks and with shorter holds; hardcore keeps
// every hard note and adds passing notes; ultra hardcore adds more and two-lane chords.
TEST(ChartGenerator, DifficultiesDeriveFromTheHardChart) {
    const ChartGenerator g(settings(), melody(R"(
phrase a: C4/4 C4 E4/8   G4/2 r/2 E4/2 r/2 C4/1 D4 E4 F4 G4/4
@0 opponent a
@2 player a
)"),
                           4 * 16, 11);
    const auto hard = g.notes(Difficulty::Hard), easy = g.notes(Difficulty::Peaceful),
               hc = g.notes(Difficulty::Hardcore), uhc = g.notes(Difficulty::UltraHardcore);
    std::set<std::pair<int, bool>> hardAt;
    for (const auto& n : hard) hardAt.insert({n.step, n.player});
    ASSERT_FALSE(easy.empty());
    EXPECT_LT(easy.size(), hard.size());
    int last[2] = {-1, -1};
    for (const auto& n : easy) {
        EXPECT_EQ(n.step % 4, 0);
        EXPECT_TRUE(hardAt.count({n.step, n.player}));
        EXPECT_NE(n.lane, last[n.player]) << "a jack at step " << n.step;
        last[n.player] = n.lane;
        EXPECT_LE(n.holdSteps, 4);
    }
    for (const auto* list : {&hc, &uhc}) {
        std::set<std::pair<int, bool>> at;
        for (const auto& n : *list) at.insert({n.step, n.player});
        for (const auto& h : hardAt) EXPECT_TRUE(at.count(h));
    }
    EXPECT_GT(hc.size(), hard.size());
    EXPECT_GT(uhc.size(), hc.size());
    std::set<std::pair<int, int>> chords;
    for (const auto& n : uhc) {
        const auto same = std::count_if(
            uhc.begin(), uhc.end(), [&](const auto& m) { return m.step == n.step && m.player == n.player; });
        if (same > 1) chords.insert({n.step, n.lane});
    }
    EXPECT_FALSE(chords.empty());
}

TEST(ChartGenerator, SameSeedSameChartAndNamesPerDifficulty) {
    const auto notes = melody(kCallAndResponse);
    EXPECT_EQ(ChartGenerator(settings(), notes, 96, 5).text(Difficulty::UltraHardcore),
              ChartGenerator(settings(), notes, 96, 5).text(Difficulty::UltraHardcore));
    EXPECT_EQ(ChartGenerator::chartName("song", Difficulty::Peaceful), "song-peaceful");
    EXPECT_EQ(ChartGenerator::chartName("song", Difficulty::Hard), "song");
    EXPECT_EQ(ChartGenerator::chartName("song", Difficulty::Hardcore), "song-hardcore");
    EXPECT_EQ(ChartGenerator::chartName("song", Difficulty::UltraHardcore), "song-ultrahardcore");
    EXPECT_NE(errorOf([&] {
                  ChartGenerator(settings(), melody("phrase p: C4\n@0 lead p"), 16, 1);
              }).find("not \"lead\""),
              std::string::npos);
}

// [SECTION] Special notes

namespace {

// Eight bars of call and response: the opponent sings bars 0-1 and 4-5, the player 2-3 and 6-7.
const char* kEightBars = R"(
phrase line: C4/2 D4 E4 G4 A4/4 G4/2 E4   D4/2 C4 D4 E4 C4/8
@0 opponent line
@2 player line
@4 opponent line
@6 player line
)";

SpecialNotes special(SpecialNotes::Kind kind, std::vector<int> types, double everyBeats,
                     std::vector<std::pair<int, int>> avoid = {}) {
    SpecialNotes s;
    s.kind = kind;
    s.types = std::move(types);
    s.everyBeats = everyBeats;
    s.avoidBeats = std::move(avoid);
    return s;
}

// Steps between a note and the nearest other note of the player (a hold counts to its tail).
int roomAround(const std::vector<ChartGenerator::Note>& notes, size_t i) {
    int room = 1 << 20;
    for (size_t j = 0; j < notes.size(); ++j) {
        if (j == i || !notes[j].player) continue;
        const auto& m = notes[j];
        const int gap =
            m.step > notes[i].step ? m.step - notes[i].step : notes[i].step - (m.step + m.holdSteps);
        room = std::min(room, gap);
    }
    return room;
}

}  // namespace

// Each kind of special note goes where a player can read it: harmful and arrow notes are added
// on the beat with a beat of room on the player's side, combo notes take sung taps with room of
// their own; peaceful gets none, every other chart each type at least once, harder charts more
// (but for sung notes on ultra hardcore, whose passing notes crowd the taps).
TEST(ChartGenerator, SpecialNotesKeepRoomAndGrowWithTheDifficulty) {
    using Kind = SpecialNotes::Kind;
    struct Case {
        Kind kind;
        std::vector<int> types;
        int room;
        bool added;
    };
    for (const Case& c : {Case{Kind::Avoid, {2, 3}, SpecialNotes::kRoomSteps, true},
                          Case{Kind::Hit, {14}, SpecialNotes::kRoomSteps, true},
                          Case{Kind::Sung, {12}, SpecialNotes::kSungRoomSteps, false}}) {
        SCOPED_TRACE(c.types.front());
        const ChartGenerator plain(settings(), melody(kEightBars), 8 * 16, 3);
        const ChartGenerator g(settings(), melody(kEightBars), 8 * 16, 3, special(c.kind, c.types, 4));
        EXPECT_EQ(g.text(Difficulty::Peaceful), plain.text(Difficulty::Peaceful));
        size_t before = 0;
        for (Difficulty d : {Difficulty::Hard, Difficulty::Hardcore, Difficulty::UltraHardcore}) {
            const auto notes = g.notes(d), base = plain.notes(d);
            std::map<int, int> count;
            for (size_t i = 0; i < notes.size(); ++i) {
                const auto& n = notes[i];
                if (n.type == 0) continue;
                ++count[n.type];
                EXPECT_TRUE(n.player);
                EXPECT_EQ(n.holdSteps, 0);
                // Ultra hardcore's passing notes leave sung taps a step of room at most.
                const bool dense = !c.added && d == Difficulty::UltraHardcore;
                EXPECT_GE(roomAround(notes, i), dense ? 1 : c.room) << "at step " << n.step;
                if (c.added) {
                    EXPECT_EQ(n.step % 4, 0);
                    EXPECT_EQ(n.pitch, -1);
                } else {
                    EXPECT_GE(n.pitch, 0);
                }
            }
            for (int t : c.types) EXPECT_GE(count[t], 1) << "no note of type " << t;
            size_t special = 0;
            for (const auto& [t, k] : count) special += size_t(k);
            EXPECT_EQ(notes.size(), base.size() + (c.added ? special : 0));
            // Harder charts have more, but ultra hardcore's passing notes leave few sung taps.
            if (c.added || d != Difficulty::UltraHardcore) {
                EXPECT_GE(special, before);
            }
            if (d == Difficulty::Hard) {
                EXPECT_GT(special, c.types.size());
            }
            before = special;
            // The chart writes the type as the entry's fourth value.
            std::set<int> written;
            const platform::Dynamic doc = g.chart(d);
            for (const auto& section : doc["song"]["notes"])
                for (const auto& e : section["sectionNotes"]) written.insert(e[3].get<int>());
            for (int t : c.types) EXPECT_TRUE(written.count(t));
        }
    }
}

TEST(ChartGenerator, SpecialNotesStayOutOfTheAvoidedBeats) {
    // Everything but bars 4-5 (beats 16-24) is avoided: the harmful notes all land there.
    const ChartGenerator g(settings(), melody(kEightBars), 8 * 16, 3,
                           special(SpecialNotes::Kind::Avoid, {2}, 2, {{0, 16}, {24, 40}}));
    int found = 0;
    for (const auto& n : g.notes(Difficulty::UltraHardcore))
        if (n.type) {
            ++found;
            EXPECT_GE(n.step, 16 * 4);
            EXPECT_LT(n.step, 24 * 4);
        }
    EXPECT_GT(found, 0);
}

TEST(ChartGenerator, SpecialNotesRecordRefusesWhatItCannotPlace) {
    const platform::Dynamic good = platform::Dynamic::parse(
        R"({"kind": "hit", "types": [13, 14], "everyBeats": 8, "avoidBeats": [[0, 4]]})");
    const SpecialNotes s = SpecialNotes::from(good, "song.json");
    EXPECT_EQ(s.kind, SpecialNotes::Kind::Hit);
    EXPECT_EQ(s.types, (std::vector<int>{13, 14}));
    EXPECT_EQ(s.everyBeats, 8);
    ASSERT_EQ(s.avoidBeats.size(), 1u);
    for (const char* bad :
         {R"([])", R"({"types": []})", R"({"types": [0]})", R"({"types": [2.5]})",
          R"({"kind": "dodge", "types": [2]})", R"({"types": [2], "everyBeats": 0})",
          R"({"types": [2], "avoidBeats": [[8, 4]]})", R"({"types": [2], "avoidBeats": [3]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(errorOf([&] {
                      SpecialNotes::from(platform::Dynamic::parse(bad), "song.json");
                  }).find("song.json: \"specialNotes\""),
                  std::string::npos);
    }
}
