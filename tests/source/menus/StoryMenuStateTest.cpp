/*
 * Drives the story menu through keys, button signals and direct field changes, and checks what it
 * shows and what it hands to the next screen. Each test opens the menu, acts on it and runs frames
 * until a text, a sound count or the current state proves the result. Starting a chapter is
 * followed through its whole path: the playlist and difficulty go into the shared
 * PlayHandOver::game, the chart loads while the menu waits, and then the play screen or the video
 * cache takes over. Charts are registered before the start that needs them.
 */
#include "platform/assets/Assets.h"
#include "source/data/PlayHandOver.h"
#include "source/data/SaveValue.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/WidgetButton.h"
#include "source/play/PlayState.h"
#include "source/play/StageScenery.h"
#include "source/shell/MP4Preloader.h"
#include "source/shell/Paths.h"
#include "tests/source/menus/SongMenuFixture.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/VxPreparedFills.h"
#include "vexel/system/VxVideoSprite.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::StoryMenuState;

namespace {

class StoryMenuStateTest : public SongMenuFixture {
protected:
    // Points at the screen the engine holds, without owning it. After a switch the old value must
    // not be used, which is why open() assigns it again.
    StoryMenuState* story = nullptr;

    // The first visit starts the engine; later ones switch to a new screen as the game does.
    StoryMenuState* open() {
        // A null pointer means the engine has not been started in this test. Otherwise a new menu
        // is requested and frames run until it is the current state, since the switch does not
        // happen inside the call.
        if (!story) return story = startOn<StoryMenuState>();
        platform::Ref<StoryMenuState> next = platform::makeRef<StoryMenuState>();
        vexel::VxG::switchState(next);
        EXPECT_TRUE(until([&] { return state<StoryMenuState>() == next.get(); }));
        return story = state<StoryMenuState>();
    }
    // Registers both charts of chapter 1's first song: the plain name is used at difficulty 1 and
    // the "-peaceful" one at difficulty 0.
    void firstCharts() {
        chart("onward", "onward", "Onward", 150);
        chart("onward", "onward-peaceful", "Onward", 150);
    }
};

TEST_F(StoryMenuStateTest, TheCarouselSlidesAndWrapsOverTheChapters) {
    open();
    ASSERT_TRUE(story);
    const auto& items = story->menuItems->members;
    ASSERT_EQ(items.size(), 3u);
    // The slide is already under way after the first frames, hence the tolerance of 2 pixels. When
    // it ends, each picture has moved one screen width left: 0 becomes -1280 and 1280 becomes 0.
    EXPECT_NEAR(items[0]->x, 0, 2);
    EXPECT_NEAR(items[1]->x, 1280, 2);
    seconds(0.75);
    EXPECT_EQ(items[0]->x, -1280);
    EXPECT_EQ(items[1]->x, 0);
    EXPECT_EQ(story->txtTracklist->text, "TRACKS\nONWARD, RAID, SPAWNERS, DEEP DARK");

    // With two chapters to choose from, right goes 0 to 1 and then wraps to 0, and left wraps from
    // 0 back to 1.
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(story->curWeek, 1);
    EXPECT_EQ(story->startButtonLabbel->text, "Chapter 2");
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(story->curWeek, 0);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(story->curWeek, 1);

    // With chapter 2 unlocked the "COMING SOON..." row is listed, and the wrap is at index 2.
    StoryMenuState::weekUnlocked = {true, true, false};
    // The rows are built when the screen is created, so the changed unlock flags need a new menu.
    // Left from index 0 now lands on 2 instead of 1.
    open();
    EXPECT_EQ(story->menuItems->members.size(), 4u);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(story->curWeek, 2);
}

TEST_F(StoryMenuStateTest, LockedAndNotYetAvailableChaptersOnlyShowANotice) {
    StoryMenuState::weekUnlocked = {true, true, false};
    open();
    struct Case {
        int week;
        std::vector<bool> unlocked;
        const char* notice;
        // How many cancel sounds are expected. The case with none comes first, so its count cannot
        // include the sound of the other.
        size_t cancels;
    } cases[] = {
        {2, {true, true, false}, "Available in V2", 0},
        {1, {true, false, false}, "You haven't unlocked this Week.", 1},
    };
    for (const Case& c : cases) {
        // The flags and the chosen week are set on the open screen, because selectWeek() looks at
        // them at the moment of the call. This reaches both refusals without sliding the carousel.
        StoryMenuState::weekUnlocked = c.unlocked;
        story->curWeek = c.week;
        story->selectWeek();
        EXPECT_EQ(story->cantPlayText->text, c.notice);
        EXPECT_EQ(story->cantPlayText->alpha, 1);
        EXPECT_EQ(playing("assets/sounds/cancelMenu.ogg"), c.cancels) << c.notice;
        EXPECT_FALSE(story->selectedSomethin);
        // The notice starts at full alpha and has faded out within 1.6 seconds, which also clears
        // it before the next case sets it to 1 again.
        seconds(1.6);
        EXPECT_NEAR(story->cantPlayText->alpha, 0, 1e-9);
    }
}

TEST_F(StoryMenuStateTest, ThePeacefulBoxChoosesThePeacefulChartAndTheStartWaitsASecond) {
    firstCharts();
    // The second round starts from the play screen the first one ended on, and open() replaces it
    // with a new menu whose difficulty is back at 1. Ticking the box turns that into 0.
    for (bool peaceful : {false, true}) {
        open();
        if (peaceful) story->checkBox->onDown->fire();
        EXPECT_EQ(story->curDifficulty, peaceful ? 0 : 1);
        EXPECT_EQ(story->checkMark->visible, peaceful);
        tap(SDL_SCANCODE_RETURN);
        EXPECT_TRUE(story->selectedSomethin);
        EXPECT_EQ(game::PlayHandOver::game.storyPlaylist,
                  (std::vector<platform::String>{"Onward", "Raid", "Spawners", "Deep Dark"}));
        EXPECT_TRUE(game::PlayHandOver::game.isStoryMode);
        EXPECT_EQ(game::PlayHandOver::game.previousState, "story");
        // Further input waits: the box, the arrows and a second start.
        story->checkBox->onDown->fire();
        // A right key would make curWeek 1 if it were still taken, and a second firing of the box
        // would flip the difficulty; both values must stay as they were at the start.
        tap(SDL_SCANCODE_RIGHT);
        EXPECT_EQ(story->curWeek, 0);
        EXPECT_EQ(story->curDifficulty, peaceful ? 0 : 1);
        // Together with the few frames used by the taps, 0.9 seconds stays short of the one-second
        // wait, so the same menu must still be current.
        seconds(0.9);
        EXPECT_EQ(state<StoryMenuState>(), story) << "the switch waits a second";
        ASSERT_TRUE(until([&] { return state<game::PlayState>() != nullptr; }));
        ASSERT_TRUE(game::PlayHandOver::game.song);
        EXPECT_EQ(game::PlayHandOver::game.storyDifficulty, peaceful ? 0 : 1);
        EXPECT_EQ(game::PlayHandOver::game.storyWeek, 0);
    }
}

TEST_F(StoryMenuStateTest, TheOpeningVideosGraphicAndTheSplashAtlasAreMadeAheadAndTheCreateTakesThem) {
    // Onward opens with its cutscene in chapter play. The full-screen graphic of the video
    // sprite and the player's splash atlas are made on the preload's workers while the menu
    // waits; the play screen's create shows those very bitmaps instead of making its own.
    firstCharts();
    sharedAtlas("noteSkins/splashes/noteSplashes", "note splash 1", 0xFF40A040u);
    const platform::String splashId = game::Paths::image("noteSkins/splashes/noteSplashes", "shared");
    open();
    // Set before the start key, because the splash atlas is expected among the things that key
    // begins to load.
    game::SaveValue::set("splash", true);
    tap(SDL_SCANCODE_RETURN);
    const platform::BitmapData* fill = nullptr;
    const platform::BitmapData* atlas = nullptr;
    // Looks on each poll while the menu is current and keeps the last pointers seen. If the switch
    // came before the bitmaps were ready, they would stay null and the checks below would fail.
    ASSERT_TRUE(until(
        [&] {
            if (state<StoryMenuState>()) {
                fill = vexel::VxPreparedFills::peek(vexel::VxG::width, vexel::VxG::height,
                                                    game::StageScenery::VIDEO_FILL);
                atlas = platform::Assets::handedOver(splashId);
            }
            return state<game::PlayState>() != nullptr;
        },
        600));
    ASSERT_TRUE(fill);
    ASSERT_TRUE(atlas);
    // An empty slot after the switch shows that the play screen took the prepared bitmap out of
    // the store; the pointer comparison below shows where it went.
    EXPECT_EQ(
        vexel::VxPreparedFills::peek(vexel::VxG::width, vexel::VxG::height, game::StageScenery::VIDEO_FILL),
        nullptr);
    game::PlayState& play = *state<game::PlayState>();
    // Gives null for a missing sprite or graphic. As fill and atlas are known to be non-null by
    // now, such a sprite fails the comparison instead of crashing it.
    auto bitmapOf = [](const vexel::VxSprite* s) -> const platform::BitmapData* {
        return s && s->get_graphic() ? s->get_graphic()->bitmap.get() : nullptr;
    };
    const vexel::VxVideoSprite* video = nullptr;
    for (const auto& member : play.members)
        if (auto* v = dynamic_cast<vexel::VxVideoSprite*>(member.get())) video = v;
    ASSERT_TRUE(video) << "the opening cutscene plays";
    EXPECT_EQ(bitmapOf(video), fill);
    ASSERT_TRUE(play.judge().grpNoteSplashes);
    ASSERT_EQ(play.judge().grpNoteSplashes->members.size(), 1u);
    EXPECT_EQ(bitmapOf(play.judge().grpNoteSplashes->members[0].get()), atlas);
}

TEST_F(StoryMenuStateTest, AStartGoesThroughTheVideoCacheUntilItIsFilled) {
    firstCharts();
    // With the flag down, a start leads to the preloader in place of the play screen. The song is
    // already set by then, so the chart was read before the switch.
    game::MP4Preloader::videoPreloaded = false;
    open();
    tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(until([&] { return state<StoryMenuState>() == nullptr; }));
    EXPECT_TRUE(state<game::MP4Preloader>());
    EXPECT_TRUE(game::PlayHandOver::game.song);
}

TEST_F(StoryMenuStateTest, ABrokenFirstChartShowsTheNoticeAndStaysSelectable) {
    // Valid JSON, but "song" holds a number where a chart has an object, so the file is found and
    // the failure comes from reading it.
    const std::string bad = "{\"song\": 3}";
    file(*defaults, "assets/data/onward/onward.json", "TEXT", std::vector<uint8_t>(bad.begin(), bad.end()));
    open();
    tap(SDL_SCANCODE_RETURN);
    // The start is accepted first and locks the menu; the failed load then clears the flag again,
    // so the same screen can be used without reopening.
    EXPECT_TRUE(story->selectedSomethin);
    ASSERT_TRUE(until([&] { return !story->selectedSomethin; }));
    EXPECT_EQ(state<StoryMenuState>(), story);
    EXPECT_EQ(story->cantPlayText->text, "Onward: chart could not be read");

    // A missing chart is known at once: nothing starts.
    open();
    // Difficulty 0 asks for the peaceful chart, which this test has not registered. selectWeek()
    // is called directly and no frame runs, so the refusal must come from the call itself.
    story->curDifficulty = 0;
    story->selectWeek();
    EXPECT_FALSE(story->selectedSomethin);
    EXPECT_EQ(story->cantPlayText->text, "Onward: chart could not be read");
}

TEST_F(StoryMenuStateTest, TheScoreMovesHalfTheWayEachFrameAndEndsOnTheTarget) {
    open();
    // Halves are cut to whole numbers: from 75 to 100 the middle is 87.5, giving 87. Halving alone
    // would stay at 99, since 99.5 is cut to 99, so the last step has to land on the target.
    // Downwards, 1 gives 0.5 and so 0.
    for (auto [from, to, steps] : {std::tuple{0, 100, std::vector<int>{50, 75, 87, 93, 96, 98, 99, 100}},
                                   std::tuple{100, 0, std::vector<int>{50, 25, 12, 6, 3, 1, 0}}}) {
        story->lerpScore = from;
        story->intendedScore = to;
        std::vector<int> seen;
        for (size_t i = 0; i < steps.size(); ++i) {
            frames(1);
            seen.push_back(story->lerpScore);
        }
        EXPECT_EQ(seen, steps);
    }
}

TEST_F(StoryMenuStateTest, TheBackButtonLeavesOnceWithItsSound) {
    open();
    // The second firing comes before any frame has run, so the first must already have locked the
    // menu; otherwise the confirm sound would count twice.
    story->backButton->onDown->fire();
    story->backButton->onDown->fire();
    EXPECT_EQ(playing("assets/sounds/confirmMenu.ogg"), 1u);
    ASSERT_TRUE(until([&] { return state<game::MainMenuState>() != nullptr; }));
}

TEST_F(StoryMenuStateTest, BackLeavesWithTheCancelSound) {
    open();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // Sends the key press alone, without a release, and runs one frame, so the lock and the sound
    // can be checked while the menu is still current.
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    sdl(e);
    frames(1);
    EXPECT_TRUE(story->selectedSomethin);
    EXPECT_EQ(playing("assets/sounds/cancelMenu.ogg"), 1u);
    EXPECT_EQ(playing("assets/sounds/confirmMenu.ogg"), 0u);
    ASSERT_TRUE(until([&] { return state<game::MainMenuState>() != nullptr; }));
}

}  // namespace
