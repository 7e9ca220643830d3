/*
 * Hands hand-built SDL events straight to an application without a window and checks the events
 * its stage sends out. Listeners note down the type, position and id or delta of what arrives, and
 * each test compares those notes with what it expects. The application and its stage are made anew
 * in each test, but the touch mode and the cursor state are static and outlive it, so tests that
 * change them put them back.
 */
#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Mouse.h"
#include "platform/app/Multitouch.h"

using namespace platform;

namespace {

// The size matters to the touch test: finger positions are fractions of it.
Application::Config headless() {
    Application::Config config;
    config.headless = true;
    config.window.width = 800;
    config.window.height = 600;
    return config;
}

// Records every stage event of the given types as "type" or "type:detail".
struct Recorder {
    std::vector<std::string> seen;
    // These three grow together, one entry for each mouse or touch event. Other events, such as a
    // change of focus, add to the list of types alone, so an index there need not fit here.
    std::vector<Float> xs, ys;
    // Holds the delta of a mouse event or the point id of a touch event.
    std::vector<Int> ids;

    // The listeners keep a pointer to this object and are not removed again, so it must stay in
    // place, neither copied nor moved, for as long as the stage sends events.
    Recorder(Stage& stage, std::initializer_list<const char*> types) {
        for (const char* type : types) {
            stage.addEventListener(type, [this](Event& e) {
                seen.push_back(e.type);
                if (auto* m = dynamic_cast<MouseEvent*>(&e)) {
                    xs.push_back(m->stageX);
                    ys.push_back(m->stageY);
                    ids.push_back(m->delta);
                } else if (auto* t = dynamic_cast<TouchEvent*>(&e)) {
                    xs.push_back(t->stageX);
                    ys.push_back(t->stageY);
                    ids.push_back(t->touchPointID);
                }
            });
        }
    }
};

SDL_Event button(Uint32 type, Uint8 which, Sint32 x, Sint32 y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event wheel(Sint32 y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = direction;
    return e;
}

// Position runs from 0 to 1 across the window. The touch device is the same for all fingers, so
// only the finger id tells them apart.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

}  // namespace

TEST(ApplicationInput, MouseButtonsBecomeTheirStageEvents) {
    Application app(headless());
    Recorder r(app.stage(), {"mouseDown", "mouseUp", "middleMouseDown", "middleMouseUp", "rightMouseDown",
                             "rightMouseUp"});
    const std::pair<Uint8, const char*> buttons[] = {{SDL_BUTTON_LEFT, "mouse"},
                                                     {SDL_BUTTON_MIDDLE, "middleMouse"},
                                                     {SDL_BUTTON_RIGHT, "rightMouse"},
                                                     {SDL_BUTTON_X1, nullptr},
                                                     {SDL_BUTTON_X2, nullptr}};
    std::vector<std::string> expected;
    for (auto [b, name] : buttons) {
        app.handleSdlEvent(button(SDL_MOUSEBUTTONDOWN, b, 10, 20));
        app.handleSdlEvent(button(SDL_MOUSEBUTTONUP, b, 11, 21));
        // The skip comes after both events were sent: the extra buttons do reach the application,
        // and an event recorded for them would break the comparison below.
        if (!name) continue;
        expected.push_back(std::string(name) + "Down");
        expected.push_back(std::string(name) + "Up");
    }
    EXPECT_EQ(r.seen, expected);
    // Releases are sent one pixel away from their presses, so 11 and 21 show that a release moves
    // the stored position too.
    EXPECT_EQ(app.stage().mouseX, 11);
    EXPECT_EQ(app.stage().mouseY, 21);
}

TEST(ApplicationInput, WheelDeltaPointsAwayFromTheUserAndSidewaysTurnsAreDropped) {
    Application app(headless());
    Recorder r(app.stage(), {"mouseWheel"});
    app.handleSdlEvent(wheel(2));
    app.handleSdlEvent(wheel(-1));
    app.handleSdlEvent(wheel(3, SDL_MOUSEWHEEL_FLIPPED));
    app.handleSdlEvent(wheel(0));
    // The flipped turn of 3 arrives as -3, since SDL reports that direction with its sign
    // reversed. The turn of 0 is a purely sideways one and leaves no entry.
    EXPECT_EQ(r.ids, (std::vector<Int>{2, -1, -3}));
}

TEST(ApplicationInput, WindowEventsGiveLeaveAndFocus) {
    Application app(headless());
    Recorder r(app.stage(), {"mouseLeave", "activate", "deactivate"});
    // Focus is lost before it is gained, so the stage must end up focused.
    for (Uint8 ev : {SDL_WINDOWEVENT_LEAVE, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = ev;
        app.handleSdlEvent(e);
    }
    EXPECT_EQ(r.seen, (std::vector<std::string>{"mouseLeave", "deactivate", "activate"}));
    EXPECT_TRUE(app.stage().focused);
}

TEST(ApplicationInput, FingersGetTheSmallestFreeIdAndStagePositions) {
    Application app(headless());
    Recorder r(app.stage(), {"touchBegin", "touchMove", "touchEnd"});
    const SDL_FingerID big = 0x7FFFFFFF00000001LL;  // would collide with 1 if truncated
    app.handleSdlEvent(finger(SDL_FINGERDOWN, big, 0.5f, 0.25f));
    app.handleSdlEvent(finger(SDL_FINGERDOWN, 1, 0.0f, 1.0f));
    app.handleSdlEvent(finger(SDL_FINGERMOTION, big, 0.75f, 0.5f));
    app.handleSdlEvent(finger(SDL_FINGERUP, big, 0.75f, 0.5f));
    app.handleSdlEvent(finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));     // reuses the freed 0
    app.handleSdlEvent(finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f));  // never went down: dropped
    app.handleSdlEvent(finger(SDL_FINGERUP, 99, 0.1f, 0.1f));

