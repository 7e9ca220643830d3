/*
 * Checks keyboard, mouse and volume-key input from platform event to the state that game code
 * reads. Apart from the first test, which drives a single input by hand, each test starts an
 * engine, dispatches events on its stage and then steps the managers, because a state only moves
 * on in an update. The managers are reached through VxG, so the engine has to be started first.
 */
#include <gtest/gtest.h>

#include "support/VxTestEngine.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using namespace vexel;

namespace {
// Correcting a key needs both codes, so a test that depends on it passes the character as well; 0
// means the event carries none.
void key(platform::Stage& stage, const char* type, uint32_t keyCode, uint32_t charCode = 0) {
    platform::KeyboardEvent e(type);
    e.keyCode = keyCode;
    e.charCode = charCode;
    stage.dispatchEvent(e);
}
void down(platform::Stage& s, uint32_t code, uint32_t ch = 0) {
    key(s, platform::KeyboardEvent::KEY_DOWN, code, ch);
}
void up(platform::Stage& s, uint32_t code, uint32_t ch = 0) {
    key(s, platform::KeyboardEvent::KEY_UP, code, ch);
}
}  // namespace

TEST(VxInput, EachJustStateIsSeenByOneStep) {
    VxInput k(13);
    EXPECT_TRUE(k.get_released());
    EXPECT_FALSE(k.get_justReleased());
    k.press();
    // The first update after a press must leave the just-pressed state readable for that step; the
    // second moves it on to PRESSED.
    k.update();
    EXPECT_TRUE(k.get_justPressed() && k.get_pressed());
    k.update();
    EXPECT_TRUE(k.get_pressed() && !k.get_justPressed());
    // Platforms resend key-down while a key is held, and that must not count as a new press.
    k.press();  // a repeat while held
    EXPECT_EQ(k.current, VxInputState::PRESSED);
    k.release();
    k.update();
    EXPECT_TRUE(k.get_justReleased() && k.hasState(VxInputState::RELEASED));
    k.update();
    EXPECT_EQ(k.current, VxInputState::RELEASED);
    // Down and up before one step: that step sees only the release.
    k.press();
    k.release();
    k.update();
    EXPECT_TRUE(k.get_justReleased());
    // Numbers outside the known states match nothing.
    EXPECT_FALSE(k.hasState(3) || k.hasState(-2));
}

TEST(VxKeyboard, CorrectedCodesStatesAndQueries) {
    test::VxTestEngine engine;
    engine.start();
    auto& stage = engine.app.stage();
    auto& keys = *VxG::keys;
    EXPECT_EQ(keys.get_keyList().size(), 93u);
    EXPECT_EQ(VxKey::fromString("enter"), 13);
    EXPECT_EQ(VxKey::fromString(" ENTER"), -1);
    EXPECT_EQ(VxKey::toString(301), "PRINTSCREEN");
    EXPECT_EQ(VxKey::toString(111), "");

    struct Case {
        uint32_t charCode, keyCode;
        Int acts;
    };
    // The same character 48 can come from two keys: with key code 64 it is the numpad zero, with
    // 224 or 48 the plain zero. Key code 69 without a character maps to no key, so the query
    // answers -1.
    for (const Case& c : {Case{48, 64, VxKey::NUMPADZERO}, Case{48, 224, VxKey::ZERO},
                          Case{48, 48, VxKey::ZERO}, Case{0, 69, -1}}) {
        keys.reset();
        // One update shows a release as just released and the next settles it to RELEASED, so no
        // case sees the key of the one before.
        keys.update();
        keys.update();
        down(stage, c.keyCode, c.charCode);
        keys.update();
        EXPECT_EQ(keys.firstJustPressed(), c.acts) << c.charCode << "_" << c.keyCode;
        up(stage, c.keyCode, c.charCode);
    }
    keys.reset();
    keys.update();
    keys.update();
    // NONE asks for the absence of input: true while the keyboard is idle, false once A goes down
    // below.
    EXPECT_TRUE(keys.anyJustPressed({VxKey::NONE}));
    down(stage, VxKey::A, 'a');  // with char code 0 the platform's 65 would be END
    keys.update();
    EXPECT_TRUE(keys.anyPressed({VxKey::ANY}));
    EXPECT_FALSE(keys.anyJustPressed({VxKey::NONE}));
    EXPECT_FALSE(keys.checkStatus(VxKey::ANY, 5));
    EXPECT_FALSE(keys.checkStatus(7, VxInputState::PRESSED));
    EXPECT_EQ(keys.record()->size(), 1u);

    // Disabled: events change nothing, but prevented keys are still stopped.
    keys.enabled = false;
    keys.preventDefaultKeys = {VxKey::B};
    int laterListener = 0;
    // Priority -1 places this listener behind those of default priority, so its count stays 0 only
    // if the event is stopped before reaching it.
    stage.addEventListener(
        platform::KeyboardEvent::KEY_DOWN, [&](platform::Event&) { ++laterListener; }, -1);
    down(stage, VxKey::B, 'b');
    keys.update();
    EXPECT_FALSE(keys.checkStatus(VxKey::B, VxInputState::PRESSED));
    EXPECT_EQ(laterListener, 0);
    keys.enabled = true;

    // A state switch releases held keys: the new state's first step sees them just released.
    VxG::switchState(makeRef<VxState>());
    // No key-up was sent for A, so the release seen after this frame can only come from the
    // switch.
    engine.frame(9);
    EXPECT_TRUE(keys.checkStatus(VxKey::A, VxInputState::JUST_RELEASED));
    engine.frame(9);
    EXPECT_TRUE(keys.checkStatus(VxKey::A, VxInputState::RELEASED));
    // With all keys back at rest the record is absent, not an empty list.
    EXPECT_FALSE(keys.record().has_value());
}

