#pragma once

namespace vexel {

// The kind of device a binding reads; ALL and NONE only select devices in the action
// manager's activation.
enum class VxInputDevice {
    UNKNOWN,
    MOUSE,
    MOUSE_WHEEL,
    KEYBOARD,
    GAMEPAD,
    STEAM_CONTROLLER,
    IVXINPUT_OBJECT,
    OTHER,
    ANDROID,
    ALL,
    NONE,
};

inline const char* vxInputDeviceName(VxInputDevice device) {
    switch (device) {
        case VxInputDevice::UNKNOWN: return "UNKNOWN";
        case VxInputDevice::MOUSE: return "MOUSE";
        case VxInputDevice::MOUSE_WHEEL: return "MOUSE_WHEEL";
        case VxInputDevice::KEYBOARD: return "KEYBOARD";
        case VxInputDevice::GAMEPAD: return "GAMEPAD";
        case VxInputDevice::STEAM_CONTROLLER: return "STEAM_CONTROLLER";
        case VxInputDevice::IVXINPUT_OBJECT: return "IVXINPUT_OBJECT";
        case VxInputDevice::OTHER: return "OTHER";
        case VxInputDevice::ANDROID: return "ANDROID";
        case VxInputDevice::ALL: return "ALL";
        case VxInputDevice::NONE: return "NONE";
    }
    return "UNKNOWN";
}

}  // namespace vexel
