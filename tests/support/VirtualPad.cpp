/*
 * Attaches a virtual joystick to SDL, sets its axes and buttons, and passes the resulting SDL
 * events on to GameInput. Values set on the pad reach the event queue when SDL next updates its
 * joysticks, so call pump() after setting them. A null joystick_ means no pad, and the setters and
 * detach() then do nothing.
 */
#include "support/VirtualPad.h"

#include <SDL2/SDL.h>

#include "platform/app/GameInput.h"

bool VirtualPad::available(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    // SDL counts subsystem references, so this gives back only the probe's own.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return true;
}

void VirtualPad::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) platform::GameInput::dispatchSdlEvent(e);
}

VirtualPad::VirtualPad(const std::string& name) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    subsystem_ = true;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit per axis: six axes give binary 111111.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = name.c_str();
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ < 0) return;
    joystick_ = SDL_JoystickOpen(deviceIndex_);
}

VirtualPad::~VirtualPad() {
    detach();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void VirtualPad::setAxis(int axis, int value) {
    if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, axis, Sint16(value));
}

void VirtualPad::setButton(int button, bool down) {
    if (joystick_) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
}

void VirtualPad::detach() {
    if (!joystick_) return;
    // Read before closing, since the handle is invalid afterwards; the instance id stays with the
    // device.
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    // Makes a second detach() harmless, as when the destructor follows an explicit call.
    joystick_ = nullptr;
    // The device index may have moved since the pad was attached.
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
}
