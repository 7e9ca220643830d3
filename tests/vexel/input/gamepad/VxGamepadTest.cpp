/*
 * Drives pads with a device whose control values the test writes by hand. A step makes the pad
 * read those values, compare them with the dead zone or the stick threshold, and move each button
 * through just pressed, pressed, just released and released. Axis queries read the device directly
 * and need no step. The tests then look at the results through the raw, id, array and first-button
 * queries, and at what remains after a reset, a model change or destruction.
 */
#include "vexel/input/gamepad/VxGamepad.h"

#include <gtest/gtest.h>

#include <limits>

#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/gamepad/id/XInputID.h"

using namespace vexel;
using ID = VxGamepadInputID;
using S = VxInputState;

namespace {

// A pad reading a device made by the test; set() then step() is one game step.
struct Pad {
    Ref<platform::GameInputDevice> device = makeRef<platform::GameInputDevice>("pad");
    Ref<VxGamepad> pad;

    explicit Pad(VxGamepadModel model = VxGamepadModel::XINPUT, VxGamepadManager* manager = nullptr)
        : pad(makeRef<VxGamepad>(0, manager, model)) {
        // A disabled device reads as zeros, so the tests would see no input without this.
        device->enabled = true;
        pad->set_device(device);
    }
    // Axis queries see the new value at once, but button states change only at the next step.
    void set(Int control, Float value) { device->getControlAt(control)->value = value; }
    void step() { pad->update(); }
    // Uses findButton, which does not create anything, so looking at a state cannot alter the pad.
    // -99 means that no button exists, which is not the same as a released one.
    Int state(Int raw) const {
        const VxGamepadButton* b = pad->findButton(raw);
        return b ? b->current : -99;
    }
};

// The manager's service, replaced for one test.
struct FakeService {
    // Must be declared before the manager in a test, so that it is destroyed last. The destructor
    // clears the service again, so it does not leak into the next test.
    FakeService() { VxGamepadManager::set_gameInput(makeRef<platform::GameInput>()); }
    ~FakeService() { VxGamepadManager::set_gameInput(nullptr); }
};

}  // namespace

TEST(VxGamepad, ControlsPressAndReleaseAtTheDeadZone) {
    Pad p;
    p.set(6, 1);
    p.step();
    EXPECT_EQ(p.state(6), S::JUST_PRESSED);
    EXPECT_TRUE(p.pad->justPressed.get_A());
    // The value has not changed; the second step alone turns JUST_PRESSED into PRESSED.
    p.step();
    EXPECT_EQ(p.state(6), S::PRESSED);
    // Exactly at the dead zone neither press nor release runs: a pressed control stays
    // pressed, a released one released, while just-states still advance.
    p.set(6, 0.15);
    p.set(7, 0.15);
    p.step();
    EXPECT_EQ(p.state(6), S::PRESSED);
    EXPECT_EQ(p.state(7), S::RELEASED);
    p.set(6, 0);
    p.step();
    EXPECT_EQ(p.state(6), S::JUST_RELEASED);
    p.set(6, -0.5);  // an axis counts by its size
    p.step();
    EXPECT_EQ(p.state(6), S::JUST_PRESSED);
    // Every control got a button, axes included; nothing beyond them.
    EXPECT_NE(p.pad->findButton(0), nullptr);
    EXPECT_NE(p.pad->findButton(20), nullptr);
}

TEST(VxGamepad, GlobalDeadZoneHidesThePadsOwn) {
    FakeService service;
    auto manager = makeRef<VxGamepadManager>();
    Pad p(VxGamepadModel::XINPUT, manager.get());
    manager->globalDeadZone = 0.5;
    // The pad's own value is stored even while the global one hides it, and shows again once the
    // global one is reset.
    p.pad->set_deadZone(0.05);
    EXPECT_EQ(p.pad->get_deadZone(), 0.5);
    // 0.3 lies between the two dead zones: idle under 0.5, pressed under 0.05. The later step
    // therefore presses the control although the device did not change.
    p.set(6, 0.3);
    p.step();
    EXPECT_EQ(p.state(6), S::RELEASED);
    manager->globalDeadZone.reset();
    EXPECT_EQ(p.pad->get_deadZone(), 0.05);
    p.step();
    EXPECT_EQ(p.state(6), S::JUST_PRESSED);
    manager->destroy();
}