    EXPECT_EQ(r.seen,
              (std::vector<std::string>{"touchBegin", "touchBegin", "touchMove", "touchEnd", "touchBegin"}));
    // The first finger holds 0 through its move and end, the second gets 1, and the last takes 0
    // again. The ids are small numbers of the application's own, independent of SDL's.
    EXPECT_EQ(r.ids, (std::vector<Int>{0, 1, 0, 0, 0}));
    // Fractions times the 800 x 600 window: 0.5 x 800 = 400 and 0.25 x 600 = 150. The move to 0.75
    // and 0.5 gives 600 and 300.
    EXPECT_DOUBLE_EQ(r.xs[0], 400);
    EXPECT_DOUBLE_EQ(r.ys[0], 150);
    EXPECT_DOUBLE_EQ(r.xs[1], 0);
    EXPECT_DOUBLE_EQ(r.ys[1], 600);
    EXPECT_DOUBLE_EQ(r.xs[2], 600);
    EXPECT_DOUBLE_EQ(r.ys[2], 300);
}

TEST(ApplicationInput, TouchStopsAtTheMostFingersAndWithTouchInputOff) {
    Application app(headless());
    Recorder r(app.stage(), {"touchBegin"});
    // Two fingers more than the limit go down, and those two must not begin a touch.
    for (int i = 0; i < Multitouch::maxTouchPoints + 2; ++i)
        app.handleSdlEvent(finger(SDL_FINGERDOWN, i, 0, 0));
    EXPECT_EQ(r.seen.size(), size_t(Multitouch::maxTouchPoints));

    // The mode is static and shared with other tests, so it is set back before the check, whose
    // failure could then not leave touch switched off.
    Multitouch::inputMode = Multitouch::NONE;
    app.handleSdlEvent(finger(SDL_FINGERUP, 0, 0, 0));
    app.handleSdlEvent(finger(SDL_FINGERDOWN, 100, 0, 0));
    Multitouch::inputMode = Multitouch::TOUCH_POINT;
    EXPECT_EQ(r.seen.size(), size_t(Multitouch::maxTouchPoints));
}

TEST(ApplicationInput, KeyEventsCarryTheTranslatedKeyAndTheEventsModifiers) {
    Application app(headless());
    // Holds copies, so the events can be examined after their dispatch is over. The cast relies on
    // the two types listened for being sent as keyboard events.
    std::vector<KeyboardEvent> seen;
    for (const char* type : {"keyDown", "keyUp"})
        app.stage().addEventListener(type, [&](Event& e) { seen.push_back(static_cast<KeyboardEvent&>(e)); });
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_C;
    e.key.keysym.sym = SDLK_c;
    e.key.keysym.mod = KMOD_LCTRL;
    app.handleSdlEvent(e);
    // A held key sends further presses marked as repeats; they must come through as keyDown with
    // the mark kept, not be dropped.
    e.key.repeat = 1;
    app.handleSdlEvent(e);
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    // Only the scancode changes while the symbol stays at the letter c, so the key code 34 and the
    // location expected below cannot come from the symbol.
    e.key.keysym.scancode = SDL_SCANCODE_KP_3;
    e.key.keysym.mod = KMOD_NONE;
    app.handleSdlEvent(e);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, "keyDown");
    // The key code is that of the capital C, 67, whatever the case typed, while the character code
    // next to it is that of the small letter.
    EXPECT_EQ(seen[0].keyCode, 67u);
    EXPECT_EQ(seen[0].charCode, uint32_t('c'));  // Ctrl keeps the letter
    EXPECT_TRUE(seen[0].ctrlKey);
    EXPECT_FALSE(seen[0].repeat);
    EXPECT_TRUE(seen[1].repeat);
    EXPECT_EQ(seen[1].type, "keyDown");
    EXPECT_EQ(seen[2].type, "keyUp");
    EXPECT_EQ(seen[2].keyCode, 34u);  // numpad 3 without NumLock: page down
    EXPECT_EQ(seen[2].keyLocation, 3);
}

TEST(ApplicationInput, SystemCursorStateIsKept) {
    // The state is static, so the test ends with the cursor shown again.
    Mouse::hide();
    EXPECT_FALSE(Mouse::get_visible());
    Mouse::show();
    EXPECT_TRUE(Mouse::get_visible());
}