TEST(SoundFrontEnd, VolumeKeysActOnRelease) {
    test::VxTestEngine engine;
    engine.start();
    auto& stage = engine.app.stage();
    // Starting in the middle leaves room for a step either way; one step up gives 0.6.
    VxG::sound->set_volume(0.5);
    down(stage, VxKey::PLUS);
    engine.frame(9);
    EXPECT_DOUBLE_EQ(VxG::sound->volume, 0.5);  // held: nothing yet
    up(stage, VxKey::PLUS);
    engine.frame(9);
    EXPECT_DOUBLE_EQ(VxG::sound->volume, 0.6);
    // A mute key and a volume key released together: only the mute.
    down(stage, VxKey::ZERO);
    down(stage, VxKey::MINUS);
    up(stage, VxKey::ZERO);
    up(stage, VxKey::MINUS);
    // Taps within a frame are pressed in the next step and released in the one after.
    engine.frame(9);
    EXPECT_FALSE(VxG::sound->muted);
    engine.frame(9);
    EXPECT_TRUE(VxG::sound->muted);
    // A lower value would mean that the minus key had acted alongside the mute.
    EXPECT_DOUBLE_EQ(VxG::sound->volume, 0.6);
}

TEST(VxMouse, ButtonsWheelAndPosition) {
    test::VxTestEngine engine;
    engine.start();
    auto& stage = engine.app.stage();
    auto& mouse = *VxG::mouse;
    // The position is set on the stage without any move event, and the mouse must still report it
    // after the frame.
    stage.mouseX = 300;
    stage.mouseY = 200;
    platform::MouseEvent press(platform::MouseEvent::MOUSE_DOWN);
    stage.dispatchEvent(press);
    platform::MouseEvent wheel(platform::MouseEvent::MOUSE_WHEEL);
    wheel.delta = 1;
    stage.dispatchEvent(wheel);
    wheel.delta = 3;
    // Two wheel events reach one frame and the last delta wins: the result is 3, not the sum 4.
    stage.dispatchEvent(wheel);
    engine.frame(9);
    EXPECT_TRUE(mouse.get_justPressed());
    EXPECT_EQ(mouse.wheel, 3);
    EXPECT_EQ(mouse.x, 300);
    EXPECT_EQ(mouse.screenY, 200);
    engine.frame(9);
    // The wheel value lasts one frame, while the button stays pressed until a release arrives.
    EXPECT_EQ(mouse.wheel, 0);
    EXPECT_TRUE(mouse.get_pressed());

    // Leaving the window releases the right button, not the left.
    platform::MouseEvent right(platform::MouseEvent::RIGHT_MOUSE_DOWN);
    stage.dispatchEvent(right);
    // This frame lets the right button register as pressed before the pointer leaves; the left one
    // is still held from the start.
    engine.frame(9);
    stage.dispatch(platform::Event::MOUSE_LEAVE);
    engine.frame(9);
    EXPECT_TRUE(mouse.get_justReleasedRight());
    EXPECT_TRUE(mouse.get_pressed());

    // Replay: a record only when something changed; playing a release back reaches the
    // stage's listeners.
    ASSERT_TRUE(mouse.record().has_value());
    // Recording takes the changes with it, so a second call with no frame between finds none.
    EXPECT_FALSE(mouse.record().has_value());
    Int ups = 0;
    stage.addEventListener(platform::MouseEvent::MOUSE_UP, [&](platform::Event&) { ++ups; });
    // The left button is still down here, so a played-back RELEASED is a real change and sends one
    // mouse-up. The position is applied at once, without a frame.
    mouse.playback(MouseRecord(10, 20, VxInputState::RELEASED, 0));
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(mouse.screenX, 10);
}
