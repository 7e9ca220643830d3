/*
 * Checks how Highscore names, stores, refuses and reloads scores. A score can be seen in three
 * places, and the tests compare them: the songScores map in memory, the "songScores" entry of the
 * save record, and the file game.json on disk. A test that looks at the file calls waitForWrites
 * first, so that a pending write cannot change the answer. Loading is tested by filling or
 * damaging the record and then calling load() on a map whose content is known.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "DataFixture.h"
#include "platform/core/Dynamic.h"
#include "source/data/Highscore.h"

using namespace game;
using platform::Dynamic;

namespace {

class HighscoreTest : public DataFixture {
protected:
    // The file name follows the name given to bind, here and in the base SetUp.
    std::filesystem::path saveFile() const { return saves / "game.json"; }
    // The record as the next run would read it.
    void reopen() {
        // Only the save object is replaced. The songScores map keeps its content, so a caller
        // clears it to prove that load() filled it.
        platform::SharedObject::setSaveRoot(saves.str());
        vexel::VxG::save = platform::makeRef<vexel::VxSave>();
        ASSERT_TRUE(vexel::VxG::save->bind("game"));
    }
    // Returns a copy, so changing it leaves the record alone. The [] lookup adds a missing key as
    // null, so a test for absence has to ask contains() instead.
    Dynamic stored() { return save()["songScores"]; }
};

// Compared through tracesWith, so it must stay a part of the message Highscore traces.
constexpr const char* REFUSED = "Spectator or Botplay used. Score saving is disabled.";

}  // namespace

TEST_F(HighscoreTest, KeysCarryTheDifficultySuffix) {
    struct Case {
        const char* song;
        Int diff;
        const char* key;
    };
    // Difficulties 0, 2 and 3 add a suffix; 1 adds none, and neither do the out-of-range 7 and -1.
    // Capitals and spaces of the song name stay as they are.
    const Case cases[] = {{"Tutorial", 1, "Tutorial"},
                          {"Tutorial", 7, "Tutorial"},
                          {"tutorial", 3, "tutorial-ultrahardcore"},
                          {"Fresh Start", 0, "Fresh Start-peaceful"},
                          {"week2", 2, "week2-hardcore"},
                          {"x", -1, "x"}};
    for (const Case& c : cases) EXPECT_EQ(Highscore::formatSong(c.song, c.diff), c.key);
}

TEST_F(HighscoreTest, OnlyABetterScoreReplacesTheStoredOneAndEveryStoreFlushes) {
    Highscore::saveScore("Tutorial", 800, 1);
    Highscore::saveScore("Tutorial", 500, 1);
    EXPECT_EQ(Highscore::songScores.at("Tutorial"), 800);
    Highscore::saveScore("Tutorial", 900, 1);
    EXPECT_EQ(Highscore::songScores.at("Tutorial"), 900);

    // An equal score writes nothing.
    platform::SharedObject::waitForWrites();
    // With earlier writes finished and the file gone, its continued absence proves that the equal
    // score started no write. Without the wait above, a late write could bring the file back.
    std::filesystem::remove(saveFile());
    Highscore::saveScore("Tutorial", 900, 1);
    platform::SharedObject::waitForWrites();
    EXPECT_FALSE(std::filesystem::exists(saveFile()));

    Highscore::saveScore("Bastion", 150, 2);
    EXPECT_EQ(Highscore::songScores.at("Bastion-hardcore"), 150);
    platform::SharedObject::waitForWrites();
    EXPECT_TRUE(std::filesystem::exists(saveFile()));
    // The default arguments store 0 for week 1 at difficulty 0: a zero is stored when the key is
    // new. The record also shows that the entries stored before it are kept.
    Highscore::saveWeekScore();
    EXPECT_EQ(stored().dump(), R"({"Bastion-hardcore":150,"Tutorial":900,"week1-peaceful":0})");
}

// A failed run can end below zero: such a score is never stored, at any difficulty, for a
// song with no entry yet, one whose entry is 0, or a chapter.
TEST_F(HighscoreTest, ScoresBelowZeroAreNeverStored) {
    for (Int diff = 0; diff <= 3; ++diff) {
        SCOPED_TRACE(diff);
        Highscore::songScores.clear();
        // The record is emptied along with the map; otherwise the 10 stored in the previous round
        // would still be there and the contains check would fail.
        save() = Dynamic::object();
        Highscore::saveScore("Raid", -60, diff);
        Highscore::saveWeekScore(1, -60, diff);
        EXPECT_TRUE(Highscore::songScores.empty());
        EXPECT_FALSE(save().contains("songScores"));

        // Reading the unknown song creates its entry with 0, so the -1 below meets an existing
        // zero instead of a missing key. The 10 then beats that zero.
        EXPECT_EQ(Highscore::getScore("Raid", diff), 0);
        Highscore::saveScore("Raid", -1, diff);
        EXPECT_EQ(Highscore::getScore("Raid", diff), 0);
        Highscore::saveScore("Raid", 10, diff);
        EXPECT_EQ(stored()[Highscore::formatSong("Raid", diff)], 10);
    }
}

TEST_F(HighscoreTest, ReadingANewSongStoresZeroAndANewChapterNothing) {
    EXPECT_EQ(Highscore::getScore("Nether", 3), 0);
    EXPECT_EQ(stored().dump(), R"({"Nether-ultrahardcore":0})");
    platform::SharedObject::waitForWrites();
    EXPECT_TRUE(std::filesystem::exists(saveFile()));
    EXPECT_EQ(Highscore::getWeekScore(4, 2), 0);
    // Uses count because songScores[...] would itself create the entry whose absence is tested.
    EXPECT_EQ(Highscore::songScores.count("week4-hardcore"), 0u);
    Highscore::saveWeekScore(4, 1234, 2);
    EXPECT_EQ(Highscore::getWeekScore(4, 2), 1234);
}

TEST_F(HighscoreTest, SpectatorPlayOrABotInTheSongStoresNothing) {
    struct Case {
        Dynamic spectator;
        bool botPlay;
        bool refused;
    };
    // Either condition alone is enough to refuse. The last case holds the integer 1, which does
    // not count as spectator play: only the boolean does.
    const Case cases[] = {{true, false, true},
                          {false, true, true},
                          {true, true, true},
                          {false, false, false},
                          {1, false, false}};
    for (const Case& c : cases) {
        // Both are emptied in every round, so the counts below belong to one case: two calls give
        // two entries, or two refusals and no entry.
        traces.clear();
        Highscore::songScores.clear();
        save()["SpectatorMode"] = c.spectator;
        Highscore::saveScore("Tutorial", 100, 1, c.botPlay);
        Highscore::saveWeekScore(1, 100, 1, c.botPlay);
        EXPECT_EQ(Highscore::songScores.size(), c.refused ? 0u : 2u) << c.spectator << c.botPlay;
        EXPECT_EQ(tracesWith(REFUSED), c.refused ? 2u : 0u);
    }
}

TEST_F(HighscoreTest, ScoresSurviveReopeningTheSave) {
    // Writes the map directly, past the checks of saveScore, so the first 15 entries (-100 to -2)
    // are negative and must still survive the trip.
    for (int i = 0; i < 5000; ++i) Highscore::songScores["song " + std::to_string(i)] = i * 7 - 100;
    // Takes a finished key and adds no suffix. This one call has to store the whole map, since
    // nothing else saves the 5000 entries above.
    Highscore::setScore("Tutorial-hardcore", 2147483647);
    const auto before = Highscore::songScores;
    Highscore::songScores.clear();
    reopen();
    Highscore::load();
    EXPECT_EQ(Highscore::songScores, before);
}

TEST_F(HighscoreTest, ADamagedScoreTableReadsAsEmptyAndStrayEntriesAreLeftOut) {
    // Valid JSON of the wrong kind. A stored null counts as damaged too, unlike a missing key, and
    // the "kept" entry must go in each case.
    const char* damaged[] = {R"("scores")", "5", "[1, 2]", "null", "true"};
    for (const char* value : damaged) {
        traces.clear();
        Highscore::songScores = {{"kept", 1}};
        save()["songScores"] = Dynamic::parse(value);
        Highscore::load();
        EXPECT_TRUE(Highscore::songScores.empty()) << value;
        EXPECT_EQ(tracesWith("is not a map of scores"), 1u) << value;
    }
    // Whole numbers are kept, so 2.0 reads as 2. Five are left out: the text "100", the fraction
    // 1.5, 1e12 as too large for Int, the null and the record.
    save()["songScores"] = Dynamic::parse(
        R"({"a": "100", "b": 1.5, "c": 300, "d": 2.0, "e": 1e12, "f": -4, "g": null, "h": {}})");
    Highscore::load();
    EXPECT_EQ(Highscore::songScores,
              (std::map<std::string, Int, std::less<>>{{"c", 300}, {"d", 2}, {"f", -4}}));
    EXPECT_EQ(tracesWith("5 saved scores are not integers and were left out"), 1u);
    // A save without scores leaves the table as it is.
    save().erase("songScores");
    Highscore::load();
    EXPECT_EQ(Highscore::songScores.size(), 3u);
}
