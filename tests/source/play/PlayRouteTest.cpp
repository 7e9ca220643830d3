#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "source/menus/FreeplayState.h"
#include "source/play/PlayRoute.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

TEST(PlayRoute, ArgumentsNameTheSongAndDifficultyAndBadValuesKeepTheDefaults) {
    struct Case {
        std::vector<String> args;
        String song;
        Int difficulty;
    };
    const Case cases[] = {
        {{}, "tutorial", 1},
        {{"--play", "Pigomania"}, "pigomania", 1},
        {{"--play", "deep dark", "--difficulty", "3"}, "deep dark", 3},
        {{"--difficulty", "0", "--play", "raid"}, "raid", 0},
        {{"--difficulty", "4"}, "tutorial", 1},
        {{"--difficulty", "2x"}, "tutorial", 1},
        {{"--difficulty", "-1"}, "tutorial", 1},
        {{"--play"}, "tutorial", 1},
        {{"--play", ""}, "tutorial", 1},
        {{"--window-width=800", "--play", "tutorial"}, "tutorial", 1},
    };
    for (const Case& c : cases) {
        const PlayRoute::Start s = PlayRoute::parse(c.args);
        EXPECT_EQ(s.song, c.song);
        EXPECT_EQ(s.difficulty, c.difficulty);
    }
}

class PlayRouteScreen : public PlayFixture {};

TEST_F(PlayRouteScreen, TheRouteSetsFreePlayStaticsAndTheSongEndsOnTheFreePlayList) {
    chart("fixture", "fixture-hardcore", fields("fixture"),
          R"({"mustHitSection": true, "sectionNotes": []})");
    tracks("fixture", 500);
    load();
    PlayState::isStoryMode = true;
    PlayState::previousState = "story";
    engine->start(PlayRoute::firstState({"--play", "Fixture", "--difficulty", "2"}));
    frame(10);
    frame(10);
    ASSERT_TRUE(PlayState::instance);
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::previousState, "freeplay");
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->get_song(), "fixture");
    // The save record of the game is bound and filled before the screen.
    EXPECT_TRUE(testing_support::save::has("downscroll"));
    // The song's end opens the free-play list, as a song chosen there does.
    ASSERT_TRUE(framesUntil([] { return dynamic_cast<FreeplayState*>(vexel::VxG::get_state()) != nullptr; }));
    EXPECT_EQ(PlayState::instance, nullptr);
    EXPECT_EQ(tracesWith("WENT BACK TO freeplay??"), 1u);
}