TEST(VxGamepad, DeadZoneModes) {
    struct Case {
        Float x, y;
        VxGamepadDeadZoneMode mode;
        Float ex, ey;
    };
    // With the default dead zone of 0.15, independent axes drop y = 0.1 and keep x = 0.5. The
    // circular mode looks at the stick's length: (0.5, 0.1) is about 0.51 long, so both values
    // stay, while (0.1, 0.1) is about 0.141 and both become 0.
    const Case cases[] = {
        {0.5, 0.1, VxGamepadDeadZoneMode::INDEPENDENT_AXES, 0.5, 0},
        {0.5, 0.1, VxGamepadDeadZoneMode::CIRCULAR, 0.5, 0.1},
        {0.1, 0.1, VxGamepadDeadZoneMode::INDEPENDENT_AXES, 0, 0},
        {0.1, 0.1, VxGamepadDeadZoneMode::CIRCULAR, 0, 0},
    };
    for (const Case& c : cases) {
        Pad p;
        p.pad->deadZoneMode = c.mode;
        p.set(0, c.x);
        p.set(1, c.y);
        EXPECT_EQ(p.pad->getXAxis(ID::LEFT_ANALOG_STICK), c.ex);
        EXPECT_EQ(p.pad->getYAxis(ID::LEFT_ANALOG_STICK), c.ey);
        Ref<VxPoint> axes = p.pad->getAnalogAxes(ID::LEFT_ANALOG_STICK);
        EXPECT_EQ(axes->x, c.ex);
        EXPECT_EQ(axes->y, c.ey);
        // The returned point is pooled, and the caller has to give it back.
        axes->put();
        // An id that is not a stick reads as 0 instead of failing.
        EXPECT_EQ(p.pad->getXAxis(ID::DPAD), 0);
    }
    // A disabled device reads as zeros.
    Pad p;
    p.set(0, 0.9);
    p.device->enabled = false;
    EXPECT_EQ(p.pad->getXAxis(ID::LEFT_ANALOG_STICK), 0);
}

TEST(VxGamepad, StickThresholdCrossings) {
    // These are the virtual buttons the stick presses when it passes 0.5, separate from the button
    // of the axis itself.
    const Int right = XInputID::LEFT_ANALOG_STICK->rawRight;
    const Int left = XInputID::LEFT_ANALOG_STICK->rawLeft;
    struct Case {
        Float from, to;
        Int rightAfter, leftAfter;  // states right after the step that moves from -> to
    };
    const Case cases[] = {
        {0.4, 0.6, S::JUST_PRESSED, S::RELEASED},   // crossing out presses
        {0.6, 0.4, S::JUST_RELEASED, S::RELEASED},  // crossing back releases
        {0.6, 0.7, S::PRESSED, S::RELEASED},        // no crossing, no change
        {0.8, -0.8, S::JUST_RELEASED, S::JUST_PRESSED},
        {0.6, 0.5, S::JUST_RELEASED, S::RELEASED},  // the threshold itself is inside
    };
    for (const Case& c : cases) {
        Pad p;
        p.set(0, c.from);
        // Two steps let the starting position settle, so a stick already held out is PRESSED and
        // not JUST_PRESSED before the move.
        p.step();
        p.step();
        p.set(0, c.to);
        p.step();
        EXPECT_EQ(p.state(right), c.rightAfter) << c.from << " -> " << c.to;
        // The left direction may have no button yet if the stick never went that way, so a missing
        // button counts as released. The right one gets no such allowance.
        EXPECT_EQ(p.state(left) == -99 ? S::RELEASED : p.state(left), c.leftAfter)
            << c.from << " -> " << c.to;
    }
}

