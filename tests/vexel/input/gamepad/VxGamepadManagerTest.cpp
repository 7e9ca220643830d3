/*
 * Follows gamepads from device to manager: picking a model from a name, giving pads slots as
 * devices come and go, asking questions over the connected pads, and tearing the manager down.
 * Most tests put plain devices into the engine's input service, set control values and run a frame
 * before asking, since pads read their devices during the frame. The last test takes the same path
 * through SDL virtual controllers, where events must also be pumped before the frame.
 */
#include "vexel/input/gamepad/VxGamepadManager.h"

#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/VirtualPad.h"
#include "vexel/input/GamepadTestEngine.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValue.h"

using namespace vexel;
using ID = VxGamepadInputID;
using M = VxGamepadModel;
using S = VxInputState;
using test::GamepadTestEngine;

TEST(VxGamepadManager, ModelFromDeviceName) {
    struct Case {
        std::optional<String> name;
        M model;
    };
    // Names match by the words they contain, in any case, and some rows hold words of two models:
    // "OUYA PS4 pad" must give OUYA, so the order of the tests inside the lookup matters. A name
    // that fits no model, or no name at all, gives UNKNOWN.
    const Case cases[] = {
        {"Xbox 360 Controller", M::XINPUT},
        {"XInput Controller", M::XINPUT},
        {"Wireless Controller", M::PS4},
        {"Xbox One Controller", M::UNKNOWN},
        {"Pro Controller", M::SWITCH_PRO},
        {"Joy-Con L+R", M::SWITCH_PRO},
        {"Joy-Con (L)", M::SWITCH_JOYCON_LEFT},
        {"Joy-Con (R)", M::SWITCH_JOYCON_RIGHT},
        {"OUYA PS4 pad", M::OUYA},
        {"Nintendo RVL-CNT-01-TR", M::WII_REMOTE},
        {"MAYFLASH Wiimote PC Adapter", M::MAYFLASH_WII_REMOTE},
        {"Logitech Dual Action", M::LOGITECH},
        {"mfi gamepad", M::MFI},
        {"PS4 CONTROLLER", M::PS4},
        {std::nullopt, M::UNKNOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VxGamepadManager::getModelFromDeviceName(c.name), c.model) << c.name.value_or("null");
}

TEST(VxGamepadManager, PresentedNamesNeverPickALayoutSdlDoesNotShare) {
    // Whatever SDL calls a pad, the name the controller layer presents gives a model whose
    // table reads SDL's control order.
    const char* names[] = {"Logitech Dual Action",
                           "OUYA Game Controller",
                           "Nintendo RVL-CNT-01",
                           "Mayflash Wiimote PC Adapter",
                           "Logitech Wireless Controller",
                           "Nintendo Switch Pro Controller",
                           "Some Pad"};
    for (const char* n : names) {
        // Runs the names with a type that says nothing and with a definite one, as the presented
        // name is made from both.
        for (int type : {int(SDL_CONTROLLER_TYPE_UNKNOWN), int(SDL_CONTROLLER_TYPE_XBOXONE)}) {
            M model = VxGamepadManager::getModelFromDeviceName(platform::GameInput::presentedName(n, type));
            EXPECT_NE(model, M::LOGITECH) << n;
            EXPECT_NE(model, M::OUYA) << n;
            EXPECT_NE(model, M::WII_REMOTE) << n;
            EXPECT_NE(model, M::MAYFLASH_WII_REMOTE) << n;
        }
    }
    EXPECT_EQ(VxGamepadManager::getModelFromDeviceName(
                  platform::GameInput::presentedName("x", SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO)),
              M::SWITCH_PRO);
    EXPECT_EQ(VxGamepadManager::getModelFromDeviceName(
                  platform::GameInput::presentedName("x", SDL_CONTROLLER_TYPE_PS4)),
              M::PS4);
}

TEST(VxGamepadManager, PadsByIdAndBySlot) {
    GamepadTestEngine t;
    std::vector<std::string> log;
    t.gamepads().deviceConnected.add([&](VxGamepad* p) { log.push_back("+" + std::to_string(p->id)); });
    // The mark "!" is added if the pad is already disconnected when the signal runs, so the plain
    // "-0" in the final log proves the order: signal first, then teardown.
    t.gamepads().deviceDisconnected.add([&](VxGamepad* p) {
        // Still whole while the signal runs.
        log.push_back("-" + std::to_string(p->id) + (p->connected ? "" : "!"));
    });
    auto first = t.connect("Xbox 360 Controller");
    auto second = t.connect("Wireless Controller");
    // These references keep the pads alive after the manager drops them, so connected can still be
    // read on a removed pad.
    Ref<VxGamepad> p0(t.gamepads().getByID(0));
    Ref<VxGamepad> p1(t.gamepads().getByID(1));
    ASSERT_NE(p0, nullptr);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->model, M::PS4);
    EXPECT_EQ(p1->get_name(), "Wireless Controller");
    EXPECT_TRUE(first->enabled);
    EXPECT_EQ(t.gamepads().firstActive, p0);
    EXPECT_EQ(t.gamepads().lastActive, p1);

    t.input->removeDevice(first.get());
    EXPECT_EQ(t.gamepads().getByID(0), nullptr);
    EXPECT_EQ(t.gamepads().getByID(1), p1.get());
    EXPECT_EQ(t.gamepads().get_numActiveGamepads(), 1);
    // Losing the first pad clears firstActive; it does not move on to the pad in slot 1, and stays
    // null until a newcomer takes slot 0.
    EXPECT_EQ(t.gamepads().firstActive, nullptr);
    EXPECT_FALSE(p0->connected);

    // A newcomer takes the free slot; the live pad keeps its id and its device.
    auto third = t.connect("Pro Controller");
    VxGamepad* p3 = t.gamepads().getByID(0);
    ASSERT_NE(p3, nullptr);
    EXPECT_NE(p3, p1.get());
    // A pad's id is its device's index in the service, so the freed index 0 has to be reused by
    // both sides together.
    EXPECT_EQ(p3->id, t.input->indexOf(third.get()));
    EXPECT_EQ(p1->id, 1);
    EXPECT_EQ(t.gamepads().firstActive.get(), p3);
    // The two devices hold different controls, 6 for A on the older pad and 7 for B on the
    // newcomer, so a pad reading the wrong device would show the wrong button.
    GamepadTestEngine::set(*second, 6, 1);
    GamepadTestEngine::set(*third, 7, 1);
    t.frame();
    EXPECT_TRUE(p1->pressed.get_A());
    EXPECT_FALSE(p1->pressed.get_B());
    EXPECT_TRUE(p3->pressed.get_B());

    EXPECT_EQ(t.gamepads().getByID(-1), nullptr);
    EXPECT_EQ(t.gamepads().getByID(2), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"+0", "+1", "-0", "+0"}));
}

