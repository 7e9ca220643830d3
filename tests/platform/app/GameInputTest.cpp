/*
 * Checks how game controllers are listed, named and read, first with devices made by hand and then
 * through SDL's virtual controllers. The device list keeps indices stable: a removed device leaves
 * a hole that the next newcomer fills. SDL names and types become presented names, the presented
 * name sets the number of controls, and that number decides which SDL buttons have a control at
 * all. The SDL tests change a virtual pad, call VirtualPad::pump() to deliver the events, and then
 * look at the device list, the control values and the event log.
 */
#include "platform/app/GameInput.h"

#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/VirtualPad.h"

using namespace platform;

namespace {

// Records the events of a service as "added:<index>" and "removed:<index>", the index
// being the device's place in the list while its listener runs.
struct EventLog {
    std::vector<std::string> lines;
    // The listeners keep the address of this object, so a log must not be copied or moved after
    // construction.
    explicit EventLog(GameInput& input) {
        for (const char* type : {GameInputEvent::DEVICE_ADDED, GameInputEvent::DEVICE_REMOVED}) {
            input.addEventListener(type, [this, &input](Event& e) {
                auto& g = static_cast<GameInputEvent&>(e);
                std::string kind = g.type == GameInputEvent::DEVICE_ADDED ? "added:" : "removed:";
                lines.push_back(kind + std::to_string(input.indexOf(g.device.get())));
            });
        }
    }
};

}  // namespace

TEST(GameInput, RemovedDevicesLeaveHolesThatNewDevicesFill) {
    auto input = makeRef<GameInput>();
    EventLog log(*input);
    auto a = makeRef<GameInputDevice>("a");
    auto b = makeRef<GameInputDevice>("b");
    auto c = makeRef<GameInputDevice>("c");
    ASSERT_TRUE(input->addDevice(a));
    ASSERT_TRUE(input->addDevice(b));
    ASSERT_TRUE(input->addDevice(c));
    // Adding a listed device again is refused; it also sends no event, as the log at the end of
    // the test has a single "added:1".
    EXPECT_FALSE(input->addDevice(b));

    // The device is still listed while "deviceRemoved" runs, then its slot is a hole.
    ASSERT_TRUE(input->removeDevice(a.get()));
    EXPECT_FALSE(input->removeDevice(a.get()));
    // The count includes holes, so it is an upper bound for indices and not the number of live
    // devices. Code that loops up to it must expect null entries.
    EXPECT_EQ(input->get_numDevices(), 3);
    EXPECT_EQ(input->getDeviceAt(0), nullptr);
    EXPECT_EQ(input->getDeviceAt(1), b.get());

    // A live device keeps its index: the newcomer takes the hole, the next one is appended.
    auto d = makeRef<GameInputDevice>("d");
    auto e = makeRef<GameInputDevice>("e");
    input->addDevice(d);
    input->addDevice(e);
    EXPECT_EQ(input->indexOf(d.get()), 0);
    EXPECT_EQ(input->indexOf(b.get()), 1);
    EXPECT_EQ(input->indexOf(e.get()), 3);
    // The list is now d, b, c, e, so -1 and 4 are the first indices outside it on either side.
    EXPECT_EQ(input->getDeviceAt(-1), nullptr);
    EXPECT_EQ(input->getDeviceAt(4), nullptr);
    // "removed:0" shows that the device could still be found during its own removal. The second
    // "added:0" is d taking the hole, and "added:3" is e at the end.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"added:0", "added:1", "added:2", "removed:0", "added:0", "added:3"}));
}

TEST(GameInput, DevicesHaveAtMostTheStandardControlsPlusCapture) {
    GameInputDevice pad("pad");
    // The default is 21 controls, indexed 0 to 20. A requested count is held between 0 and 22, so
    // 100 gives 22 and -3 gives 0.
    EXPECT_EQ(pad.get_numControls(), 21);
    EXPECT_NE(pad.getControlAt(20), nullptr);
    EXPECT_EQ(pad.getControlAt(21), nullptr);
    EXPECT_EQ(pad.getControlAt(-1), nullptr);
    EXPECT_FALSE(pad.enabled);
    EXPECT_EQ(GameInputDevice("big", 100).get_numControls(), 22);
    EXPECT_EQ(GameInputDevice("none", -3).get_numControls(), 0);
}

