#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/display/Stage.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Conductor.h"
#include "source/shell/Main.h"
#include "source/states/MusicBeatState.h"
#include "source/states/MusicBeatSubstate.h"
#include "support/SaveFields.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace game {
namespace {

using vexel::VxG;
namespace save = testing_support::save;

// A screen that writes down its hooks with the step they came at.
struct Beats : MusicBeatState {
    std::vector<Int> steps;
    std::vector<Int> beats;
    void stepHit() override {
        steps.push_back(curStep);
        MusicBeatState::stepHit();
    }
    void beatHit() override { beats.push_back(curStep); }
};

// A started engine with an empty save record and the song clock at 120 BPM, one game step
// per frame; the screen under test is current.
struct BeatEngine : vexel::test::VxTestEngine {
    BeatEngine() {
        Conductor::bpmChangeMap.clear();
        Conductor::changeBPM(120);
        Conductor::setPosition(0);
        MusicBeatState::currentColor = 0;
        PlayerSettings::reset();
        start();
        VxG::save->erase();
        step();
    }
    ~BeatEngine() {
        Conductor::bpmChangeMap.clear();
        Conductor::setPosition(0);
        PlayerSettings::reset();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) frame(1000.0 / 120);
    }
    template <class S>
    platform::Ref<S> enter(platform::Ref<S> screen) {
        VxG::switchState(screen);
        step();
        return screen;
    }
    void key(SDL_Scancode scancode, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scancode;
        app.handleSdlEvent(e);
    }
};

