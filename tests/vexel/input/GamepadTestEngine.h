#pragma once

#include "platform/app/GameInput.h"
#include "platform/core/Event.h"
#include "platform/display/Stage.h"
#include "support/VxTestEngine.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"

namespace vexel::test {

// A started engine whose gamepad manager reads a game-controller service of devices made by
// the test. frame() is one game frame as the input layer sees it: the frame clock moves on,
// then the input managers update.
struct GamepadTestEngine {
    VxTestEngine engine;
    Ref<platform::GameInput> input;

    explicit GamepadTestEngine(Ref<platform::GameInput> service = makeRef<platform::GameInput>())
        : input(service) {
        VxGamepadManager::set_gameInput(input);
        engine.start();
    }

    VxGamepadManager& gamepads() { return *VxG::gamepads; }

    // A pad with the standard control list, connected.
    Ref<platform::GameInputDevice> connect(const String& name = "Xbox 360 Controller", Int controls = 21) {
        auto device = makeRef<platform::GameInputDevice>(name, controls);
        input->addDevice(device);
        return device;
    }
    static void set(platform::GameInputDevice& device, Int control, Float value) {
        device.getControlAt(control)->value = value;
    }

    void frame() {
        ++VxG::game->ticks;
        VxG::inputs->update();
    }

    void key(uint32_t code, bool down) {
        platform::KeyboardEvent k(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP);
        k.keyCode = code;
        // As the platform sends letters: with their character.
        if (code >= 'A' && code <= 'Z') k.charCode = code - 'A' + 'a';
        engine.app.stage().dispatchEvent(k);
    }
    void mouseEvent(const char* type, Int delta = 0) {
        platform::MouseEvent m(type);
        m.delta = delta;
        engine.app.stage().dispatchEvent(m);
    }
};

}  // namespace vexel::test
