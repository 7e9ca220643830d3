/*
 * Checks the pack checker from both sides: the pack the build wrote must give no problems, and
 * packs, atlases, sources and charts broken on purpose must give the expected ones. Each check
 * returns its problems as a list of lines, which joined() turns into one text, so an empty string
 * means nothing was found. Tests that damage files work on a temporary copy, since other tests
 * read the built pack. The rule tests further down need no pack and pass their small inputs
 * straight to the static checks.
 */
#include "tools/packgen/check/PackCheck.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "TestPaths.h"
#include "source/data/Song.h"
#include "support/TempDir.h"

using namespace packgen;
namespace fs = std::filesystem;

namespace {

// Ends every line with a newline, the last included, so expected texts need one too. Comparing
// text rather than a count prints the problems themselves when a test fails.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

Contract realContract() { return Contract::load(PELLOX_SOURCE_DIR "/tools/packgen/contract.json"); }

}  // namespace

// [SECTION] The smoke pack the build wrote

TEST(PackCheckTest, SmokePackMeetsTheContract) {
    Contract c = realContract();
    EXPECT_EQ(joined(PackCheck(c, PELLOX_PACK_DIR, Profile::Smoke).checkAll()), "");
    EXPECT_EQ(joined(PackCheck::checkSourceKeys(c, PELLOX_SOURCE_DIR)), "");
}

TEST(PackCheckTest, EveryMissingFileIsNamed) {
    Contract c = realContract();
    TempDir copy;
    fs::copy(PELLOX_PACK_DIR, copy.path(), fs::copy_options::recursive);
    PackCheck check(c, copy.path());
    // The untouched copy has to be clean first, or a later "missing" line could come from the
    // copying and not from the rename. The same checker object is used for every round, so
    // checkFiles() must look at the disk anew on each call.
    ASSERT_EQ(joined(check.checkFiles()), "");
    int removed = 0;
    for (const Entry& e : c.entries) {
        // Embedded and pending rows are passed over because their files need not be in the pack,
        // and fs::rename throws when its source is absent.
        if (e.embedded || !e.pending.empty()) continue;
        for (const std::string& f : e.files()) {
            SCOPED_TRACE(f);
            // The file is moved within the copy and put back after the check, so each round lacks
            // just one file. While it is there, "aside" is itself a file the contract does not
            // list, which is why the test searches the problems for one line instead of comparing
            // them whole.
            fs::path file = copy.path() / f, aside = copy.path() / "aside";
            fs::rename(file, aside);
            std::string problems = joined(check.checkFiles());
            EXPECT_NE(problems.find(f + ": missing"), std::string::npos) << problems;
            fs::rename(aside, file);
            ++removed;
        }
    }
    // Guards against passing with nothing tested, for instance if nearly every row were skipped
    // above.
    EXPECT_GT(removed, 10);
}

TEST(PackCheckTest, ExtraFilesAndStaleManifestsAreNamed) {
    Contract c = realContract();
    TempDir copy;
    fs::copy(PELLOX_PACK_DIR, copy.path(), fs::copy_options::recursive);
    // One stray file breaks two rules, being absent from the contract and from the default
    // manifest. The shared manifest is replaced by one that lists only a file that does not exist,
    // the opposite fault. Other problems may be reported alongside, so each expected line is
    // searched for separately.
    copy.write("assets/images/stray.png", "x");
    copy.write("manifest/shared.json", R"({"name": "shared", "assets": [
        {"id": "assets/shared/gone.png", "type": "IMAGE", "file": "assets/shared/gone.png"}]})");
    std::string problems = joined(PackCheck(c, copy.path()).checkFiles());
    EXPECT_NE(problems.find("assets/images/stray.png: in the pack but not in the contract"),
              std::string::npos)
        << problems;
    EXPECT_NE(problems.find("manifest/default.json: does not list assets/images/stray.png"),
              std::string::npos)
        << problems;
    EXPECT_NE(problems.find("manifest/shared.json: lists assets/shared/gone.png, which is missing"),
              std::string::npos)
        << problems;
}

