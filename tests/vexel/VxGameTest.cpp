/*
 * Drives the frame loop of VxGame with frames of chosen length and counts what comes out. A frame
 * adds its time to a capped accumulator, and as many fixed steps run as fit; the variable mode
 * runs one step per frame instead. Drawing goes on independently of the steps. State switches and
 * game resets are requests that a later frame carries out, so the tests compare the state or the
 * log before and after that frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxGame.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/VCRFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"

using namespace vexel;

namespace {
using Log = std::vector<std::string>;

// A state that counts its steps and draws and keeps the elapsed times it was given.
struct CountingState : VxState {
    Int steps = 0;
    Int draws = 0;
    std::vector<Float> elapsed;
    void update(Float e) override {
        ++steps;
        elapsed.push_back(e);
        VxState::update(e);
    }
    void draw() override {
        ++draws;
        VxState::draw();
    }
};

struct NamedState : VxState {
    // Not owned: the log has to outlive the state, since destroy() still writes to it.
    Log* log;
    std::string name;
    NamedState(Log* l, std::string n) : log(l), name(std::move(n)) {}
    void create() override { log->push_back(name + " create"); }
    void destroy() override {
        // Logged only while the state exists, so a destroy on a dead state adds no second line.
        if (exists) log->push_back(name + " destroy");
        VxState::destroy();
    }
};

// Listens to the stage for keys from create to destroy, as the play screen does.
struct ListeningState : NamedState {
    using NamedState::NamedState;
    Int keys = 0;
    void create() override {
        NamedState::create();
        // The last argument is the key by which destroy() takes the listener off again. The lambda
        // holds `this`, so a listener outliving its state would write through a dangling pointer.
        VxG::get_stage()->addEventListener(
            platform::KeyboardEvent::KEY_DOWN, [this](platform::Event&) { ++keys; }, 0, this);
    }
    void destroy() override {
        if (platform::Stage* stage = VxG::get_stage())
            stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN, this);
        NamedState::destroy();
    }
};

// Records the switch, reset and start signals. The lambdas hold the log by reference, so it must
// outlive them. Called before engine.start(), this also catches the game's startup.
void logSignals(Log& log) {
    auto& s = *VxG::signals;
    s.preStateSwitch.add([&] { log.push_back("preStateSwitch"); });
    s.postStateSwitch.add([&] { log.push_back("postStateSwitch"); });
    s.preStateCreate.add([&](VxState*) { log.push_back("preStateCreate"); });
    s.preGameReset.add([&] { log.push_back("preGameReset"); });
    s.postGameReset.add([&] { log.push_back("postGameReset"); });
    s.preGameStart.add([&] { log.push_back("preGameStart"); });
    s.postGameStart.add([&] { log.push_back("postGameStart"); });
}

// The cast is unchecked: call this only while the current state is a CountingState. The pointer is
// borrowed from the game.
CountingState* counting(VxGame& game) { return static_cast<CountingState*>(game.get_state().get()); }
}  // namespace

// The step is 1000 / update rate. The cap is two draw frames less 1 ms, but at least one step: at
// 30/120 two frames give only 15.67 ms, so the step of 33.33 ms is used. At 120/60 the cap is
// 32.33 ms, room for three steps of 8.33 ms.
TEST(VxGame, StepLengthAndTheAccumulatorCap) {
    struct Case {
        Int update, draw;
        Float stepMS, maxAccumulation;
        Float frameMS;
        Int maxStepsPerFrame;
    };
    const Case cases[] = {
        {60, 60, 1000.0 / 60, 2000.0 / 60 - 1, 1000, 1},
        {120, 120, 1000.0 / 120, 2000.0 / 120 - 1, 1000, 1},
        {120, 60, 1000.0 / 120, 2000.0 / 60 - 1, 1000, 3},
        {30, 120, 1000.0 / 30, 1000.0 / 30, 1000, 1},
    };
    for (const auto& c : cases) {
        test::VxTestEngine engine;
        auto& game = engine.start(vxStateClass<CountingState>(), c.update, c.draw);
        EXPECT_NEAR(game.get_stepMS(), c.stepMS, 1e-9) << c.update << "/" << c.draw;
        EXPECT_NEAR(game.get_maxAccumulation(), c.maxAccumulation, 1e-9) << c.update << "/" << c.draw;
        engine.frame(1);  // the first frame after create
        Int before = counting(game)->steps;
        engine.frame(c.frameMS);  // a long hitch: the rest is dropped
        EXPECT_EQ(counting(game)->steps - before, c.maxStepsPerFrame) << c.update << "/" << c.draw;
    }
}

TEST(VxGame, ASteadyFrameRateGivesTheStepRate) {
    {
        // 30 updates at 120 frames per second: one step about every fourth frame, never two
        // in one frame (the cap drops what a frame brings beyond one step).
        test::VxTestEngine engine;
        auto& game = engine.start(vxStateClass<CountingState>(), 30, 120);
        std::vector<Int> gaps;
        Int last = 0;
        for (Int frame = 1; frame <= 120; ++frame) {
            Int before = counting(game)->steps;
            engine.app.runFrames(1);
            Int now = counting(game)->steps;
            ASSERT_LE(now - before, 1);
            if (now > before) {
                if (last > 0) gaps.push_back(frame - last);
                last = frame;
            }
        }
        // Four frames of 8.33 ms make one step of 33.33 ms; a sum that falls just short through
        // rounding waits for a fifth.
        for (Int g : gaps) EXPECT_TRUE(g == 4 || g == 5) << g;
        EXPECT_EQ(counting(game)->draws, 120);
        for (Float e : counting(game)->elapsed) EXPECT_DOUBLE_EQ(e, 1.0 / 30);
    }
    {
        test::VxTestEngine engine;
        auto& game = engine.start(vxStateClass<CountingState>(), 120, 120);
        engine.app.runFrames(240);
        // Equal rates give about one step a frame; the tolerance of one allows for what the
        // accumulator still holds at either end.
        EXPECT_NEAR(counting(game)->steps, 240, 1);
    }
}

TEST(VxGame, VariableTimeStepIsCappedAndScaled) {
    test::VxTestEngine engine;
    auto& game = engine.start(vxStateClass<CountingState>());
    VxG::fixedTimestep = false;
    engine.frame(500);
    EXPECT_DOUBLE_EQ(counting(game)->elapsed.back(), 0.1);
    VxG::timeScale = 0.5;
    // The cap comes before the scale: 0.5 s is cut to 0.1 and then halved to 0.05. Scaling first
    // would give 0.25, cut to 0.1.
    engine.frame(500);
    EXPECT_DOUBLE_EQ(counting(game)->elapsed.back(), 0.05);
    engine.frame(20);
    EXPECT_DOUBLE_EQ(counting(game)->elapsed.back(), 0.01);
    EXPECT_EQ(counting(game)->steps, 3);  // exactly one step per frame
}

TEST(VxGame, FocusLossWithAutoPauseStopsTheLoopButNotTheClock) {
    test::VxTestEngine engine;
    auto& game = engine.start(vxStateClass<CountingState>());
    engine.frame(9);
    engine.app.stage().dispatch(platform::Event::DEACTIVATE);
    EXPECT_EQ(engine.app.stage().get_frameRate(), 10);
    Int steps = counting(game)->steps, draws = counting(game)->draws;
    for (int i = 0; i < 50; ++i) engine.frame(100);  // five seconds away
    EXPECT_EQ(counting(game)->steps, steps);
    EXPECT_EQ(counting(game)->draws, draws);
    engine.app.stage().dispatch(platform::Event::ACTIVATE);
    EXPECT_EQ(engine.app.stage().get_frameRate(), 120);
    // The clock ran on during the pause; had the loop not followed it, this frame would see about
    // 5009 ms instead of 9.
    engine.frame(9);
    EXPECT_DOUBLE_EQ(game.get_elapsedMS(), 9);  // only the time since the last frame
    EXPECT_EQ(counting(game)->steps, steps + 1);

    // Without autoPause nothing stops.
    VxG::autoPause = false;
    engine.app.stage().dispatch(platform::Event::DEACTIVATE);
    engine.frame(9);
    EXPECT_EQ(counting(game)->steps, steps + 2);
}

TEST(VxGame, PausedLoopRunsOnlyRequestedStepsAndPendingSwitches) {
    test::VxTestEngine engine;
    auto& game = engine.start(vxStateClass<CountingState>());
    engine.frame(9);
    VxG::vcr->paused = true;
    Int steps = counting(game)->steps;
    engine.frame(9);
    EXPECT_EQ(counting(game)->steps, steps);
    // A request buys a single step and is cleared by the frame that uses it.
    VxG::vcr->stepRequested = true;
    engine.frame(9);
    EXPECT_EQ(counting(game)->steps, steps + 1);
    EXPECT_FALSE(VxG::vcr->stepRequested);

    auto next = makeRef<CountingState>();
    // A pending switch gets through the pause: the next frame swaps the states and gives the new
    // one a single step.
    VxG::switchState(next);
    engine.frame(9);
    EXPECT_EQ(game.get_state(), next);
    EXPECT_EQ(next->steps, 1);
    engine.frame(9);
    EXPECT_EQ(next->steps, 1);  // paused again once the switch is done
}

TEST(VxGame, AnInactiveStateHoldsTheStepAndAHiddenOneTheDraw) {
    test::VxTestEngine engine;
    auto& game = engine.start(vxStateClass<CountingState>());
    Int preUpdates = 0, preDraws = 0;
    VxG::signals->preUpdate.add([&] { ++preUpdates; });
    VxG::signals->preDraw.add([&] { ++preDraws; });
    auto* first = counting(game);
    first->active = false;
    // The request alone doesn't replace the state. The switch belongs to the step, which an
    // inactive state holds back.
    VxG::switchState(makeRef<CountingState>());
    engine.frame(9);
    EXPECT_EQ(preUpdates, 0);
    EXPECT_EQ(game.get_state().get(), first);  // the switch waits
    EXPECT_EQ(preDraws, 1);                    // drawing goes on
    first->active = true;
    engine.frame(9);
    EXPECT_NE(game.get_state().get(), first);

    counting(game)->visible = false;
    auto& canvas = *VxG::get_camera()->canvas->get_graphics();
    engine.frame(9);
    size_t commands = canvas.commands().size();
    engine.frame(9);
    // One draw came from the held frame and one from the frame that switched; the two hidden
    // frames add none.
    EXPECT_EQ(preDraws, 2);
    EXPECT_EQ(canvas.commands().size(), commands);  // the cameras were not cleared either
}

TEST(VxGame, StateSwitchAndGameResetRunInTheirOrder) {
    test::VxTestEngine engine;
    Log log;
    logSignals(log);
    auto& game = engine.start([&] { return Ref<VxState>(makeRef<NamedState>(&log, "first")); });
    // The first state is created before the first frame, between the game-start signals.
    EXPECT_EQ(log, (Log{"preGameReset", "postGameReset", "preStateSwitch", "preGameStart", "preStateCreate",
                        "first create", "postGameStart", "postStateSwitch"}));
    log.clear();
    VxG::switchState(makeRef<NamedState>(&log, "second"));
    // Asking for a switch does nothing yet; the next frame destroys the old state before it
    // creates the new one.
    EXPECT_TRUE(log.empty());
    engine.frame(9);
    EXPECT_EQ(log,
              (Log{"preStateSwitch", "first destroy", "preStateCreate", "second create", "postStateSwitch"}));

    log.clear();
    VxG::timeScale = 3;
    VxG::resetGame();
    engine.frame(9);
    // A reset calls the factory given to start() again, hence a new "first". The start signals
    // surround the creation here, which a plain switch leaves out, and the listeners themselves
    // survive the reset.
    EXPECT_EQ(log, (Log{"preGameReset", "postGameReset", "preStateSwitch", "second destroy", "preGameStart",
                        "preStateCreate", "first create", "postGameStart", "postStateSwitch"}));
    EXPECT_EQ(VxG::timeScale, 1.0);
    log.clear();
    engine.frame(9);
    EXPECT_TRUE(log.empty());  // one reset per request

    // A state that refuses to be left drops the request.
    struct Stubborn : VxState {
        Bool switchTo(VxState*) override { return false; }
    };
    VxG::switchState(makeRef<Stubborn>());
    engine.frame(9);
    auto refused = makeRef<VxState>();
    VxG::switchState(refused);
    EXPECT_NE(game.get_requestedState(), refused);
    VxG::switchState(nullptr);  // refused with a trace line
    EXPECT_NE(game.get_requestedState(), nullptr);
}

TEST(VxGame, TheTestEngineTakesTheLastGameDownBeforeStartingAnother) {
    // The log and the state references are declared before the engine and so outlast it, as locals
    // are destroyed in reverse order.
    Log log;
    Ref<ListeningState> first, second;  // kept, so a listener left behind stays callable
    test::VxTestEngine engine;
    engine.start([&] { return Ref<VxState>(first = makeRef<ListeningState>(&log, "first")); });
    engine.frame(9);
    // Left with a switch asked for and not made yet (a screen stopped at its end request).
    VxG::switchState(makeRef<NamedState>(&log, "asked"));
    engine.start([&] { return Ref<VxState>(second = makeRef<ListeningState>(&log, "second")); });
    engine.frame(9);
    // The state asked for last is not created at all, and the first is destroyed before the second
    // is created.
    EXPECT_EQ(log, (Log{"first create", "first destroy", "second create"}));
    platform::KeyboardEvent key(platform::KeyboardEvent::KEY_DOWN);
    engine.app.stage().dispatchEvent(key);
    EXPECT_EQ(first->keys, 0);
    EXPECT_EQ(second->keys, 1);
    engine.stop();
    EXPECT_EQ(log.back(), "second destroy");
    engine.app.stage().dispatchEvent(key);
    EXPECT_EQ(second->keys, 1);
}

TEST(VxGame, FrameRatesAndAStoppedUpdateRate) {
    test::VxTestEngine engine;
    auto& game = engine.start(vxStateClass<CountingState>(), 60, 60);
    // The setting keeps the sign while the step length drops it. The draw rate differs: its setter
    // returns what it was given but stores 60.
    VxG::set_updateFramerate(-60);
    EXPECT_EQ(VxG::updateFramerate, -60);
    EXPECT_NEAR(game.get_stepMS(), 1000.0 / 60, 1e-9);
    EXPECT_EQ(VxG::set_drawFramerate(-60), -60);
    EXPECT_EQ(VxG::drawFramerate, 60);
    EXPECT_EQ(engine.app.stage().get_frameRate(), 60);

    // A rate of 0: no step runs, frames still draw.
    VxG::set_updateFramerate(0);
    engine.frame(17);
    Int steps = counting(game)->steps, draws = counting(game)->draws;
    // These frames bring 600 * 17 = 10200 ms, worth 612 steps at 60 per second. The bound of 2
    // below shows that this time isn't made up once the rate returns.
    for (int i = 0; i < 600; ++i) engine.frame(17);
    EXPECT_EQ(counting(game)->steps, steps);
    EXPECT_EQ(counting(game)->draws, draws + 600);
    // Back to 60: steps resume at once and stay within the cap.
    VxG::set_updateFramerate(60);
    engine.frame(17);
    EXPECT_LE(counting(game)->steps - steps, 2);
    EXPECT_GE(counting(game)->steps - steps, 1);
}

TEST(VxGame, CreateWaitsForTheStage) {
    test::VxTestEngine engine;
    auto game = makeRef<VxGame>(640, 480);
    platform::Event e(platform::Event::ADDED_TO_STAGE);
    // Called by hand while the game is off the stage, create() makes no state; adding the game to
    // the stage does.
    game->create(e);
    EXPECT_EQ(game->get_state(), nullptr);
    EXPECT_EQ(VxG::width, 640);
    engine.app.stage().addChild(game);
    ASSERT_NE(game->get_state(), nullptr);
    EXPECT_EQ(VxG::get_camera()->width, 640);
    engine.app.stage().removeChild(game.get());
}

TEST(VxGame, ResizeReachesScaleModeStateCamerasAndSignal) {
    test::VxTestEngine engine;
    engine.start();
    std::vector<Int> sizes;
    VxG::signals->gameResized.add([&](Int w, Int h) {
        sizes.push_back(w);
        sizes.push_back(h);
    });
    engine.app.stage().resize(1920, 1200);
    EXPECT_EQ(sizes, (std::vector<Int>{1920, 1200}));
    // The game is 1280 by 720: the width allows 1.5, the height 1.67, and the smaller wins. The
    // picture is then 1080 high, and half of the 120 left over goes above it.
    EXPECT_DOUBLE_EQ(VxG::scaleMode->scale->x, 1.5);
    EXPECT_DOUBLE_EQ(engine.game->get_y(), 60);
    EXPECT_EQ(VxG::width, 1280);  // the logical size stays
}
