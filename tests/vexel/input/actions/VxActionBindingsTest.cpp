/*
 * Drives digital and analog actions through real bindings for keys, mouse, gamepads, Steam
 * controllers and plain input objects. A typical test changes device state, calls t.frame() to let
 * the engine take it in, then asks each action with check() or update() and compares the answers
 * frame by frame. Bindings compare a state with the trigger they were built with, where PRESSED
 * also covers the just-pressed frame and RELEASED the just-released one. The last test instead
 * feeds coordinates straight into analog mouse bindings, where the distance since the last update
 * matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vexel/input/GamepadTestEngine.h"
#include "vexel/input/actions/VxActionAnalog.h"
#include "vexel/input/actions/VxActionDigital.h"
#include "vexel/input/actions/VxActionInputAnalogClickAndDragMouseMotion.h"
#include "vexel/input/actions/VxActionInputAnalogGamepad.h"
#include "vexel/input/actions/VxActionInputAnalogMouseMotion.h"
#include "vexel/input/actions/VxActionInputAnalogMousePosition.h"
#include "vexel/input/actions/VxActionInputAnalogSteam.h"
#include "vexel/input/actions/VxActionInputDigitalGamepad.h"
#include "vexel/input/actions/VxActionInputDigitalSteam.h"
#include "vexel/input/actions/VxSteamController.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"

using namespace vexel;
using S = VxInputState;
using ID = VxGamepadInputID;
using platform::MouseEvent;
using test::GamepadTestEngine;

namespace {

// Checks the action once per frame and records the answers.
std::vector<bool> run(GamepadTestEngine& t, VxAction& action, int frames,
                      const std::function<void(int)>& before = {}) {
    std::vector<bool> answers;
    for (int i = 0; i < frames; ++i) {
        // An empty std::function throws when called, so the default has to be tested for first.
        if (before) before(i);
        t.frame();
        answers.push_back(action.check());
    }
    return answers;
}

using Answers = std::vector<bool>;

}  // namespace

TEST(VxActionBindings, Keyboard) {
    GamepadTestEngine t;
    auto held = makeRef<VxActionDigital>();
    held->addKey(VxKey::A, S::PRESSED);
    auto pressed = makeRef<VxActionDigital>();
    pressed->addKey(VxKey::A, S::JUST_PRESSED);
    auto anyKey = makeRef<VxActionDigital>();
    anyKey->addKey(VxKey::ANY, S::JUST_RELEASED);
    auto released = makeRef<VxActionDigital>();
    released->addKey(VxKey::A, S::RELEASED);
    auto odd = makeRef<VxActionDigital>();
    // 7 is not one of the input states, so this binding must stay silent whatever the key does.
    odd->addKey(VxKey::A, 7);

    std::vector<Answers> seen(5);
    for (int i = 0; i < 4; ++i) {
        // The key goes down before frame 0 and up before frame 2, so the four frames see just
        // pressed, held, just released and released.
        if (i == 0) t.key(VxKey::A, true);
        if (i == 2) t.key(VxKey::A, false);
        t.frame();
        seen[0].push_back(held->check());
        seen[1].push_back(pressed->check());
        seen[2].push_back(anyKey->check());
        seen[3].push_back(released->check());
        seen[4].push_back(odd->check());
    }
    // The held answers include frame 0 and the released ones frame 2, while the JUST_ triggers are
    // true for a single frame each.
    EXPECT_EQ(seen[0], (Answers{true, true, false, false}));
    EXPECT_EQ(seen[1], (Answers{true, false, false, false}));
    EXPECT_EQ(seen[2], (Answers{false, false, true, false}));
    EXPECT_EQ(seen[3], (Answers{false, false, true, true}));
    EXPECT_EQ(seen[4], (Answers{false, false, false, false}));
}

TEST(VxActionBindings, MouseButtonsAndWheel) {
    GamepadTestEngine t;
    auto right = makeRef<VxActionDigital>();
    // Mouse buttons are named by negative numbers here: -3 answers to the right button and -2 to
    // the middle one.
    right->addMouse(-3, S::PRESSED);
    auto middle = makeRef<VxActionDigital>();
    middle->addMouse(-2, S::PRESSED);
    auto bogus = makeRef<VxActionDigital>();
    // 4 names no mouse button, so even RELEASED gives false rather than counting a missing button
    // as up.
    bogus->addMouse(4, S::RELEASED);
    t.mouseEvent(MouseEvent::RIGHT_MOUSE_DOWN);
    t.frame();
    EXPECT_TRUE(right->check());
    EXPECT_FALSE(middle->check());
    EXPECT_FALSE(bogus->check());

    auto up = makeRef<VxActionDigital>();
    up->addMouseWheel(true, S::JUST_PRESSED);
    auto upHeld = makeRef<VxActionDigital>();
    upHeld->addMouseWheel(true, S::PRESSED);
    auto down = makeRef<VxActionDigital>();
    down->addMouseWheel(false, S::PRESSED);
    auto upLetGo = makeRef<VxActionDigital>();
    upLetGo->addMouseWheel(true, S::JUST_RELEASED);
    std::vector<Answers> seen(4);
    // One turn away from the user, nothing, two turns in a row.
    for (int i = 0; i < 5; ++i) {
        // A wheel has no held state of its own, so a turn in a frame counts as down and a frame
        // without one as up.
        if (i == 0 || i == 2 || i == 3) t.mouseEvent(MouseEvent::MOUSE_WHEEL, 1);
        t.frame();
        seen[0].push_back(up->check());
        seen[1].push_back(upHeld->check());
        seen[2].push_back(down->check());
        seen[3].push_back(upLetGo->check());
    }
    // The turn in frame 3 follows one in frame 2, so it counts as holding on: JUST_PRESSED stays
    // false there while PRESSED is true. Letting go shows in frames 1 and 4, the first ones
    // without a turn.
    EXPECT_EQ(seen[0], (Answers{true, false, true, false, false}));
    EXPECT_EQ(seen[1], (Answers{true, false, true, true, false}));
    EXPECT_EQ(seen[2], (Answers{false, false, false, false, false}));
    EXPECT_EQ(seen[3], (Answers{false, true, false, false, true}));
}

TEST(VxActionBindings, GamepadFirstActive) {
    GamepadTestEngine t;
    auto a = t.connect();
    auto b = t.connect();
    auto held = makeRef<VxActionDigital>();
    // No device ID is given, so the binding follows the first pad that is active.
    held->addGamepad(ID::A, S::PRESSED);
    auto letGo = makeRef<VxActionDigital>();
    letGo->addGamepad(ID::A, S::JUST_RELEASED);
    std::vector<Answers> seen(2);
    auto frame = [&] {
        t.frame();
        seen[0].push_back(held->check());
        seen[1].push_back(letGo->check());
    };
    frame();
    // The first pad with any input decides: the second pad's A does not count while the first
    // holds something else.
    GamepadTestEngine::set(*a, 8, 1);
    // These are raw control numbers, not VxGamepadInputID values: on these pads 6 is A, 7 is B and
    // 8 is another button.
    GamepadTestEngine::set(*b, 6, 1);
    frame();
    // Once the first pad lets go, the second is the first active one.
    GamepadTestEngine::set(*a, 8, 0);
    frame();
    frame();
    // No pad gives any input any more: the mirror falls through JUST_RELEASED to RELEASED.
    GamepadTestEngine::set(*b, 6, 0);
    frame();
    frame();
    // Frame 1 is false because pad a's button 8 takes precedence over pad b's A. Frames 2 and 3
    // read pad b, and frame 4 is the one frame of just released.
    EXPECT_EQ(seen[0], (Answers{false, false, true, true, false, false}));
    EXPECT_EQ(seen[1], (Answers{false, false, false, false, true, false}));
}

TEST(VxActionBindings, GamepadBySlotReleasesWhenThePadGoes) {
    GamepadTestEngine t;
    auto a = t.connect();
    auto action = makeRef<VxActionDigital>();
    action->addGamepad(ID::A, S::PRESSED, 0);
    auto justDown = makeRef<VxActionDigital>();
    justDown->addGamepad(ID::A, S::JUST_PRESSED, 0);
    GamepadTestEngine::set(*a, 6, 1);
    t.frame();
    EXPECT_TRUE(action->check());
    EXPECT_TRUE(justDown->check());
    // Unplugged while held (and just pressed): the binding lets go instead of firing on.
    t.input->removeDevice(a.get());
    std::vector<Answers> seen(2);
    for (int i = 0; i < 2; ++i) {
        t.frame();
        seen[0].push_back(action->check());
        seen[1].push_back(justDown->check());
    }
    EXPECT_EQ(seen[0], (Answers{false, false}));
    EXPECT_EQ(seen[1], (Answers{false, false}));
    // A pad found under that id again is read again.
    auto again = t.connect();
    GamepadTestEngine::set(*again, 6, 1);
    // A is set before the pad's first frame, so frame one reports just pressed and frame two only
    // held.
    EXPECT_EQ(run(t, *justDown, 2), (Answers{true, false}));
}

TEST(VxActionBindings, GamepadAllAnyAndNone) {
    GamepadTestEngine t;
    auto a = t.connect();
    auto b = t.connect();
    auto anyPad = makeRef<VxActionDigital>();
    anyPad->addGamepad(ID::B, S::PRESSED, VxInputDeviceID::ALL);
    auto anyButton = makeRef<VxActionDigital>();
    anyButton->addGamepad(ID::ANY, S::PRESSED, VxInputDeviceID::ALL);
    auto someUp = makeRef<VxActionDigital>();
    someUp->addGamepad(ID::ANY, S::RELEASED, 1);
    auto noneJust = makeRef<VxActionDigital>();
    // NONE turns the question round: the binding fires while no button on pad 1 has just been
    // pressed.
    noneJust->addGamepad(ID::NONE, S::PRESSED, 1);
    auto badId = makeRef<VxActionDigital>();
    badId->addGamepad(ID::A, S::RELEASED, -7);

    // Before the pads' first update they have no buttons: nothing is "up" yet.
    ++VxG::game->ticks;
    // The tick was raised by hand because t.frame() would also update the pads, and this check
    // needs them without buttons.
    EXPECT_FALSE(someUp->check());
    GamepadTestEngine::set(*b, 7, 1);
    t.frame();
    EXPECT_TRUE(anyPad->check());
    // ANY together with ALL accepts a button on either pad; here it is B on pad 1.
    EXPECT_TRUE(anyButton->check());
    // ANY with RELEASED asks whether some button is up, which holds although B is down.
    EXPECT_TRUE(someUp->check());
    EXPECT_FALSE(noneJust->check());  // B was just pressed on pad 1
    t.frame();
    EXPECT_TRUE(noneJust->check());  // held, no longer just pressed
    EXPECT_TRUE(badId->check());     // an id below -2 names no pad: released for ever
    // Presses controls 0 to 20, so that no button is left up and the ANY with RELEASED binding
    // finally turns false.
    for (Int c = 0; c < 21; ++c) GamepadTestEngine::set(*b, c, 1);
    t.frame();
    t.frame();
    EXPECT_FALSE(someUp->check());
    (void)a;
    auto binding = makeRef<VxActionInputDigitalGamepad>(ID::DPAD_UP, S::JUST_PRESSED, 1);
    // The string shows the numbers behind the names: DPAD_UP is input ID 11 and JUST_PRESSED is
    // trigger 2. The raw control for the same direction is 17, so the two numberings must not be
    // mixed.
    EXPECT_EQ(binding->toString(),
              "VxActionInputDigitalGamepad{inputID:11,trigger:2,deviceID:1,device:GAMEPAD,type:DIGITAL}");
}

TEST(VxActionBindings, AnyInputObject) {
    GamepadTestEngine t;
    auto key = makeRef<VxInput>(5);
    auto down = makeRef<VxActionDigital>();
    down->addInput(key, S::PRESSED);
    auto up = makeRef<VxActionDigital>();
    up->addInput(key, S::RELEASED);
    t.frame();
    EXPECT_FALSE(down->check());
    EXPECT_TRUE(up->check());
    key->press();
    t.frame();
    EXPECT_TRUE(down->check());
    EXPECT_FALSE(up->check());
    key->release();
    t.frame();
    EXPECT_TRUE(up->check());  // just released
    // The binding does not keep the object alive; once it is gone the binding reads nothing.
    key->press();
    // Drops the last strong reference while the input is pressed, so a stale pointer or a
    // remembered state would show up as a true answer below.
    key = nullptr;
    t.frame();
    EXPECT_FALSE(down->check());
    // The static_cast checks nothing at run time; it relies on addInput having stored exactly this
    // binding type.
    auto binding = static_cast<VxActionInputDigitalIVxInput*>(down->inputs[0].get());
    EXPECT_EQ(binding->get_input(), nullptr);
    // Destroying the binding after its input has gone must work too, as nothing fixes the order in
    // which the two end.
    binding->destroy();
    EXPECT_TRUE(binding->destroyed);
}

TEST(VxActionBindings, SteamNeverMoves) {
    GamepadTestEngine t;
    auto digital = makeRef<VxActionDigital>();
    digital->add(makeRef<VxActionInputDigitalSteam>(1, S::RELEASED));
    auto pressed = makeRef<VxActionDigital>();
    auto steam = makeRef<VxActionInputDigitalSteam>(1, S::PRESSED, 0);
    pressed->add(steam);
    auto analog = makeRef<VxActionAnalog>();
    analog->add(makeRef<VxActionInputAnalogSteam>(1, S::PRESSED));
    // No controller ever reports a press, so a RELEASED trigger holds in each frame while PRESSED
    // and the analog action stay false.
    EXPECT_EQ(run(t, *digital, 2), (Answers{true, true}));
    EXPECT_EQ(run(t, *pressed, 2), (Answers{false, false}));
    EXPECT_EQ(run(t, *analog, 2), (Answers{false, false}));
    // A missing handle and FIRST_ACTIVE both yield no data, as there is no controller to resolve
    // them to.
    EXPECT_FALSE(steam->getSteamControllerData(std::nullopt));
    EXPECT_FALSE(steam->getSteamControllerData(VxInputDeviceID::FIRST_ACTIVE));

    EXPECT_FALSE(VxSteamController::getDigitalActionData(0, 0).bActive);
    // -1 stands for no handle. The other queries likewise answer with empty data, so callers need
    // no separate test for Steam support.
    EXPECT_EQ(VxSteamController::getFirstActiveHandle(), -1);
    EXPECT_TRUE(VxSteamController::getConnectedControllers().empty());
    EXPECT_EQ(VxSteamController::get_MAX_CONTROLLERS(), 0);
}

TEST(VxActionBindings, AnalogGamepad) {
    GamepadTestEngine t;
    auto device = t.connect();
    auto stick = makeRef<VxActionAnalog>();
    // Without a mode or device ID the binding uses its defaults, which here read both axes of the
    // connected pad.
    stick->addGamepad(ID::LEFT_ANALOG_STICK, S::PRESSED);
    auto trigger = makeRef<VxActionAnalog>();
    trigger->addGamepad(ID::LEFT_TRIGGER, S::PRESSED, AnalogAxisMode::ANY_AXIS, 0);
    auto triggerY = makeRef<VxActionAnalog>();
    // A trigger has one axis and reports it as x, so a binding limited to y can never see it move.
    triggerY->addGamepad(ID::LEFT_TRIGGER, S::PRESSED, AnalogAxisMode::Y_ONLY, 0);
    auto dpad = makeRef<VxActionAnalog>();
    dpad->addGamepad(ID::DPAD, S::PRESSED, AnalogAxisMode::ANY_AXIS, 0);
    auto everyPad = makeRef<VxActionAnalog>();
    // Analog bindings do not merge pads: ALL gives no movement even with one pad connected and its
    // stick tilted, unlike the digital binding, where ALL accepts a button on either pad.
    everyPad->addGamepad(ID::LEFT_ANALOG_STICK, S::PRESSED, AnalogAxisMode::ANY_AXIS, VxInputDeviceID::ALL);
    auto resting = makeRef<VxActionAnalog>();
    resting->addGamepad(ID::RIGHT_ANALOG_STICK, S::PRESSED, AnalogAxisMode::ANY_AXIS, 0);

    // Controls 0 and 1 are the left stick's axes and 4 is the left trigger.
    GamepadTestEngine::set(*device, 0, 0.6);
    GamepadTestEngine::set(*device, 1, -0.3);
    GamepadTestEngine::set(*device, 4, 0.9);
    for (Int c : {17, 19, 20}) GamepadTestEngine::set(*device, c, 1);  // up, left and right held
    t.frame();
    for (VxActionAnalog* a :
         {stick.get(), trigger.get(), triggerY.get(), dpad.get(), everyPad.get(), resting.get()})
        a->update();
    EXPECT_TRUE(stick->triggered);
    EXPECT_EQ(stick->get_x(), 0.6);
    EXPECT_EQ(stick->get_y(), -0.3);
    EXPECT_TRUE(trigger->triggered);
    EXPECT_EQ(trigger->get_x(), 0.9);
    EXPECT_EQ(trigger->get_y(), 0);
    EXPECT_FALSE(triggerY->triggered);
    EXPECT_EQ(dpad->get_x(), -1);  // left wins over right
    // Up is negative y, in line with screen coordinates.
    EXPECT_EQ(dpad->get_y(), -1);
    EXPECT_FALSE(everyPad->triggered);
    EXPECT_FALSE(resting->triggered);

    // The pad goes: the binding reports (0, 0), so its movement falls to just released.
    auto stopped = makeRef<VxActionAnalog>();
    stopped->addGamepad(ID::LEFT_TRIGGER, S::JUST_RELEASED, AnalogAxisMode::X_ONLY, 0);
    t.frame();
    // The action has to see the trigger held once, because just released can only follow a
    // movement it has recorded.
    stopped->update();
    t.input->removeDevice(device.get());
    t.frame();
    stopped->update();
    EXPECT_TRUE(stopped->triggered);
}

TEST(VxActionBindings, Mouse) {
    GamepadTestEngine t;
    VxActionInputAnalogMouseMotion motion(S::PRESSED);
    motion.updateXYPosition(30, 0);  // measured from (0, 0) at first
    // 30 pixels at 10 pixels per unit make 3 units.
    EXPECT_EQ(motion.x, 3);
    motion.updateXYPosition(31, 0);
    EXPECT_DOUBLE_EQ(motion.x, 0.1);  // one pixel equals the dead zone and passes
    motion.pixelsPerUnit = 20;
    motion.updateXYPosition(32, 0);
    // One pixel at 20 per unit is 0.05, below the dead zone of 0.1, so it is reported as 0 and the
    // movement counts as just ended.
    EXPECT_EQ(motion.x, 0);
    EXPECT_EQ(motion.xMoved.current, S::JUST_RELEASED);
    VxActionInputAnalogMouseMotion inverted(S::PRESSED, AnalogAxisMode::ANY_AXIS, 10, 0.1, true);
    inverted.updateXYPosition(0, 20);
    // 20 pixels down are 2 units, and the last argument flips the sign of y.
    EXPECT_EQ(inverted.y, -2);
    // A zero is replaced by 1, which keeps the division by pixelsPerUnit defined.
    EXPECT_EQ(VxActionInputAnalogMouseMotion(S::PRESSED, 3, 0).pixelsPerUnit, 1);

    // Click and drag reports only while the button is held, measured from the last update.
    VxActionInputAnalogClickAndDragMouseMotion drag(-1, S::PRESSED);
    // The button is up, so nothing is reported, yet (50, 50) is still remembered as the last
    // position.
    drag.updateXYPosition(50, 50);
    EXPECT_EQ(drag.x, 0);
    t.mouseEvent(MouseEvent::MOUSE_DOWN);
    t.frame();
    drag.updateXYPosition(60, 50);
    // (60 - 50) / 10 = 1. Had the earlier position not been kept, the drag would start with a jump
    // of 60 / 10 = 6.
    EXPECT_EQ(drag.x, 1);
    VxActionInputAnalogClickAndDragMouseMotion wrongButton(4, S::PRESSED);
    wrongButton.updateXYPosition(60, 50);
    EXPECT_EQ(wrongButton.x, 0);

    VxActionInputAnalogMousePosition position(S::PRESSED);
    position.updateValues(10, 20);
    position.updateValues(10, 20);
    // This binding compares absolute positions: repeating the same point means the pointer
    // stopped, so the movement is just released.
    EXPECT_EQ(position.xMoved.current, S::JUST_RELEASED);
    position.updateValues(11, 20);
    EXPECT_EQ(position.xMoved.current, S::JUST_PRESSED);
    // Each axis keeps its own state: x moved from 10 to 11 while y stayed at 20 and went on from
    // just released to released.
    EXPECT_EQ(position.yMoved.current, S::RELEASED);
    EXPECT_EQ(position.x, 11);
    VxG::mouse->x = 5;
    VxG::mouse->y = 6;
    position.update();
    // update() reads VxG::mouse itself, whereas updateValues took the coordinates as arguments.
    EXPECT_EQ(position.x, 5);
    EXPECT_EQ(position.y, 6);
}