TEST(VxGamepad, FlippedAxesAreNegatedForValuesAndDirections) {
    // The PS Vita's vertical axes are flipped: the device's rising y is the stick going up.
    Pad p(VxGamepadModel::PSVITA);
    p.set(1, 0.8);
    // The sign change happens in the pad, and the direction follows the changed value: -0.8 is up.
    EXPECT_EQ(p.pad->getAxisValue(1), -0.8);
    EXPECT_EQ(p.pad->getAxisValue(0), 0);
    p.step();
    EXPECT_TRUE(p.pad->justPressed.get_LEFT_STICK_DIGITAL_UP());
    EXPECT_FALSE(p.pad->pressed.get_LEFT_STICK_DIGITAL_DOWN());
}

TEST(VxGamepad, OnlyAnalogSticksPressNoDirection) {
    // The XInput mapping uses this shared object itself, so it has to be replaced before the pad
    // is built and restored afterwards for the other tests.
    Ref<VxGamepadAnalogStick> saved = XInputID::LEFT_ANALOG_STICK;
    XInputID::LEFT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
        0, 1,
        VxGamepadAnalogStick::Settings{
            .up = 21, .down = 22, .left = 23, .right = 24, .mode = VxAnalogToDigitalMode::ONLY_ANALOG});
    {
        // The pad lives in its own scope and is gone before the shared stick is put back. Only
        // non-fatal checks are used here, because a fatal one would return early and skip the
        // restore.
        Pad p;
        p.set(0, 1);
        p.step();
        // The direction gets no button, though the axis itself still counts as pressed and keeps
        // its value.
        EXPECT_EQ(p.pad->findButton(24), nullptr);
        EXPECT_TRUE(p.pad->checkStatusRaw(0, S::JUST_PRESSED));
        EXPECT_EQ(p.pad->getXAxis(ID::LEFT_ANALOG_STICK), 1);
    }
    XInputID::LEFT_ANALOG_STICK = saved;
}

TEST(VxGamepad, LookupsNeverCreateButtons) {
    Pad p;
    EXPECT_TRUE(p.pad->checkStatus(ID::NONE, S::PRESSED));
    EXPECT_FALSE(p.pad->checkStatus(ID::ANY, S::PRESSED));
    // A button that does not exist is not reported as released, so asking for RELEASED is false
    // until something creates it.
    EXPECT_FALSE(p.pad->checkStatus(ID::A, S::RELEASED));
    EXPECT_TRUE(p.pad->buttons.empty());
    EXPECT_EQ(p.pad->getButton(-1), nullptr);
    EXPECT_EQ(p.pad->getButton(-7), nullptr);
    EXPECT_TRUE(p.pad->buttons.empty());
    ASSERT_NE(p.pad->getButton(40), nullptr);
    // The list is indexed by raw number, so asking for 40 makes 41 slots. The slots skipped on the
    // way stay null, as 39 shows.
    EXPECT_EQ(p.pad->buttons.size(), 41u);
    EXPECT_EQ(p.pad->findButton(39), nullptr);
    // An id as large as OUYA's guide (or any a script passes) gets no button and does not
    // grow the list.
    EXPECT_EQ(p.pad->getButton(16777234), nullptr);
    EXPECT_EQ(p.pad->getButton(std::numeric_limits<Int>::max()), nullptr);
    EXPECT_EQ(p.pad->buttons.size(), 41u);
    Pad ouya(VxGamepadModel::OUYA);
    // The OUYA guide has a raw number but can have no button, so its state is false for RELEASED
    // too. Its label still works.
    EXPECT_FALSE(ouya.pad->checkStatus(ID::GUIDE, S::RELEASED));
    EXPECT_EQ(ouya.pad->getInputLabel(ID::GUIDE), "home");
}

TEST(VxGamepad, FirstButtons) {
    Pad p;
    p.step();  // every control idle
    p.set(9, 1);
    p.step();
    // The first held button, not the first idle one.
    EXPECT_EQ(p.pad->firstPressedRawID(), 9);
    EXPECT_EQ(p.pad->firstPressedID(), ID::Y);
    EXPECT_EQ(p.pad->firstJustPressedID(), ID::Y);
    // Finding nothing gives -1 for the raw form and NONE for the id form.
    EXPECT_EQ(p.pad->firstJustReleasedRawID(), -1);
    EXPECT_EQ(p.pad->firstJustReleasedID(), ID::NONE);
    p.set(9, 0);
    p.step();
    EXPECT_EQ(p.pad->firstJustReleasedID(), ID::Y);
    EXPECT_EQ(p.pad->firstPressedRawID(), -1);
}