TEST(MusicBeatState, StepsAndBeatsFollowTheSongClock) {
    BeatEngine t;
    auto state = platform::makeRef<MusicBeatState>();
    auto sub = platform::makeRef<MusicBeatSubstate>();
    struct Case {
        const char* name;
        std::vector<BpmChange> map;
        Float stepCrochet;
        Float position;
        Int step;
        Int beat;
        Int subStep;
    };
    const Case cases[] = {
        {"plain", {}, 125, 1000, 8, 2, 8},
        {"within a step", {}, 125, 1124, 8, 2, 8},
        {"before the song", {}, 125, -250, -2, -1, -2},
        {"after a change", {{0, 0, 150}, {64, 8000, 150}}, 100, 9000, 74, 18, 74},
        // On a change's own time the state counts from it, the sub-state from the one before.
        {"on a change", {{0, 0, 120}, {10, 2000, 60}}, 125, 2000, 10, 2, 16},
        {"before every change", {{4, 500, 120}}, 125, 250, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conductor::bpmChangeMap = c.map;
        Conductor::stepCrochet = c.stepCrochet;
        Conductor::setPosition(c.position);
        state->updateCurStep();
        state->updateBeat();
        sub->updateCurStep();
        EXPECT_EQ(state->curStep, c.step);
        EXPECT_EQ(state->curBeat, c.beat);
        EXPECT_EQ(sub->curStep, c.subStep);
    }
}

TEST(MusicBeatState, HooksComeOnEveryNewStepAndEveryFourth) {
    BeatEngine t;
    auto screen = t.enter(platform::makeRef<Beats>());
    // Positions at which the next update runs, and the steps they give at 125 ms a step.
    for (Float position : {-250.0, -125.0, 0.0, 125.0, 250.0, 375.0, 500.0, 510.0, 875.0}) {
        Conductor::setPosition(position);
        t.step();
    }
    // Nothing for the negative steps or step 0; step 4 brings the beat; the jump from 4 to
    // 7 counts once.
    EXPECT_EQ(screen->steps, (std::vector<Int>{1, 2, 3, 4, 7}));
    EXPECT_EQ(screen->beats, std::vector<Int>{4});

    // A tempo change halves the step length from step 8 on.
    Conductor::bpmChangeMap = {{0, 0, 120}, {8, 1000, 240}};
    Conductor::stepCrochet = 62.5;
    for (Float position : {1000.0, 1062.5, 1125.0, 1187.5, 1250.0}) {
        Conductor::setPosition(position);
        t.step();
    }
    EXPECT_EQ(screen->steps, (std::vector<Int>{1, 2, 3, 4, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(screen->beats, (std::vector<Int>{4, 8, 12}));

    // A clock that stands still keeps its step and calls nothing.
    t.step(3);
    EXPECT_EQ(screen->steps.size(), 10u);
}

TEST(MusicBeatState, RainbowColoursChangeEverySeventhUpdate) {
    BeatEngine t;
    auto screen = t.enter(platform::makeRef<MusicBeatState>());
    t.step(20);
    EXPECT_EQ(MusicBeatState::currentColor, 0);
    EXPECT_GE(screen->skippedFrames, 20);

    save::setBool("fpsRain", true);
    t.step();
    EXPECT_EQ(MusicBeatState::currentColor, 1);  // at once after a long time off
    EXPECT_EQ(screen->skippedFrames, 0);
    t.step(6);
    EXPECT_EQ(MusicBeatState::currentColor, 1);
    t.step();
    EXPECT_EQ(MusicBeatState::currentColor, 2);
    // Round the seven colours and back to the first.
    MusicBeatState::currentColor = 7;
    t.step(7);
    EXPECT_EQ(MusicBeatState::currentColor, 1);
}

TEST(MusicBeatState, TheSavedCapSetsTheFrameRateAndNoCapBelowOneEverDoes) {
    BeatEngine t;
    auto main = platform::makeRef<Main>();
    platform::Stage& stage = t.app.stage();
    const Float start = stage.get_frameRate();
    ASSERT_GT(start, 0);

    // Missing, zero or negative: the rate stays, at create and on every update.
    const std::function<void()> caps[] = {
        [] { save::remove("fpsCap"); },
        [] { save::setInt("fpsCap", 0); },
        [] { save::setInt("fpsCap", -5); },
        [] { save::setFloat("fpsCap", 0.0); },
    };
    for (const auto& write : caps) {
        write();
        SCOPED_TRACE(save::text("fpsCap"));
        t.enter(platform::makeRef<MusicBeatState>());
        t.step(2);
        EXPECT_EQ(stage.get_frameRate(), start);
    }
    // Up to 290 is applied, above it is not.
    save::setInt("fpsCap", 200);
    t.step();
    EXPECT_EQ(stage.get_frameRate(), 200);
    save::setInt("fpsCap", 290);
    t.step();
    EXPECT_EQ(stage.get_frameRate(), 290);
    save::setInt("fpsCap", 295);
    t.step();
    EXPECT_EQ(stage.get_frameRate(), 290);
    save::setString("fpsCap", "fast");
    t.step();
    EXPECT_EQ(stage.get_frameRate(), 290);
}

TEST(MusicBeatState, TheBoundKeyTogglesFullScreenInAnyCase) {
    BeatEngine t;
    save::setString("fullScreenBind", "f11");
    t.enter(platform::makeRef<MusicBeatState>());
    EXPECT_FALSE(VxG::get_fullscreen());
    t.key(SDL_SCANCODE_F11, true);
    t.step(3);  // held: once
    EXPECT_TRUE(VxG::get_fullscreen());
    t.key(SDL_SCANCODE_F11, false);
    t.step();
    t.key(SDL_SCANCODE_F11, true);
    t.step();
    EXPECT_FALSE(VxG::get_fullscreen());
    t.key(SDL_SCANCODE_F11, false);

    // A bind that names no key never toggles, pressed or not.
    save::setString("fullScreenBind", "NOTAKEY");
    t.step(5);
    t.key(SDL_SCANCODE_A, true);
    t.step();
    t.key(SDL_SCANCODE_A, false);
    t.step();
    EXPECT_FALSE(VxG::get_fullscreen());
}

TEST(MusicBeatSubstate, TogglesFullScreenOnlyWhileItsParentIsFrozen) {
    BeatEngine t;
    save::setString("fullScreenBind", "F11");
    for (bool parentUpdates : {false, true}) {
        SCOPED_TRACE(parentUpdates);
        VxG::set_fullscreen(false);
        auto screen = t.enter(platform::makeRef<MusicBeatState>());
        screen->persistentUpdate = parentUpdates;
        auto sub = platform::makeRef<MusicBeatSubstate>();
        screen->openSubState(sub);
        t.step();
        t.key(SDL_SCANCODE_F11, true);
        t.step();
        t.key(SDL_SCANCODE_F11, false);
        t.step();
        // One press toggles once, whichever of the two handles it.
        EXPECT_TRUE(VxG::get_fullscreen());
    }
}

TEST(MusicBeatState, CallbacksRunOnceAtTheNextUpdateWithThoseTheyAdd) {
    BeatEngine t;
    auto screen = t.enter(platform::makeRef<MusicBeatState>());
    std::vector<int> order;
    screen->nextCallbacks->post([&] {
        order.push_back(1);
        screen->nextCallbacks->post([&] { order.push_back(3); });
    });
    screen->nextCallbacks->post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    t.step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(screen->nextCallbacks->size(), 0u);
    t.step();
    EXPECT_EQ(order.size(), 3u);
}

TEST(MusicBeatState, AnotherThreadPostsWhileTheScreenRunsAndNeverAfterItHasGone) {
    BeatEngine t;
    auto screen = t.enter(platform::makeRef<MusicBeatState>());
    std::shared_ptr<NextCallbacks> queue = screen->nextCallbacks;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> ran{0};
    std::atomic<bool> offThread{false};
    std::atomic<bool> done{false};
    constexpr int POSTS = 2000;
    std::thread worker([&] {
        for (int i = 0; i < POSTS; ++i)
            queue->post([&] {
                if (std::this_thread::get_id() != mainThread) offThread = true;
                ++ran;
            });
        done = true;
    });
    while (!done) t.step();
    worker.join();
    t.step();
    EXPECT_EQ(ran.load(), POSTS);
    EXPECT_FALSE(offThread.load());

    // Once the screen is gone the queue refuses posts and what waited is dropped.
    queue->post([&] { ++ran; });
    t.enter(platform::makeRef<MusicBeatState>());
    EXPECT_FALSE(queue->post([&] { ++ran; }));
    t.step(2);
    EXPECT_EQ(ran.load(), POSTS);
}

TEST(MusicBeatState, ControlsArePlayerOnes) {
    BeatEngine t;
    auto screen = platform::makeRef<MusicBeatState>();
    auto sub = platform::makeRef<MusicBeatSubstate>();
    EXPECT_EQ(screen->get_controls(), nullptr);
    PlayerSettings::init();
    ASSERT_NE(PlayerSettings::get_player1(), nullptr);
    EXPECT_EQ(screen->get_controls(), PlayerSettings::get_player1()->controls.get());
    EXPECT_EQ(sub->get_controls(), PlayerSettings::get_player1()->controls.get());
    EXPECT_TRUE(screen->getProperty<Int>("curStep").has_value());
}

}  // namespace
}  // namespace game