// [SECTION] Atlas animation rules

TEST(PackCheckTest, AnimationPrefixesTakeOnlyTheirOwnFrames) {
    struct Case {
        const char* what;
        std::vector<Animation> animations;
        std::vector<std::string> frames;
        const char* problems;
    };
    // Frames are matched by the start of their names, so "1" takes "10000" (its own frame 0000)
    // but also "1 bold0000". A row with indices instead looks up each number, and the first frame
    // whose rest reads as that number wins: after "GF Dancing Beat", the rest " Hair blowing0000"
    // reads as 0. The same two animations therefore pass when the plain frame 0000 comes first and
    // fail when the hair frame does, so the order of the frames lists matters.
    const std::vector<Case> cases = {
        {"own numbered frames",
         {{"a lowercase", 2, {}}, {"A capital", 2, {}}},
         {"a lowercase0000", "a lowercase0001", "A capital0000", "A capital0001"},
         ""},
        {"too few frames",
         {{"run", 3, {}}},
         {"run0000", "run0001"},
         "x.xml: \"run\" has 2 frames, needs 3\n"},
        {"a prefix that starts another",
         {{"1", 1, {}}, {"1 bold", 1, {}}},
         {"10000", "1 bold0000"},
         "x.xml: prefix \"1\" also takes the frame \"1 bold0000\" of \"1 bold\"\n"},
        {"indices find the first frame in order",
         {{"GF Dancing Beat", 1, {0, 1}}, {"GF Dancing Beat Hair blowing", 1, {}}},
         {"GF Dancing Beat0000", "GF Dancing Beat0001", "GF Dancing Beat Hair blowing0000"},
         ""},
        {"indices behind a frame whose rest reads as 0",
         {{"GF Dancing Beat", 1, {0}}, {"GF Dancing Beat Hair blowing", 1, {}}},
         {"GF Dancing Beat Hair blowing0000", "GF Dancing Beat0000"},
         "x.xml: \"GF Dancing Beat\" index 0 finds \"GF Dancing Beat Hair blowing0000\" first\n"},
        {"an index with no frame", {{"idle", 1, {0, 5}}}, {"idle0000"}, "x.xml: \"idle\" has no frame 5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(joined(PackCheck::checkAnimations("x.xml", c.animations, c.frames)), c.problems);
    }
}

// [SECTION] Keys the game's sources request

TEST(PackCheckTest, SourceKeysOutsideTheContractAreNamed) {
    // The atlas sits in shared while the source asks for it with no library, so the check must
    // search there before reporting a key.
    Contract c =
        Contract::parse(R"({"libraries": {"default": "assets", "shared": "assets/shared"}, "entries": [
        {"path": "assets/images/titleBG.png", "kind": "png", "req": "R"},
        {"path": "assets/shared/images/story menu/chapt1.png", "kind": "sparrow", "req": "R!"},
        {"path": "assets/sounds/confirmMenu.ogg", "kind": "ogg", "req": "R"}]})");
    TempDir repo;
    // Only the two keys with no row may be reported, in source order. "nowhere" names its library
    // and resolves under assets/shared/images, while "missingSong" names none and is reported
    // under assets/music; the spaces inside its brackets must not hide it. The key built with +
    // cannot be known from the text and is left alone.
    repo.write("source/menus/Menu.cpp", R"(
        auto a = Paths::image("titleBG");
        auto b = Paths::getSparrowAtlas("story menu/chapt1");        // found in shared by the search
        auto c = Paths::sound("confirmMenu");
        auto d = Paths::image("nowhere", "shared");
        auto e = Paths::music( "missingSong" );
        auto f = Paths::image("qzButton/button_" + size);             // not a literal key
    )");
    EXPECT_EQ(
        joined(PackCheck::checkSourceKeys(c, repo.path())),
        "source/menus/Menu.cpp: requests assets/shared/images/nowhere.png (Paths::image \"nowhere\"), which "
        "the contract does not list\n"
        "source/menus/Menu.cpp: requests assets/music/missingSong.ogg (Paths::music \"missingSong\"), which "
        "the contract does not list\n");
}