TEST(VxGamepad, ButtonArrays) {
    Pad p;
    // Control 7 is B on this layout.
    p.set(7, 1);
    p.step();
    EXPECT_TRUE(p.pad->anyJustPressed({ID::A, ID::B}));
    // GUIDE does not exist on XInput, so it is passed over and cannot match.
    EXPECT_FALSE(p.pad->anyJustPressed({ID::A, ID::GUIDE}));
    EXPECT_FALSE(p.pad->anyPressed({}));
    EXPECT_TRUE(p.pad->anyPressed({ID::X, ID::ANY}));
    EXPECT_TRUE(p.pad->anyJustReleased({ID::NONE}));
    EXPECT_TRUE(p.pad->anyPressedRaw({3, 7}));
    // The raw form gives ANY no special meaning; it is just a raw number without a button.
    EXPECT_FALSE(p.pad->anyPressedRaw({ID::ANY}));
    EXPECT_TRUE(p.pad->anyInput());
}

TEST(VxGamepad, ResetAndModelChanges) {
    Pad p;
    p.set(6, 1);
    p.step();
    p.pad->axis[2] = 0.5;
    p.pad->reset();
    EXPECT_EQ(p.state(6), S::RELEASED);
    // Reset clears the state but leaves the last value on the button.
    EXPECT_EQ(p.pad->findButton(6)->value, 1);
    EXPECT_FALSE(p.pad->anyInput());

    // Holding the old mapping keeps its address in use, so the comparison below cannot be fooled
    // by a new object in the same place.
    Ref<VxGamepadMapping> before = p.pad->mapping;
    p.pad->set_model(VxGamepadModel::PS4);
    // Choosing a model by hand leaves the detected one alone.
    EXPECT_EQ(p.pad->detectedModel, VxGamepadModel::XINPUT);
    EXPECT_NE(p.pad->mapping, before);
    EXPECT_TRUE(p.pad->motion.get_isSupported());
    EXPECT_EQ(p.pad->getInputLabel(ID::A), "x");

    // An attachment given at construction reaches the mapping before its sticks are chosen.
    auto wii = makeRef<VxGamepad>(1, nullptr, VxGamepadModel::WII_REMOTE, VxGamepadAttachment::WII_NUNCHUCK);
    EXPECT_EQ(wii->mapping->attachment, VxGamepadAttachment::WII_NUNCHUCK);
    EXPECT_NE(wii->mapping->leftStick, nullptr);
    // An empty attachment reaches the mapping as NONE.
    wii->set_attachment(std::nullopt);
    EXPECT_EQ(wii->mapping->attachment, VxGamepadAttachment::NONE);
    EXPECT_EQ(makeRef<VxGamepad>(2, nullptr)->model, VxGamepadModel::XINPUT);
}

TEST(VxGamepad, ADestroyedPadAnswersNothing) {
    Pad p;
    p.set(6, 1);
    p.step();
    p.pad->destroy();
    EXPECT_FALSE(p.pad->connected);
    EXPECT_FALSE(p.pad->checkStatus(ID::A, S::PRESSED));
    // NONE is true on a live pad with no input, but a destroyed pad answers false even here.
    EXPECT_FALSE(p.pad->checkStatus(ID::NONE, S::PRESSED));
    EXPECT_FALSE(p.pad->pressed.get_NONE());
    EXPECT_FALSE(p.pad->pressed.get_ALL());
    EXPECT_FALSE(p.pad->anyInput());
    EXPECT_EQ(p.pad->getButton(3), nullptr);
    EXPECT_EQ(p.pad->firstPressedRawID(), -1);
    p.step();  // not read again
    EXPECT_TRUE(p.pad->buttons.empty());
    // Reset must cope with a pad that has no device or buttons left.
    p.pad->reset();
    p.set(0, 0.9);
    EXPECT_EQ(p.pad->getXAxis(ID::LEFT_ANALOG_STICK), 0);
}
