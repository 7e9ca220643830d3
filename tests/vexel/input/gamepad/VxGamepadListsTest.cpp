/*
 * Checks what a gamepad's button, analog, pointer and motion lists answer for given raw control
 * values. A fixture joins one pad to one device, and the tests write control values into the
 * device and update the pad, which turns them into states. Just-pressed and just-moved answers
 * depend on the previous update, so the number of updates matters.
 */
#include <gtest/gtest.h>

#include "vexel/input/gamepad/VxGamepad.h"

using namespace vexel;
using ID = VxGamepadInputID;

namespace {

// The device is in no service and the pad in no manager's care, so nothing updates the pad except
// the test itself.
struct Pad {
    Ref<platform::GameInputDevice> device = makeRef<platform::GameInputDevice>("pad");
    Ref<VxGamepad> pad;
    explicit Pad(VxGamepadModel model = VxGamepadModel::XINPUT) : pad(makeRef<VxGamepad>(0, nullptr, model)) {
        device->enabled = true;
        pad->set_device(device);
    }
    // Controls 0 and 1 are the left stick's x and y, with negative y meaning up. One call is one
    // step, because it updates the pad once.
    void stick(Float x, Float y) {
        device->getControlAt(0)->value = x;
        device->getControlAt(1)->value = y;
        pad->update();
    }
};

}  // namespace

TEST(VxGamepadLists, AFreshPad) {
    Pad p;
    EXPECT_FALSE(p.pad->pressed.get_ANY());
    EXPECT_TRUE(p.pad->pressed.get_NONE());
    // With no button read yet, no button contradicts ALL, so it is true at the same time as NONE.
    EXPECT_TRUE(p.pad->pressed.get_ALL());
    EXPECT_FALSE(p.pad->released.get_A());  // no button read yet
    p.pad->update();
    EXPECT_TRUE(p.pad->released.get_A());
    EXPECT_TRUE(p.pad->released.get_ALL());
    EXPECT_FALSE(p.pad->released.get_GUIDE());  // XInput has no guide
    // A raw id with no button behind it answers false even to released, so false here does not
    // mean held: 20 was read, 21 was not.
    EXPECT_TRUE(p.pad->released.checkRaw(20));
    EXPECT_FALSE(p.pad->released.checkRaw(21));
}

TEST(VxGamepadLists, StickDirectionsAndMovement) {
    Pad p;
    p.stick(0, -0.8);
    EXPECT_TRUE(p.pad->justPressed.get_LEFT_STICK_DIGITAL_UP());
    p.pad->update();
    EXPECT_FALSE(p.pad->justPressed.get_LEFT_STICK_DIGITAL_UP());
    EXPECT_TRUE(p.pad->pressed.get_LEFT_STICK_DIGITAL_UP());

    struct Step {
        Float x, y;
        bool movedX, movedY, moved, stoppedX, stopped;
    };
    // From rest: x leaves the zone while y rests, then nothing new, then y leaves it while x
    // is already out, then both come back in one step.
    const Step steps[] = {
        {0.8, 0.0, true, false, true, false, false},
        {0.8, 0.0, false, false, false, false, false},
        {0.8, 0.5, false, true, false, false, false},
        {0.0, 0.0, false, false, false, true, true},
    };
    Pad q;
    // Settles the stick at rest first, so that the 0.8 of the first row counts as a move.
    q.stick(0, 0);
    for (const Step& s : steps) {
        q.stick(s.x, s.y);
        const VxGamepadAnalogList& a = q.pad->analog;
        EXPECT_EQ(a.justMoved.get_LEFT_STICK_X(), s.movedX) << s.x << "," << s.y;
        EXPECT_EQ(a.justMoved.get_LEFT_STICK_Y(), s.movedY) << s.x << "," << s.y;
        EXPECT_EQ(a.justMoved.get_LEFT_STICK(), s.moved) << s.x << "," << s.y;
        EXPECT_EQ(a.justReleased.get_LEFT_STICK_X(), s.stoppedX) << s.x << "," << s.y;
        EXPECT_EQ(a.justReleased.get_LEFT_STICK(), s.stopped) << s.x << "," << s.y;
        EXPECT_FALSE(a.justMoved.get_RIGHT_STICK());
    }
    EXPECT_EQ(q.pad->analog.value.get_LEFT_STICK_X(), 0);
}

TEST(VxGamepadLists, PointerAndMotionFollowTheMapping) {
    Pad p(VxGamepadModel::MAYFLASH_WII_REMOTE);
    p.pad->set_attachment(VxGamepadAttachment::WII_NUNCHUCK);
    p.device->getControlAt(2)->value = 0.6;
    EXPECT_TRUE(p.pad->pointer.get_isSupported());
    EXPECT_EQ(p.pad->pointer.get_X(), 0.6);
    // The flag gates the pointer list only: that list drops to 0 while the analog list still reads
    // 0.6 from control 2.
    p.pad->mapping->supportsPointer = false;
    EXPECT_EQ(p.pad->pointer.get_X(), 0);
    EXPECT_EQ(p.pad->analog.value.get_POINTER_X(), 0.6);
    EXPECT_FALSE(p.pad->motion.get_isSupported());
    p.pad->set_model(VxGamepadModel::WII_REMOTE);
    EXPECT_TRUE(p.pad->motion.get_isSupported());
    EXPECT_FALSE(p.pad->pointer.get_isSupported());
    // The new mapping takes the pad's attachment: the nunchuk's pitch is axis 3.
    p.device->getControlAt(3)->value = -0.4;
    EXPECT_EQ(p.pad->motion.get_TILT_PITCH(), -0.4);
    // PS4 pads claim both but map neither.
    p.pad->set_model(VxGamepadModel::PS4);
    EXPECT_TRUE(p.pad->motion.get_isSupported());
    // Support does not promise a mapped axis, and an unmapped one reads 0, the same as a pad held
    // level.
    EXPECT_EQ(p.pad->motion.get_TILT_ROLL(), 0);
}