TEST(GameInput, PresentedNames) {
    struct Case {
        const char* sdlName;
        int type;
        const char* presented;
        int controls;
    };
    // The last column is the control count expected for the presented name, not for the SDL name.
    const Case cases[] = {
        {"Xbox 360 Wireless Receiver", SDL_CONTROLLER_TYPE_XBOX360, "Xbox 360 Controller", 21},
        {"Xbox Series X Controller", SDL_CONTROLLER_TYPE_XBOXONE, "XInput Controller", 21},
        {"PS4 Controller", SDL_CONTROLLER_TYPE_PS4, "PS4 Controller", 21},
        {"Nintendo Switch Pro Controller", SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, "Pro Controller", 22},
        {"Nintendo Switch Joy-Con (L)", SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT,
         "Nintendo Switch Joy-Con (L)", 21},
        {"Joy-Con L+R", SDL_CONTROLLER_TYPE_UNKNOWN, "Joy-Con L+R", 22},
        {"PS5 Controller", SDL_CONTROLLER_TYPE_PS5, "PS5 Controller", 21},
        // Names the engine would read with a layout that is not SDL's become neutral.
        {"Logitech Dual Action", SDL_CONTROLLER_TYPE_UNKNOWN, GameInput::NEUTRAL_NAME, 21},
        {"OUYA Game Controller", SDL_CONTROLLER_TYPE_UNKNOWN, GameInput::NEUTRAL_NAME, 21},
        {"Nintendo RVL-CNT-01-TR", SDL_CONTROLLER_TYPE_UNKNOWN, GameInput::NEUTRAL_NAME, 21},
        {"Mayflash Wiimote PC Adapter", SDL_CONTROLLER_TYPE_UNKNOWN, GameInput::NEUTRAL_NAME, 21},
        // An earlier rule decides first: this one reads as a PS4 pad.
        {"Logitech Wireless Controller", SDL_CONTROLLER_TYPE_UNKNOWN, "Logitech Wireless Controller", 21},
        // The type decides before the name.
        {"Logitech F310", SDL_CONTROLLER_TYPE_XBOX360, "Xbox 360 Controller", 21},
    };
    for (const Case& c : cases) {
        String name = GameInput::presentedName(c.sdlName, c.type);
        EXPECT_EQ(name, c.presented) << c.sdlName;
        // The count is looked up from the name returned above, so the two functions must agree.
        // "Nintendo Switch Pro Controller" is first shortened to "Pro Controller", and that name
        // must still give 22.
        EXPECT_EQ(GameInput::controlCountFor(name), c.controls) << c.sdlName;
    }
}

TEST(GameInput, SdlValuesBecomeControlValues) {
    // SDL's range has one more step below zero than above it, yet both ends must be exactly full
    // deflection. The half-way value has a tolerance because -16384 / 32767 is about -0.500015.
    EXPECT_EQ(GameInput::axisValue(32767), 1.0);
    EXPECT_EQ(GameInput::axisValue(-32768), -1.0);
    EXPECT_EQ(GameInput::axisValue(0), 0.0);
    EXPECT_NEAR(GameInput::axisValue(-16384), -0.5, 1e-4);

    // Controls 0 to 5 are the axes, so a button's control is its SDL number plus 6: A is 0 and
    // gives 6, BACK is 4 and gives 10, DPAD_RIGHT is 14 and gives 20.
    EXPECT_EQ(GameInput::buttonControl(SDL_CONTROLLER_BUTTON_A, 21), 6);
    EXPECT_EQ(GameInput::buttonControl(SDL_CONTROLLER_BUTTON_BACK, 21), 10);
    EXPECT_EQ(GameInput::buttonControl(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 21), 20);
    EXPECT_EQ(GameInput::buttonControl(SDL_CONTROLLER_BUTTON_MISC1, 22), 21);
    // MISC1 is button 15 and would be control 21, which exists only when the device has 22
    // controls.
    EXPECT_EQ(GameInput::buttonControl(SDL_CONTROLLER_BUTTON_MISC1, 21), -1);
    // PADDLE1 would be control 22, one past the largest device. Button -1 must not slip through as
    // 5, which is an axis.
    EXPECT_EQ(GameInput::buttonControl(SDL_CONTROLLER_BUTTON_PADDLE1, 22), -1);
    EXPECT_EQ(GameInput::buttonControl(-1, 22), -1);
}

// [SECTION] SDL virtual controllers

