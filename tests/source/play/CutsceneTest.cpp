/*
 * Checks the cutscene handler without a player around it, and two small helpers. The handler tests
 * step a play screen that is both the current state and PlayState::instance; a step takes the keys
 * first and then the state, so a key set before it acts within it. MultiCallback is driven by
 * plain calls, and AttachedSprite by updates with a given time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "source/play/AttachedSprite.h"
#include "source/play/CutsceneHandler.h"
#include "source/play/PlayState.h"
#include "source/shell/MultiCallback.h"
#include "vexel/VxG.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

using namespace game;

namespace {

// A play screen as the current state, stepped one game step at a time.
class CutsceneTest : public ::testing::Test {
protected:
    vexel::test::InputTestEngine engine;
    Ref<PlayState> screen;
    void SetUp() override {
        engine.start([this] {
            screen = platform::makeRef<PlayState>();
            PlayState::instance = screen.get();
            return Ref<vexel::VxState>(screen);
        });
        engine.step();
    }
    void TearDown() override { PlayState::instance = nullptr; }
    // A step of 1/120 s: the keys, then the state (and so the handler).
    void step(int n = 1) { engine.step(n); }
    Float stepSeconds() const { return 1.0 / 120; }
};

}  // namespace

TEST_F(CutsceneTest, EventsRunInTimeOrderAndTheEndComesFirstAtItsTime) {
    std::vector<std::string> log;
    Ref<CutsceneHandler> c = CutsceneHandler::create();
    c->endTime = 0.15;
    c->finishCallback = [&] { log.push_back("end"); };
    c->onStart = [&] { log.push_back("start"); };
    c->timer(0.1, [&] { log.push_back("0.1"); });
    // Added after the 0.1 event but due before it; the clock starts at 0.05, so this lies just
    // past the start.
    c->timer(0.05 + 0.0001, [&] { log.push_back("0.05"); });
    // Due exactly at endTime: the end callback runs first, yet this event still runs after it and
    // is not lost.
    c->timer(0.15, [&] { log.push_back("0.15"); });
    EXPECT_EQ(c->cutsceneTime, 0.05);
    // Forty steps are a third of a second, well over the 0.1 s between the clock's start and its
    // end, and the bound stops a handler that never ends.
    for (int i = 0; i < 40 && !c->get_ended(); ++i) step();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "0.05", "0.1", "end", "0.15"}));
    EXPECT_FALSE(c->exists);
    EXPECT_EQ(screen->members.end(), std::find(screen->members.begin(), screen->members.end(), c));

    // The focus-lost signal no longer reaches it.
    vexel::VxG::signals->focusLost.dispatch();
    EXPECT_FALSE(c->paused);
}

TEST_F(CutsceneTest, EnterSkipsEverythingOnceAndSpacePauses) {
    std::vector<std::string> log;
    int ends = 0;
    Ref<CutsceneHandler> c = CutsceneHandler::create();
    c->endTime = 10;
    c->finishCallback = [&] { ++ends; };
    c->onPause = [&] { log.push_back("pause"); };
    c->onResume = [&] { log.push_back("resume"); };
    // Added out of order on purpose, as the skip must still run the event at 2 before the one at
    // 5.
    c->timer(5, [&] { log.push_back("5"); });
    c->timer(2, [&] { log.push_back("2"); });
    step(3);
    engine.key(SDL_SCANCODE_SPACE, true);
    step();
    // Read after the step that pauses, so the five steps that follow must leave exactly this
    // value.
    const Float held = c->cutsceneTime;
    engine.key(SDL_SCANCODE_SPACE, false);
    step(5);
    EXPECT_EQ(c->cutsceneTime, held);
    engine.key(SDL_SCANCODE_SPACE, true);
    step();
    engine.key(SDL_SCANCODE_SPACE, false);
    step();
    EXPECT_GT(c->cutsceneTime, held);

    // The clock is still far from 2 s, so both events in the log can only come from the skip, and
    // the end follows once.
    engine.key(SDL_SCANCODE_RETURN, true);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume", "2", "5"}));
    EXPECT_EQ(ends, 1);
    c->endCutscene();
    EXPECT_EQ(ends, 1);

    // Focus loss pauses a running cutscene.
    Ref<CutsceneHandler> d = CutsceneHandler::create();
    d->endTime = 10;
    d->finishCallback = [] {};
    vexel::VxG::signals->focusLost.dispatch();
    EXPECT_TRUE(d->paused);
    // Ending the handler also takes it off the focus signal, so it does not outlast this test as a
    // listener.
    d->endCutscene();
}

TEST(MultiCallback, FiresOnceWhenTheLastSubCallbackIsCalled) {
    std::vector<std::string> lines;
    // The sink writes to a local vector by reference, so the previous one has to be put back
    // before the test returns.
    platform::TraceSink previous =
        platform::setTraceSink([&](const platform::TraceLine& t) { lines.push_back(t.message); });
    int main = 0;
    auto m = platform::makeRef<MultiCallback>([&] { ++main; }, String("L"));
    auto a = m->add("a");
    auto b = m->add("b");
    // Called in the reverse of the order they were added: the ids keep the order of adding, while
    // getFired lists the order of calling.
    b();
    EXPECT_EQ(main, 0);
    a();
    EXPECT_EQ(main, 1);
    a();
    EXPECT_EQ(main, 1);
    EXPECT_EQ(m->getFired(), (std::vector<String>{"1:b", "0:a"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"L: fired 1:b, 1 remaining", "L: fired 0:a, 0 remaining",
                                               "L: all callbacks fired", "L: already fired 0:a"}));
    platform::setTraceSink(previous);

    // With no main callback and no names, firing the last one must still work, and the id falls
    // back to "untitled".
    auto quiet = platform::makeRef<MultiCallback>(nullptr);
    quiet->add()();
    EXPECT_EQ(quiet->getFired(), (std::vector<String>{"0:untitled"}));
}

TEST(AttachedSprite, FollowsItsTrackedSpriteAfterItsOwnUpdate) {
    vexel::test::VxTestEngine engine;
    engine.start();
    auto target = platform::makeRef<vexel::VxSprite>(100, 50);
    target->set_alpha(0.3);
    target->set_angle(30);
    auto a = platform::makeRef<AttachedSprite>();
    a->setPosition(5, 5);
    a->update(0.1);
    EXPECT_EQ(a->x, 5);  // nothing tracked: a plain sprite

    a->sprTracker = target;
    a->xAdd = 10;
    a->alphaAdd = -0.5;
    a->angleAdd = 5;
    // At this speed the sprite's own update moves it 100 pixels, but x ends at 100 + 10 because
    // the tracked position is applied afterwards.
    a->velocity->set(1000, 0);
    a->update(0.1);
    EXPECT_EQ(a->x, 110);
    // 0.3 - 0.5 would be below zero, so the alpha stops at 0.
    EXPECT_EQ(a->alpha, 0);
    EXPECT_EQ(a->angle, 35);
    target->set_visible(false);
    a->update(0.1);
    // Hiding the target has no effect until copyVisible is set.
    EXPECT_TRUE(a->visible);
    a->copyVisible = true;
    a->update(0.1);
    EXPECT_FALSE(a->visible);

    // Script-given names that could leave the asset folders load nothing.
    auto hostile = platform::makeRef<AttachedSprite>(String("../../etc/passwd"));
    EXPECT_FALSE(hostile->get_graphic());
}