TEST(VxGamepadManager, QueriesOverAllPads) {
    GamepadTestEngine t;
    // NONE asks for a pad that holds nothing, so without pads it is false, just like ANY.
    EXPECT_FALSE(t.gamepads().anyPressed(ID::NONE));
    EXPECT_FALSE(t.gamepads().anyPressed(ID::ANY));
    EXPECT_EQ(t.gamepads().getFirstActiveGamepad(), nullptr);
    EXPECT_EQ(t.gamepads().getFirstActiveGamepadID(), -1);
    auto a = t.connect();
    auto b = t.connect();
    GamepadTestEngine::set(*b, 6, 1);
    GamepadTestEngine::set(*b, 0, -0.7);
    t.frame();
    EXPECT_TRUE(t.gamepads().anyPressed(ID::ANY));
    EXPECT_TRUE(t.gamepads().anyPressed(ID::NONE));  // the first pad holds nothing
    EXPECT_TRUE(t.gamepads().anyJustPressed(ID::A));
    EXPECT_FALSE(t.gamepads().anyJustPressed(ID::B));
    // Active here means giving input, not being connected: the idle pad in slot 0 is passed over.
    EXPECT_EQ(t.gamepads().getFirstActiveGamepadID(), 1);
    // The axis queries return the value of a moved axis, sign included, and 0 when no pad has
    // moved it.
    EXPECT_EQ(t.gamepads().anyMovedXAxis(t.gamepads().getByID(1)->mapping->leftStick.get()), -0.7);
    EXPECT_EQ(t.gamepads().anyMovedYAxis(t.gamepads().getByID(1)->mapping->leftStick.get()), 0);

    // Ids are appended, so the 7 already in the list must survive.
    std::vector<Int> ids{7};
    t.gamepads().getActiveGamepadIDs(ids);
    EXPECT_EQ(ids, (std::vector<Int>{7, 1}));
    std::vector<Ref<VxGamepad>> pads;
    EXPECT_EQ(t.gamepads().getActiveGamepads(pads).size(), 1u);

    // Focus loss releases at once, without a just-released step.
    t.gamepads().onFocusLost();
    EXPECT_TRUE(t.gamepads().getByID(1)->released.get_A());
    EXPECT_FALSE(t.gamepads().getByID(1)->justReleased.get_A());
    (void)a;
}

