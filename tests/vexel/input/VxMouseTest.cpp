/*
 * Checks the mouse object itself: button states, positions, wheel, swipes, cursor display, focus
 * changes, recording and replacement. Input is queued through the test engine as window events,
 * and a step turns it into the state that polling reads, so most checks follow a step. Window
 * focus changes, cursor settings and playback take effect at once and are checked without one. A
 * button's release also produces a swipe, listed in VxG::swipes for that step, which the swipe
 * tests collect as it appears.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/Mouse.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "support/TempDir.h"
#include "vexel/VxCamera.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/input/mouse/GraphicCursor.h"
#include "vexel/input/mouse/VxMouse.h"

using namespace vexel;

TEST(VxMouse, ButtonsFollowTheStageEventsOfTheirOwn) {
    test::InputTestEngine engine;
    VxMouse& mouse = *VxG::mouse;
    // One row per button, with member function pointers so that the same press, hold and release
    // sequence runs on each.
    struct Case {
        Uint8 sdl;
        Bool (VxMouse::*justPressed)() const;
        Bool (VxMouse::*pressed)() const;
        Bool (VxMouse::*justReleased)() const;
    };
    const Case cases[] = {
        {SDL_BUTTON_LEFT, &VxMouse::get_justPressed, &VxMouse::get_pressed, &VxMouse::get_justReleased},
        {SDL_BUTTON_MIDDLE, &VxMouse::get_justPressedMiddle, &VxMouse::get_pressedMiddle,
         &VxMouse::get_justReleasedMiddle},
        {SDL_BUTTON_RIGHT, &VxMouse::get_justPressedRight, &VxMouse::get_pressedRight,
         &VxMouse::get_justReleasedRight},
    };
    for (const Case& c : cases) {
        engine.button(c.sdl, true);
        engine.step();
        EXPECT_TRUE((mouse.*c.justPressed)()) << int(c.sdl);
        // A second step with the button held turns "just pressed" into plain "pressed".
        engine.step();
        EXPECT_FALSE((mouse.*c.justPressed)()) << int(c.sdl);
        EXPECT_TRUE((mouse.*c.pressed)()) << int(c.sdl);
        engine.button(c.sdl, false);
        engine.step();
        EXPECT_TRUE((mouse.*c.justReleased)()) << int(c.sdl);
        engine.step();
        EXPECT_FALSE((mouse.*c.pressed)() || (mouse.*c.justReleased)()) << int(c.sdl);
    }
    // The extra button has no counterpart here and must not be taken for one of the three.
    engine.button(SDL_BUTTON_X1, true);
    engine.step();
    EXPECT_FALSE(mouse.get_pressed() || mouse.get_pressedMiddle() || mouse.get_pressedRight());

    // The IDs are negative, -1 to -3; 0 and other values find no button.
    EXPECT_EQ(VxMouseButton::getByID(-1), mouse.getButton(VxMouseButtonID::LEFT));
    EXPECT_EQ(VxMouseButton::getByID(-2), mouse.getButton(VxMouseButtonID::MIDDLE));
    EXPECT_EQ(VxMouseButton::getByID(-3), mouse.getButton(VxMouseButtonID::RIGHT));
    EXPECT_EQ(VxMouseButton::getByID(-4), nullptr);
    EXPECT_EQ(VxMouseButton::getByID(0), nullptr);
}

TEST(VxMouse, PositionInGameScreenAndWorldPixels) {
    test::InputTestEngine engine;
    VxMouse& mouse = *VxG::mouse;
    Ref<VxCamera> cam = VxG::get_camera();
    cam->scroll->set(1000, 500);
    cam->set_zoom(2);
    // At the zoom's centre the screen position is unchanged, and the world position adds the
    // scroll: 640 + 1000 = 1640 and 360 + 500 = 860.
    engine.moveMouse(640, 360);  // the centre stays the centre when zoomed
    engine.step();
    EXPECT_EQ(mouse.get_globalScreenX(), 640);
    EXPECT_EQ(mouse.screenX, 640);
    EXPECT_EQ(mouse.screenY, 360);
    EXPECT_EQ(mouse.x, 1640);
    EXPECT_EQ(mouse.y, 860);
    EXPECT_TRUE(mouse.get_justMoved());
    engine.step();
    EXPECT_FALSE(mouse.get_justMoved());
    // Moving the camera moves the world under a still mouse.
    cam->scroll->set(0, 0);
    engine.step();
    EXPECT_TRUE(mouse.get_justMoved());
    // At zoom 2 the distance from the centre is halved: 640 - 640 / 2 = 320 and 360 - 360 / 2 =
    // 180.
    engine.moveMouse(0, 0);
    engine.step();
    EXPECT_EQ(mouse.screenX, 320);
    EXPECT_EQ(mouse.screenY, 180);
    // The drawn cursor follows the mouse in the game sprite's coordinates.
    EXPECT_EQ(mouse.cursorContainer->get_x(), 0);
    engine.moveMouse(15, 25);
    engine.step();
    EXPECT_EQ(mouse.cursorContainer->get_x(), 15);
    EXPECT_EQ(mouse.cursorContainer->get_y(), 25);
}

TEST(VxMouse, WheelDeltaLastsOneUpdate) {
    test::InputTestEngine engine;
    VxMouse& mouse = *VxG::mouse;
    engine.wheel(2);
    engine.step();
    EXPECT_EQ(mouse.wheel, 2);
    engine.step();
    EXPECT_EQ(mouse.wheel, 0);
    // Two wheel events before one step: the later one replaces the earlier.
    engine.wheel(1);
    engine.wheel(3);
    engine.step();
    EXPECT_EQ(mouse.wheel, 3);  // the last delta, not the sum
}

TEST(VxMouse, DisabledMouseStillFollowsThePointer) {
    test::InputTestEngine engine;
    VxMouse& mouse = *VxG::mouse;
    // Disabling cuts off buttons and the wheel, while the position and the "just moved" test carry
    // on.
    mouse.enabled = false;
    engine.button(SDL_BUTTON_LEFT, true);
    engine.wheel(1);
    engine.moveMouse(30, 40);
    engine.step();
    EXPECT_FALSE(mouse.get_pressed());
    EXPECT_EQ(mouse.wheel, 0);
    EXPECT_EQ(mouse.x, 30);
    EXPECT_EQ(mouse.screenY, 40);
    EXPECT_TRUE(mouse.get_justMoved());
}

TEST(VxMouse, LeavingTheWindowReleasesRightAndMiddleOnly) {
    test::InputTestEngine engine;
    test::SwipeLog log;
    VxMouse& mouse = *VxG::mouse;
    engine.button(SDL_BUTTON_LEFT, true);
    engine.button(SDL_BUTTON_RIGHT, true);
    engine.button(SDL_BUTTON_MIDDLE, true);
    // Two steps take the buttons past "just pressed" into a plain hold before the pointer leaves.
    engine.step(2);
    engine.window(SDL_WINDOWEVENT_LEAVE);
    engine.step();
    EXPECT_TRUE(mouse.get_justReleasedRight());
    EXPECT_TRUE(mouse.get_justReleasedMiddle());
    // The left button stays down, so a left drag outlasts the pointer leaving the window. It
    // therefore adds no swipe either.
    EXPECT_TRUE(mouse.get_pressed());
    ASSERT_EQ(log.swipes.size(), 2u);
    // The swipes come in a fixed order, middle before right, whatever the order of the presses.
    EXPECT_EQ(log.swipes[0]->ID, VxMouseButtonID::MIDDLE);
    EXPECT_EQ(log.swipes[1]->ID, VxMouseButtonID::RIGHT);
}

TEST(VxMouse, ReleasesReportSwipes) {
    test::InputTestEngine engine;
    test::SwipeLog log;
    engine.moveMouse(10, 20);
    engine.button(SDL_BUTTON_LEFT, true);
    engine.step();  // the press is seen at ticks t0
    Int t0 = VxG::game->ticks;
    // From (10, 20) to (13, 24) is 3 across and 4 down, a distance of 5.
    engine.moveMouse(13, 24);
    // Four steps with the button held and one that sees the release make the five steps of the
    // duration checked below.
    engine.step(4);
    engine.button(SDL_BUTTON_LEFT, false);
    engine.step();
    ASSERT_EQ(log.swipes.size(), 1u);
    VxSwipe& s = *log.swipes[0];
    EXPECT_EQ(s.ID, VxMouseButtonID::LEFT);
    EXPECT_DOUBLE_EQ(s.get_distance(), 5);
    EXPECT_EQ(s.get_startTimeInTicks(), t0);
    EXPECT_DOUBLE_EQ(s.get_duration(), 5 * test::InputTestEngine::STEP_MS / 1000);
    EXPECT_EQ(s.startPosition.get(),
              VxG::mouse->getButton(VxMouseButtonID::LEFT)->justPressedPosition.get());  // shared
    // Read in the next step, the list is empty again.
    engine.step();
    // The game's list lasts one step, but the log keeps its own entry.
    EXPECT_TRUE(VxG::swipes.empty());
    EXPECT_EQ(log.swipes.size(), 1u);

    // Down and up before one update (a touchpad tap): the press is seen by that update and
    // the release by the next, whose swipe starts at the tap.
    log.swipes.clear();
    engine.moveMouse(30, 40);
    engine.button(SDL_BUTTON_RIGHT, true);
    engine.button(SDL_BUTTON_RIGHT, false);
    engine.step();
    EXPECT_TRUE(VxG::mouse->get_justPressedRight());
    EXPECT_TRUE(log.swipes.empty());
    engine.step();
    EXPECT_TRUE(VxG::mouse->get_justReleasedRight());
    ASSERT_EQ(log.swipes.size(), 1u);
    // The press was seen exactly one step before the release, so the swipe starts one step length
    // back.
    EXPECT_EQ(log.swipes[0]->get_startTimeInTicks(), VxG::game->ticks - Int(test::InputTestEngine::STEP_MS));
    EXPECT_EQ(log.swipes[0]->startPosition->x, 30);
}

// Button events between steps as the window delivers them, and what each step's polling
// sees: no click is lost however short it is.
TEST(VxMouse, ClicksShorterThanAFrameAreSeenByPolling) {
    // What polling reads after one step; the defaulted comparison lets whole sequences be compared
    // at once.
    struct Seen {
        Bool justPressed, pressed, justReleased;
        bool operator==(const Seen&) const = default;
    };
    // The four states a poll can meet. A fresh press also reads as pressed, while a fresh release
    // does not.
    constexpr Seen JUST_DOWN{true, true, false}, DOWN{false, true, false}, JUST_UP{false, false, true},
        UP{false, false, false};
    struct Case {
        const char* what;
        // Per frame, the button events before its step: 'd' down, 'u' up.
        std::vector<const char*> frames;
        // The state expected after each frame's step, one entry per frame. Its length sets how
        // many steps are run.
        std::vector<Seen> seen;
    };
    // A press and its release are never shown in the same step: the press comes first and the
    // release is put off to the next. Extra clicks within a frame merge, so "dudu" reads like
    // "du". In "udu" a held button is let go and pressed again, which reads as a new press with no
    // release shown in between.
    const Case cases[] = {
        {"down and up within one frame", {"du", "", ""}, {JUST_DOWN, JUST_UP, UP}},
        {"down and up across two frames", {"d", "u", ""}, {JUST_DOWN, JUST_UP, UP}},
        {"two clicks within one frame", {"dudu", "", ""}, {JUST_DOWN, JUST_UP, UP}},
        {"a click, then a click in the frame it is released",
         {"du", "du", "", ""},
         {JUST_DOWN, JUST_DOWN, JUST_UP, UP}},
        {"a click that ends held", {"dud", "", "u", ""}, {JUST_DOWN, DOWN, JUST_UP, UP}},
        {"a held button let go and pressed again",
         {"d", "", "udu", "", ""},
         {JUST_DOWN, DOWN, JUST_DOWN, JUST_UP, UP}},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so no button state carries over from the one before.
        test::InputTestEngine engine;
        std::vector<Seen> seen;
        for (size_t i = 0; i < c.seen.size(); ++i) {
            // Frames beyond the list count as having no events.
            for (const char* e = i < c.frames.size() ? c.frames[i] : ""; *e; ++e)
                engine.button(SDL_BUTTON_LEFT, *e == 'd');
            engine.step();
            const VxMouse& m = *VxG::mouse;
            seen.push_back({m.get_justPressed(), m.get_pressed(), m.get_justReleased()});
        }
        EXPECT_TRUE(seen == c.seen) << c.what;
    }
    // A reset (a state switch, the focus lost) still drops a click no step has seen.
    test::InputTestEngine engine;
    engine.button(SDL_BUTTON_LEFT, true);
    engine.button(SDL_BUTTON_LEFT, false);
    // The reset has to come before the step, while the click is still waiting to be seen.
    VxG::mouse->reset();
    engine.step();
    EXPECT_FALSE(VxG::mouse->get_pressed() || VxG::mouse->get_justReleased());
}

TEST(VxMouse, CursorVisibilityAndTheSystemCursor) {
    test::InputTestEngine engine;
    VxMouse& mouse = *VxG::mouse;
    platform::Sprite& container = *mouse.cursorContainer;
    // Once the game started, the drawn default cursor shows and the system one hides.
    EXPECT_TRUE(container.visible);
    ASSERT_TRUE(mouse.get_cursor());
    EXPECT_EQ(mouse.get_cursor()->bitmapData->get_width(), GraphicCursor::WIDTH);
    EXPECT_EQ(mouse.get_cursor()->get_parent(), &container);
    EXPECT_FALSE(platform::Mouse::get_visible());
    // The cursor's own sprites sit under the pointer, so they are kept from being mouse targets.
    EXPECT_FALSE(container.mouseChildren);

    // Hiding the mouse does not bring the system cursor back in place of the drawn one.
    mouse.set_visible(false);
    EXPECT_FALSE(container.visible);
    EXPECT_FALSE(platform::Mouse::get_visible());
    mouse.set_useSystemCursor(true);  // shown even while not visible
    EXPECT_TRUE(platform::Mouse::get_visible());
    // Hiding the mouse again while the system cursor is in use hides that one as well.
    mouse.set_visible(false);
    EXPECT_FALSE(platform::Mouse::get_visible());
    mouse.set_useSystemCursor(false);
    mouse.set_visible(true);
    EXPECT_TRUE(container.visible);
    EXPECT_FALSE(platform::Mouse::get_visible());

    // Custom images: a bitmap, an unknown asset id (empty), and back to the default.
    auto custom = makeRef<platform::BitmapData>(4, 4);
    // Scale 2, with the image shifted by (-1, -2) from the mouse position.
    mouse.load(custom, 2, -1, -2);
    EXPECT_EQ(mouse.get_cursor()->bitmapData.get(), custom.get());
    EXPECT_EQ(mouse.get_cursor()->get_scaleX(), 2);
    EXPECT_EQ(mouse.get_cursor()->get_x(), -1);
    // The new image replaces the default one instead of being stacked on it.
    EXPECT_EQ(container.get_numChildren(), 1);
    mouse.load(String("no:such/cursor.png"));
    EXPECT_EQ(mouse.get_cursor()->bitmapData, nullptr);
    // Ids name assets of the libraries only: a real image's file path is no asset.
    TempDir dir;
    // Written as a valid PNG, so the empty cursor below is not due to a broken image.
    std::vector<uint8_t> png = custom->encodePNG();
    auto file = dir.write("cursor.png", std::string(png.begin(), png.end()));
    mouse.load(file.string());
    EXPECT_EQ(mouse.get_cursor()->bitmapData, nullptr);
    // Unloading while the mouse is visible puts the default cursor back; while it is hidden, as
    // further down, no cursor is left at all.
    mouse.unload();
    EXPECT_EQ(mouse.get_cursor()->bitmapData->get_width(), GraphicCursor::WIDTH);
    mouse.set_visible(false);
    mouse.unload();
    EXPECT_EQ(mouse.get_cursor(), nullptr);
    EXPECT_EQ(container.get_numChildren(), 0);
}

TEST(VxMouse, FocusLossShowsTheSystemCursorAndFocusRestoresTheMouse) {
    test::InputTestEngine engine;
    VxMouse& mouse = *VxG::mouse;
    engine.button(SDL_BUTTON_LEFT, true);
    engine.step();
    // Takes effect as the event arrives, with no step between it and the checks. The earlier
    // visibility is remembered, so gaining focus can restore it.
    engine.window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(mouse.visible);
    EXPECT_FALSE(mouse.cursorContainer->visible);
    EXPECT_TRUE(platform::Mouse::get_visible());
    engine.window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(mouse.visible);
    EXPECT_TRUE(mouse.cursorContainer->visible);
    EXPECT_FALSE(platform::Mouse::get_visible());
    // The button was held when focus went, and its release might never arrive; without this it
    // would stay stuck down.
    EXPECT_EQ(mouse.getButton(VxMouseButtonID::LEFT)->current, VxInputState::RELEASED);
}

TEST(VxMouse, RecordOnlyChangesAndPlayThemBack) {
    test::InputTestEngine engine;
    VxMouse& mouse = *VxG::mouse;
    engine.moveMouse(5, 6);
    engine.button(SDL_BUTTON_LEFT, true);
    engine.step();
    // A record is returned only when something differs from the last one, so a second call without
    // new input gives nothing.
    auto first = mouse.record();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->x, 5);
    EXPECT_EQ(first->button, VxInputState::JUST_PRESSED);
    EXPECT_FALSE(mouse.record().has_value());

    Int ups = 0;
    engine.app.stage().addEventListener(platform::MouseEvent::MOUSE_UP, [&](platform::Event&) { ++ups; });
    // The fields are x, y, button state and wheel. They apply at once, without a step, and a
    // pressed state sends no mouse-up.
    mouse.playback({7, 8, VxInputState::PRESSED, 0});
    EXPECT_EQ(ups, 0);
    mouse.playback({9, 10, VxInputState::RELEASED, -1});
    EXPECT_EQ(ups, 1);  // the replayed release reaches the stage's listeners
    EXPECT_EQ(mouse.get_globalScreenX(), 9);
    EXPECT_EQ(mouse.y, 10);
    EXPECT_EQ(mouse.wheel, -1);
}

TEST(VxMouse, ReplacingTheMouseDestroysTheOldOne) {
    test::InputTestEngine engine;
    // This reference keeps the old mouse alive after the swap, so its emptied fields can be
    // checked.
    Ref<VxMouse> old = VxG::mouse;
    // The new mouse takes over the same cursor container, so destroying the old one must only let
    // go of it.
    auto replacement = makeRef<VxMouse>(old->cursorContainer);
    VxG::set_mouse(replacement);
    EXPECT_EQ(old->getButton(VxMouseButtonID::LEFT), nullptr);
    EXPECT_EQ(old->cursorContainer, nullptr);
    engine.button(SDL_BUTTON_LEFT, true);
    engine.step();
    EXPECT_TRUE(replacement->get_justPressed());
}

// A swipe nothing holds any more is taken up again by the next release, with its end point
// back in the pool; one still held is left as it is.
TEST(VxMouse, ReleasesTakeUpSwipesNothingHolds) {
    test::InputTestEngine engine;
    // Bare pointers, because a Ref kept here would hold each swipe and stop the next release from
    // taking it up.
    std::vector<VxSwipe*> seen;
    // Runs after each update, while the swipes of that step are still listed.
    VxG::signals->postUpdate.add([&seen] {
        for (const Ref<VxSwipe>& s : VxG::swipes) seen.push_back(s.get());
    });
    auto click = [&engine](Float x) {
        engine.moveMouse(x, 5);
        engine.button(SDL_BUTTON_LEFT, true);
        engine.step();
        engine.button(SDL_BUTTON_LEFT, false);
        engine.step();
        // One more step clears the game's list, the last thing holding the swipe, so the next
        // release can reuse it.
        engine.step();
    };
    click(10);
    click(20);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_DOUBLE_EQ(seen[1]->endPosition->x, 20);

    // With this reference the swipe is in use, so the third click must get another one and leave
    // this end point at 20.
    Ref<VxSwipe> held(seen[1]);
    click(30);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[2], held.get());
    EXPECT_DOUBLE_EQ(held->endPosition->x, 20);
    EXPECT_DOUBLE_EQ(seen[2]->endPosition->x, 30);
}