class GameInputSdl : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!VirtualPad::available(&why)) GTEST_SKIP() << "no SDL game controllers here: " << why;
    }
};

TEST_F(GameInputSdl, ConnectPressMoveDisconnectReconnect) {
    // A pad present before the service starts is listed at once; SDL's queued "added" event
    // for it does not list or announce it twice.
    auto first = std::make_unique<VirtualPad>("Virtual Test Pad");
    ASSERT_TRUE(first->attached());
    auto input = makeRef<GameInput>(GameInput::Backend::SDL);
    ASSERT_TRUE(input->sdlReady());
    // The log is attached after the service has listed the first pad, so an "added" line for that
    // pad could come only from SDL's queued event.
    EventLog log(*input);
    ASSERT_EQ(input->get_numDevices(), 1);
    VirtualPad::pump();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(input->get_numDevices(), 1);
    // Holding a reference keeps this device alive after its pad is gone. The comparison near the
    // end needs that, because a freed device's address could be reused by the new one.
    Ref<GameInputDevice> device(input->getDeviceAt(0));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->get_numControls(), 21);

    first->setButton(SDL_CONTROLLER_BUTTON_A, true);
    first->setButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    first->setAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    first->setAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    first->setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    VirtualPad::pump();
    // Button A is control 6 and D-pad left is 13 + 6 = 19. Control 7 belongs to a button that was
    // not pressed and must stay 0. The vertical axis keeps SDL's sign, so -32768 reads as -1.0.
    EXPECT_EQ(device->getControlAt(6)->value, 1.0);
    EXPECT_EQ(device->getControlAt(19)->value, 1.0);
    EXPECT_EQ(device->getControlAt(7)->value, 0.0);
    EXPECT_EQ(device->getControlAt(0)->value, 1.0);
    EXPECT_EQ(device->getControlAt(1)->value, -1.0);
    EXPECT_EQ(device->getControlAt(5)->value, 1.0);
    first->setButton(SDL_CONTROLLER_BUTTON_A, false);
    VirtualPad::pump();
    EXPECT_EQ(device->getControlAt(6)->value, 0.0);

    // A second pad is appended; removing the first leaves a hole, and the first comes back
    // into it.
    auto second = std::make_unique<VirtualPad>("Virtual Second Pad");
    VirtualPad::pump();
    ASSERT_EQ(input->get_numDevices(), 2);
    Ref<GameInputDevice> secondDevice(input->getDeviceAt(1));
    first->detach();
    VirtualPad::pump();
    EXPECT_EQ(input->getDeviceAt(0), nullptr);
    EXPECT_EQ(input->getDeviceAt(1), secondDevice.get());
    first = std::make_unique<VirtualPad>("Virtual Test Pad");
    VirtualPad::pump();
    EXPECT_NE(input->getDeviceAt(0), nullptr);
    // The returning pad gets its old index but a new device object, so a pointer kept from before
    // the disconnect does not refer to it.
    EXPECT_NE(input->getDeviceAt(0), device.get());
    EXPECT_EQ(input->getDeviceAt(1), secondDevice.get());
    // The first pad's original arrival is missing because it was listed before the log existed.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"added:1", "removed:0", "added:0"}));
}

TEST_F(GameInputSdl, ProControllersExposeCaptureAndConfusingNamesAreNeutral) {
    auto input = makeRef<GameInput>(GameInput::Backend::SDL);
    // The pads are created in this order so that they take indices 0 and 1.
    VirtualPad pro("Nintendo Switch Pro Controller");
    VirtualPad logitech("Logitech Dual Action");
    VirtualPad::pump();
    ASSERT_EQ(input->get_numDevices(), 2);
    GameInputDevice* proDevice = input->getDeviceAt(0);
    GameInputDevice* other = input->getDeviceAt(1);
    ASSERT_NE(proDevice, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(proDevice->get_numControls(), 22);
    EXPECT_EQ(other->name, GameInput::NEUTRAL_NAME);
    EXPECT_EQ(other->get_numControls(), 21);
    pro.setButton(SDL_CONTROLLER_BUTTON_MISC1, true);
    // This pad has 21 controls, so MISC1 has no control to land on, while the same press on the
    // other pad sets control 21.
    logitech.setButton(SDL_CONTROLLER_BUTTON_MISC1, true);
    VirtualPad::pump();
    EXPECT_EQ(proDevice->getControlAt(21)->value, 1.0);
}