TEST(VxGamepadManager, BadIdsAndDestroy) {
    GamepadTestEngine t;
    // Valid ids run from 0 to MAX_GAMEPADS - 1, so the limit itself is the first one refused at
    // the top.
    EXPECT_EQ(t.gamepads().createByID(VxGamepadManager::MAX_GAMEPADS, M::XINPUT), nullptr);
    EXPECT_EQ(t.gamepads().createByID(-1, M::XINPUT), nullptr);
    // Nothing was made, not even a hole in the list by id (read by name).
    EXPECT_TRUE(t.gamepads().propertyRegistry().getList(t.gamepads().propertySelf(), "_gamepads").empty());
    // An id without a pad and a null device are both ignored, and the count below must still be 0.
    t.gamepads().removeByID(12345);
    t.gamepads().addGamepad(nullptr);
    // A device that the service does not list is not wrapped.
    auto stray = makeRef<platform::GameInputDevice>("stray");
    t.gamepads().addGamepad(stray.get());
    EXPECT_EQ(t.gamepads().get_numActiveGamepads(), 0);

    auto device = t.connect();
    Ref<VxGamepad> pad(t.gamepads().getByID(0));
    Int disconnected = 0;
    t.gamepads().deviceDisconnected.add([&](VxGamepad*) { ++disconnected; });
    // Destroying the manager disconnects its pads without reporting it: the pad ends up
    // unconnected while the counter stays at 0.
    t.gamepads().destroy();
    EXPECT_FALSE(pad->connected);
    EXPECT_EQ(disconnected, 0);
    // Its listeners are gone: later devices reach no pad.
    t.connect();
    t.input->removeDevice(device.get());
    EXPECT_EQ(t.gamepads().get_numActiveGamepads(), 0);
    t.frame();
}

TEST(VxGamepadManager, ADestroyedManagerIsNotCalledBack) {
    auto input = makeRef<platform::GameInput>();
    // The service must be set before the manager is made, because the manager adds its listeners
    // to it during construction.
    VxGamepadManager::set_gameInput(input);
    {
        auto manager = makeRef<VxGamepadManager>();
        EXPECT_TRUE(input->hasEventListener(platform::GameInputEvent::DEVICE_ADDED));
    }
    // The end of the scope released the last reference. A listener left behind would make the
    // addDevice call below run into a freed manager.
    EXPECT_FALSE(input->hasEventListener(platform::GameInputEvent::DEVICE_ADDED));
    input->addDevice(makeRef<platform::GameInputDevice>("pad"));
    // The service is held statically and would otherwise stay in place for the tests that follow.
    VxGamepadManager::set_gameInput(nullptr);
}

// [SECTION] SDL virtual controllers

TEST(VxGamepadManager, SdlPadsConnectPressMoveAndReconnect) {
    std::string why;
    if (!VirtualPad::available(&why)) GTEST_SKIP() << "no SDL game controllers here: " << why;
    GamepadTestEngine t(makeRef<platform::GameInput>(platform::GameInput::Backend::SDL));
    Int connected = 0, disconnected = 0;
    t.gamepads().deviceConnected.add([&](VxGamepad*) { ++connected; });
    t.gamepads().deviceDisconnected.add([&](VxGamepad*) { ++disconnected; });

    // (A name from SDL's own database would bring that entry's layout to the virtual pad.)
    auto pad = std::make_unique<VirtualPad>("Virtual Test Pad");
    // Plugging in becomes visible only once SDL's events are pumped, so the counters and the slot
    // are read after this call.
    VirtualPad::pump();
    ASSERT_EQ(connected, 1);
    Ref<VxGamepad> p(t.gamepads().getByID(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->model, M::UNKNOWN);

    pad->setButton(SDL_CONTROLLER_BUTTON_A, true);
    // Full axis travel, 32767, must arrive as exactly 1.0, for the stick and for the trigger
    // alike.
    pad->setAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad->setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    VirtualPad::pump();
    t.frame();
    EXPECT_TRUE(p->justPressed.get_A());
    EXPECT_TRUE(p->justPressed.get_LEFT_STICK_DIGITAL_RIGHT());
    EXPECT_TRUE(p->analog.justMoved.get_LEFT_STICK());
    EXPECT_EQ(p->analog.value.get_LEFT_STICK_X(), 1.0);
    EXPECT_EQ(p->analog.value.get_LEFT_TRIGGER(), 1.0);
    pad->setButton(SDL_CONTROLLER_BUTTON_A, false);
    // SDL's y axis grows downwards, so its lowest value, -32768, is the stick pushed fully up.
    pad->setAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    VirtualPad::pump();
    t.frame();
    EXPECT_TRUE(p->justReleased.get_A());
    EXPECT_TRUE(p->justPressed.get_LEFT_STICK_DIGITAL_UP());

    pad->detach();
    VirtualPad::pump();
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(p->connected);
    EXPECT_EQ(t.gamepads().getByID(0), nullptr);

    pad = std::make_unique<VirtualPad>("Virtual Test Pad");
    VirtualPad::pump();
    EXPECT_EQ(connected, 2);
    VxGamepad* again = t.gamepads().getByID(0);
    ASSERT_NE(again, nullptr);
    // The slot is the same but the pad object is new. The comparison is meaningful because p still
    // holds the old pad, so its address cannot have been reused.
    EXPECT_NE(again, p.get());
    pad->setButton(SDL_CONTROLLER_BUTTON_B, true);
    VirtualPad::pump();
    t.frame();
    EXPECT_TRUE(again->justPressed.get_B());
    // The old pad must not follow the new device, even though both pads had id 0.
    EXPECT_FALSE(p->pressed.get_B());
}
