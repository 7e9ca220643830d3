/*
 * Follows touches from platform events through VxTouchManager to their release, the swipe this
 * produces, and reuse from the pool. Events come in either as SDL finger events through the engine
 * or as touch events sent straight to the stage. They change the manager's list at once, while the
 * just-pressed and just-released answers are read after engine.step() has run an update. Touches
 * are looked up by touch point ID, which differs from the SDL finger ID.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/Stage.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/input/touch/VxTouchManager.h"

using namespace vexel;

namespace {
// Goes round the SDL finger handling, so the ID reaches the manager as given and fractional
// positions stay exact.
void touchEvent(platform::Stage& stage, const char* type, Int id, Float x, Float y) {
    platform::TouchEvent e(type);
    e.touchPointID = id;
    e.stageX = x;
    e.stageY = y;
    stage.dispatchEvent(e);
}
}  // namespace

TEST(VxTouch, ATapFromBeginToThePool) {
    test::InputTestEngine engine;
    test::SwipeLog log;
    VxTouchManager& touches = *VxG::touches;
    EXPECT_EQ(VxTouchManager::maxTouchPoints, 10);
    // Positions that SDL's float fractions of the window hold exactly.
    engine.finger(SDL_FINGERDOWN, 77, 100, 90);
    // SDL finger 77 gets touch point ID 0; IDs count from zero whatever number SDL uses.
    VxTouch* t = touches.getByID(0);
    ASSERT_NE(t, nullptr);
    engine.step();
    EXPECT_TRUE(t->get_justPressed());
    EXPECT_EQ(t->justPressedTimeInTicks, VxG::game->ticks);
    EXPECT_EQ(t->justPressedPosition->x, 100);
    EXPECT_EQ(t->screenY, 90);
    engine.finger(SDL_FINGERMOTION, 77, 235, 270);
    engine.step();
    EXPECT_TRUE(t->get_pressed());
    EXPECT_EQ(t->x, 235);
    engine.finger(SDL_FINGERUP, 77, 235, 270);
    engine.step();
    EXPECT_TRUE(t->get_justReleased());
    ASSERT_EQ(log.swipes.size(), 1u);
    EXPECT_EQ(log.swipes[0]->ID, 0);
    // From (100, 90) to (235, 270) is 135 across and 180 down, and the square root of 18225 +
    // 32400 is 225.
    EXPECT_DOUBLE_EQ(log.swipes[0]->get_distance(), 225);
    engine.step();
    EXPECT_TRUE(t->get_released());
    EXPECT_EQ(touches.list.size(), 1u);  // still listed for one more update
    engine.step();
    EXPECT_TRUE(touches.list.empty());
    EXPECT_EQ(touches.getByID(0), nullptr);

    // The next finger reuses the pooled touch.
    engine.finger(SDL_FINGERDOWN, 78, 1, 1);
    // Compares addresses: the same object comes back for a new finger, so a pointer kept after
    // release may later describe another touch.
    EXPECT_EQ(touches.getFirst(), t);
}

TEST(VxTouch, BeginAndEndBeforeOneUpdate) {
    test::InputTestEngine engine;
    test::SwipeLog log;
    platform::Stage& stage = engine.app.stage();
    touchEvent(stage, platform::TouchEvent::TOUCH_BEGIN, 3, 0, 0);
    touchEvent(stage, platform::TouchEvent::TOUCH_END, 3, 0, 0);
    // Both events arrive before this update, so the touch goes straight to just released, and the
    // swipe is still reported.
    engine.step();
    VxTouch* t = VxG::touches->getByID(3);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->get_justReleased());
    ASSERT_EQ(log.swipes.size(), 1u);
    EXPECT_EQ(log.swipes[0]->get_startTimeInTicks(), -1);  // a new touch was never pressed
}

TEST(VxTouch, EventsForUnknownFingersChangeNothing) {
    test::InputTestEngine engine;
    platform::Stage& stage = engine.app.stage();
    // Without an earlier begin for ID 5, neither a move nor an end may create a touch.
    touchEvent(stage, platform::TouchEvent::TOUCH_MOVE, 5, 1, 1);
    touchEvent(stage, platform::TouchEvent::TOUCH_END, 5, 1, 1);
    engine.step();
    EXPECT_TRUE(VxG::touches->list.empty());
    EXPECT_EQ(VxG::touches->getFirst(), nullptr);
    // A plain event of a touch type is no touch event.
    platform::Event plain(platform::TouchEvent::TOUCH_BEGIN);
    // The type string matches but the object is no platform::TouchEvent, so a listener that cast
    // on the type alone would read fields that do not exist.
    stage.dispatchEvent(plain);
    EXPECT_TRUE(VxG::touches->list.empty());
}

TEST(VxTouch, TwoFingersOldestFirstUpdatedNewestFirst) {
    test::InputTestEngine engine;
    test::SwipeLog log;
    VxTouchManager& touches = *VxG::touches;
    engine.finger(SDL_FINGERDOWN, 1, 10, 10);
    engine.finger(SDL_FINGERDOWN, 2, 20, 20);
    ASSERT_EQ(touches.list.size(), 2u);
    EXPECT_EQ(touches.getFirst()->get_touchPointID(), 0);
    EXPECT_EQ(touches.list[1]->get_touchPointID(), 1);
    engine.finger(SDL_FINGERUP, 1, 10, 10);
    engine.finger(SDL_FINGERUP, 2, 20, 20);
    engine.step();
    ASSERT_EQ(log.swipes.size(), 2u);
    EXPECT_EQ(log.swipes[0]->ID, 1);  // the newer touch reports first
    EXPECT_EQ(log.swipes[1]->ID, 0);

    std::vector<Ref<VxTouch>> stale = {makeRef<VxTouch>()};
    engine.finger(SDL_FINGERDOWN, 3, 0, 0);
    engine.step();
    // The list passed in is emptied before it is filled; otherwise the placeholder touch would
    // make the size 2.
    EXPECT_EQ(touches.justStarted(stale).size(), 1u);
    // Both earlier fingers were lifted, which freed ID 0 for finger 3.
    EXPECT_EQ(stale[0]->get_touchPointID(), 0);
    // The two lifted touches were just released in the previous update, and that state lasts one
    // update.
    EXPECT_TRUE(touches.justReleased().empty());
}

TEST(VxTouch, FocusLossForgetsTheFingers) {
    test::InputTestEngine engine;
    engine.finger(SDL_FINGERDOWN, 1, 10, 10);
    engine.step();
    engine.window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(VxG::touches->list.empty());
    EXPECT_EQ(VxG::touches->getByID(0), nullptr);
    engine.window(SDL_WINDOWEVENT_FOCUS_GAINED);
    // The finger was dropped with the focus, so a motion does not bring it back; that takes a new
    // finger down.
    engine.finger(SDL_FINGERMOTION, 1, 12, 12);
    EXPECT_EQ(VxG::touches->getByID(0), nullptr);
}

TEST(VxTouch, StagePositionsAreTruncatedIntoGamePixels) {
    test::InputTestEngine engine;
    touchEvent(engine.app.stage(), platform::TouchEvent::TOUCH_BEGIN, 0, 10.9, 5.5);
    VxTouch* t = VxG::touches->getByID(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->get_globalScreenX(), 10);
    EXPECT_EQ(t->get_globalScreenY(), 5);
    // The flash point starts at the truncated pixel, not at 10.9.
    EXPECT_EQ(t->flashPoint.x, 10);
}

TEST(VxTouch, DestroyedManagerIgnoresTouches) {
    test::InputTestEngine engine;
    engine.finger(SDL_FINGERDOWN, 1, 10, 10);
    VxG::touches->destroy();
    EXPECT_TRUE(VxG::touches->list.empty());
    // An up for a finger held before destroy and a down for a new one are both tried, as either
    // could reach the emptied manager.
    engine.finger(SDL_FINGERUP, 1, 10, 10);
    engine.finger(SDL_FINGERDOWN, 2, 10, 10);
    engine.step();
    EXPECT_TRUE(VxG::touches->list.empty());
}