// [SECTION] Note types of the charts

// A chart holds exactly the special types its row names, and a harmful note stands alone: a tap
// with no note of the player within reach of a press.
TEST(PackCheckTest, ChartsHoldTheNoteTypesOfTheirRowsAndHarmfulNotesStandAlone) {
    Entry row;
    row.path = "assets/data/x/x.json";
    row.kind = "chart";
    row.setExtra(nlohmann::json::parse(R"({"noteTypes": [2, 12]})"));
    // Copies the path and kind, then drops noteTypes, giving a row that names no special types.
    // Sharing the path lets the loop below build every expected line from row.path.
    Entry plain = row;
    plain.setExtra(nlohmann::json::object());
    // Builds a two-section chart, the first section the player's and the second the opponent's. A
    // note is [time in ms, lane, hold length in ms, type], and an empty string leaves its section
    // without notes.
    auto chart = [](const std::string& player, const std::string& opponent) {
        return game::Song::fromText(R"({"song": {"song": "x", "bpm": 120, "notes": [
            {"mustHitSection": true, "sectionNotes": [)" +
                                    player + R"(]},
            {"mustHitSection": false, "sectionNotes": [)" +
                                    opponent + R"(]}]}})");
    };
    struct Case {
        const char *player, *opponent;
        const Entry* row;
        std::vector<std::string> problems;
    };
    // Most charts carry both type 2 and type 12, because a type the row names but the chart lacks
    // is a problem of its own. Distances run from the nearest end of a note: 1150 - 1000 = 150 ms
    // for the tap, and for the hold 500 + 400 = 900, then 1000 - 900 = 100 ms. In the second case
    // the notes at 1000 and 1100 ms are just as close to the harmful one, but belong to the
    // opponent and do not count.
    const Case cases[] = {
        {"[0, 0, 0, 0], [1000, 1, 0, 2], [2000, 2, 0, 12]", "", &row, {}},
        // The opponent's notes (lanes 0-3 of its section, 4-7 of the player's) are not the player's.
        {"[1000, 1, 0, 2], [1000, 4, 0, 0], [2000, 2, 0, 12]", "[1100, 0, 0, 0]", &row, {}},
        {"[0, 0, 0, 0]", "", &row, {"has no note of type 2", "has no note of type 12"}},
        {"[0, 0, 0, 14]", "", &plain, {"has notes of type 14, which its row does not name"}},
        {"[1000, 1, 0, 2], [1150, 3, 0, 0], [3000, 2, 0, 12]",
         "",
         &row,
         {"has a note of the player 150 ms from the harmful note at 1000.000000 ms"}},
        // A hold of the player ending 100 ms before it crowds it too; the opponent's lanes 4-7 in
        // its own section are the player's.
        {"[2000, 2, 0, 12]",
         "[500, 5, 400, 0], [1000, 6, 0, 2]",
         &row,
         {"has a note of the player 100 ms from the harmful note at 1000.000000 ms"}},
        {"[1000, 1, 300, 2], [2000, 2, 0, 12]", "", &row, {"holds a harmful note at 1000.000000 ms"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.player) + " | " + c.opponent);
        std::vector<std::string> expected;
        for (const std::string& p : c.problems) expected.push_back(row.path + ": " + p);
        // Compares the full list, so an extra problem fails a case just as a missing one does.
        EXPECT_EQ(joined(PackCheck::checkNoteTypes(*chart(c.player, c.opponent), *c.row)), joined(expected));
    }
}
