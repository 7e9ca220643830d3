/*
 * Loads small charts through the real play screen and checks the notes that come out, along with
 * the offset files read or created beside them. A test writes its chart, offset file and saved
 * settings first and calls start() last, because the load turns them into note times. Song offset
 * and score counters are static in PlayState, so several tests plant leftovers there to prove that
 * a new song does not inherit them. Offset file lookup is also called directly, for names and
 * folders that a chart load would not cover.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "PlayFixture.h"
#include "source/notes/Note.h"
#include "source/play/SongOffsetFile.h"
#include "support/TraceCapture.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// Gives the tests two views of a load: offsetFiles() shows what is on disk afterwards, seen() what
// the screen will play.
class ChartToNotes : public PlayFixture {
protected:
    // Every ".offset" file below the test's folder.
    std::vector<std::string> offsetFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.path().extension() == ".offset") out.push_back(fs::relative(e.path(), dir.path()).string());
        // Directory iteration has no defined order; sorting lets the result be compared with a
        // fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
    struct Seen {
        Float time;
        Int lane;
        bool player;
        bool sustain;
    };
    // Copies the fields in list order, so comparing by index checks the sorting as well as the
    // values.
    std::vector<Seen> seen() const {
        std::vector<Seen> out;
        for (const Ref<Note>& n : screen->judge().unspawnNotes)
            out.push_back({n->strumTime, n->noteData, n->mustPress, n->isSustainNote});
        return out;
    }
};

}  // namespace

// Six chart entries give eight notes: the hold of 312.5 ms covers 2.5 steps of 125 ms, and the
// half step is dropped, leaving pieces at 2125 and 2250 after the head at 2000. Lanes 0 to 3
// belong to the side the section names and 4 to 7 to the other side, which is why the same lane
// number can land on either player.
TEST_F(ChartToNotes, EntriesBecomeTimeSortedNotesWithTheirHoldPiecesAndSides) {
    // At 120 BPM a step is 125 ms.
    chart(
        "fixture", "fixture", fields("fixture"),
        R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 0, 0], [500, 5, 0], [-30, 1, 0, 0], [1000, 4, 0, 0]]},
             {"mustHitSection": false, "sectionNotes": [[2000, 2, 312.5, 0], [3000, 7, 0, 3]]})");
    // An offset of zero keeps the note times equal to the chart's, and having the file in place
    // means the load has none to create.
    write("assets/data/fixture/0.offset", "");
    // These counters are static and survive from song to song; the nonzero values show that
    // starting a song clears them.
    PlayState::combo = 7;
    PlayState::misses = 3;
    PlayState::sicks = 2;
    start("fixture");

    EXPECT_EQ(PlayState::combo, 0);
    EXPECT_EQ(PlayState::misses, 0);
    EXPECT_EQ(PlayState::sicks, 0);
    EXPECT_TRUE(screen->flow().generatedMusic);
    EXPECT_EQ(screen->flow().curSongName, "Fixture");
    EXPECT_EQ(screen->judge().daSection(), 3);
    const std::vector<Seen> notes = seen();
    ASSERT_EQ(notes.size(), 8u);
    const Seen expected[] = {
        {0, 1, true, false},     // -30 ms starts at 0
        {500, 1, false, false},  // lane 5 in a player section: the opponent's lane 1
        {1000, 0, true, false},  // equal times keep the chart's order
        {1000, 0, false, false}, {2000, 2, false, false},  // 2.5 steps of hold: two pieces, one step apart
        {2125, 2, false, true},  {2250, 2, false, true},
        {3000, 3, true, false},  // lane 7 in an opponent section: the player's lane 3
    };
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(notes[i].time, expected[i].time);
        EXPECT_EQ(notes[i].lane, expected[i].lane);
        EXPECT_EQ(notes[i].player, expected[i].player);
        EXPECT_EQ(notes[i].sustain, expected[i].sustain);
    }
    // A player's note sits half the screen to the right of the opponent's in the same lane.
    EXPECT_DOUBLE_EQ(screen->judge().unspawnNotes[2]->x - screen->judge().unspawnNotes[3]->x, 640);
    // Each piece continues the one before it.
    EXPECT_EQ(&screen->judge().unspawnNotes[6]->get_prevNote(), screen->judge().unspawnNotes[5].get());
    // Index 4 is the head of the hold, so the first piece links to the head itself. The addresses
    // are compared because the link must be to that very note, not to an equal one.
    EXPECT_EQ(&screen->judge().unspawnNotes[5]->get_prevNote(), screen->judge().unspawnNotes[4].get());
    EXPECT_EQ(offsetFiles(), std::vector<std::string>{"assets/data/fixture/0.offset"});
}

// Both offsets add up: 1000 + 10 from the save + 5 from the file name gives 1015. The 250 ms hold
// makes two pieces, one and two steps later, at 1140 and 1265, so the shift must reach the pieces
// exactly once.
TEST_F(ChartToNotes, TheSavedOffsetAndTheOffsetFileMoveEveryNoteAndPiece) {
    chart("fixture", "fixture", fields("fixture"),
          R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 250, 0]]})");
    write("assets/data/fixture/5.offset", "");
    saved["offset"] = 10;
    start("fixture");
    EXPECT_EQ(PlayState::songOffset, 5);
    ASSERT_EQ(screen->judge().unspawnNotes.size(), 3u);
    EXPECT_DOUBLE_EQ(screen->judge().unspawnNotes[0]->strumTime, 1015);
    EXPECT_DOUBLE_EQ(screen->judge().unspawnNotes[1]->strumTime, 1140);
    EXPECT_DOUBLE_EQ(screen->judge().unspawnNotes[2]->strumTime, 1265);
}

TEST_F(ChartToNotes, AFolderWithoutAnOffsetFileGetsOneNamedZeroEvenAfterAnotherSongsOffset) {
    chart("fixture", "fixture", fields("fixture"),
          R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 0]]})");
    // Left by an earlier song: it must not reach this one, nor the new file's name.
    PlayState::songOffset = 40;
    start("fixture");
    EXPECT_EQ(PlayState::songOffset, 0);
    EXPECT_EQ(offsetFiles(), std::vector<std::string>{"assets/data/fixture/0.offset"});
    EXPECT_DOUBLE_EQ(screen->judge().unspawnNotes[0]->strumTime, 1000);
    EXPECT_EQ(tracesWith("Offset file not found. Creating one @: assets/data/fixture/"), 1u);
}

// The offset is the number at the start of the file name, exponent included, so "3e2" reads 300.
// Names without a number read 0, and so do "nan" and "inf": a value that is not finite, added to
// the note times, would leave them useless for sorting and timing.
TEST_F(ChartToNotes, OffsetFileNamesReadTheirLeadingNumberAndBadNamesReadZero) {
    const std::pair<const char*, Float> cases[] = {
        {"12.5.offset", 12.5}, {"-20.offset", -20}, {"7.offset", 7},   {"abc.offset", 0},
        {".offset", 0},        {"nan.offset", 0},   {"inf.offset", 0}, {"3e2.offset", 300},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(SongOffsetFile::parseName(name), value) << name;
}

TEST_F(ChartToNotes, ThereIsNoOffsetFileWithoutTheSongsOwnFolderOrUnderAHostileName) {
    // The chart comes from another folder than its song name: nothing is listed or made.
    chart("fixture", "fixture", fields("elsewhere"),
          R"({"mustHitSection": true, "sectionNotes": [[10, 0, 0]]})");
    // The chart is found under "fixture", but the offset is looked up by the song field,
    // "elsewhere", which has no folder. The song must still load with its one note and an offset
    // of 0.
    start("fixture");
    EXPECT_EQ(PlayState::songOffset, 0);
    EXPECT_TRUE(offsetFiles().empty());
    EXPECT_EQ(tracesWith("Offset folder assets/data/elsewhere/ is missing"), 1u);
    EXPECT_EQ(screen->judge().unspawnNotes.size(), 1u);

    // Names holding a path separator or ".." get back the offset passed in.
    for (const char* hostile : {"../../escape", "/tmp/escape", "..", "a/b", "x\\y"}) {
        SCOPED_TRACE(hostile);
        EXPECT_EQ(SongOffsetFile::find(hostile, 0), 0);
    }
    fs::create_directories(dir.path() / "outside");
    fs::create_symlink(dir.path() / "outside", dir.path() / "assets/data/linked");
    EXPECT_EQ(SongOffsetFile::find("linked", 0), 0);
    // The recursive listing does not follow directory links, but the link's target lies below the
    // test's folder too, so a file made through the link would be listed under "outside".
    EXPECT_TRUE(offsetFiles().empty());
}

// The song's folder sits beside the executable, where a player may have no right to write: the
// missing offset file then costs a trace line, and the song keeps the offset it had. Run as the
// system's "nobody" when root, for whom no folder is read-only.
TEST(SongOffsetFileDeathTest, AReadOnlySongFolderCostsATraceLineAndMakesNoFile) {
    // In the fast style the child is forked at the death test statement and goes on with the
    // folder prepared here, instead of running the whole test again.
    GTEST_FLAG_SET(death_test_style, "fast");
    TempDir dir;
    dir.write("assets/data/song/song.json", "{}");
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    // The top folder must be open to other users, or the child could not reach the song folder
    // after giving up root. The song folder loses the owner's write bit as well, so a run without
    // root is refused too.
    fs::permissions(dir.path(), open);
    fs::permissions(dir.path() / "assets/data/song", open & ~fs::perms::owner_write);
    // The child changes user and working directory, neither of which may leak into the other
    // tests. The group goes first, since a process that has given up root may no longer change it.
    // Exit codes 10 and 11 mark a failed setup and 12 a wrong result. Traces are copied to stderr
    // because that is the output the pattern is matched against.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(10);
            if (chdir(dir.str().c_str()) != 0) std::_Exit(11);
            TraceCapture traces;
            const Float offset = SongOffsetFile::find("song", 7);
            for (const std::string& line : traces.lines) std::fprintf(stderr, "trace: %s\n", line.c_str());
            std::_Exit(offset == 7 && !fs::exists("assets/data/song/7.offset") ? 0 : 12);
        },
        testing::ExitedWithCode(0), "trace: The offset file .*7\\.offset cannot be written");
}

TEST_F(ChartToNotes, BadChartsOpenWithATraceAndASoundFallback) {
    struct Case {
        const char* name;
        std::string fields;
        std::string sections;
        // Notes expected after loading, hold pieces included.
        size_t notes;
    };
    // A bad entry is dropped alone and its neighbours stay: of lanes 9, -1, 2.5 and 3 only the
    // last gives a note. A hold of 1e12 ms would ask for billions of pieces, so the count stops at
    // the head plus MAX_SUSTAIN_PIECES.
    const Case cases[] = {
        {"missing fields", R"("song": "fixture")", R"({"sectionNotes": [[100, 0, 0]]})", 1},
        {"zero tempo and speed", R"("song": "fixture", "bpm": 0, "speed": 0)",
         R"({"mustHitSection": true, "sectionNotes": [[100, 0, 0]]})", 1},
        {"lanes out of range", fields("fixture"),
         R"({"mustHitSection": true, "sectionNotes": [[100, 9, 0], [100, -1, 0], [100, 2.5, 0], [200, 3, 0]]})",
         1},
        {"bad numbers", fields("fixture"),
         R"({"mustHitSection": true, "sectionNotes": [["x", 0, 0], [100, 0, -50], [100, 0, "long"], [300, 1, 0]]})",
         1},
        {"huge hold", fields("fixture"), R"({"mustHitSection": true, "sectionNotes": [[0, 0, 1e12]]})",
         1 + Note::MAX_SUSTAIN_PIECES},
        {"not sections", fields("fixture"), R"(12, "text", null, {"sectionNotes": 5})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh screen over a fresh engine.
        freshEngine();
        chart("fixture", "fixture", c.fields, c.sections);
        start("fixture");
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->judge().unspawnNotes.size(), c.notes);
        EXPECT_TRUE(screen->flow().generatedMusic);
        // A tempo that is no tempo keeps the clock's own.
        EXPECT_TRUE(std::isfinite(Conductor::crochet) && Conductor::crochet > 0);
    }
    EXPECT_GE(tracesWith("chart entries that are no notes"), 2u);
}

TEST_F(ChartToNotes, AHostileSongNameReachesNoFileOutsideTheAssets) {
    for (const char* hostile : {"../../../escape", "/tmp/pellox-escape", "..", "con/../x"}) {
        SCOPED_TRACE(hostile);
        freshEngine();
        // Only the song field carries the odd name; the chart itself sits in the usual folder, so
        // it loads and its note must still appear.
        chart("fixture", "fixture", fields(hostile),
              R"({"mustHitSection": true, "sectionNotes": [[100, 0, 0]]})");
        start("fixture");
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->judge().unspawnNotes.size(), 1u);
        EXPECT_FALSE(screen->flow().executeModchart);
    }
    EXPECT_TRUE(offsetFiles().empty());
    EXPECT_FALSE(fs::exists("/tmp/pellox-escape"));
    // Taken from assets/data, "../../../escape" climbs three levels and ends beside the test's
    // folder, where offsetFiles() does not look.
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape"));
}
