/*
 * Keeps the list of connected game controllers and the latest values of their controls. With the
 * SDL backend the constructor starts SDL's controller subsystem, registers the service and opens
 * the pads already present. From then on dispatchSdlEvent passes events to the registered
 * services, where handleSdlEvent adds or removes devices and stores axis and button values. Values
 * are only stored, for the reader to poll; events are dispatched just for devices coming and
 * going.
 */
#include "platform/app/GameInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/app/Application.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

// The SDL-backed services alive, which the event loop feeds.
std::vector<GameInput*>& sdlServices() {
    // These are raw pointers: a service enters itself once SDL has started, and its destructor
    // must take it out again.
    static std::vector<GameInput*> services;
    return services;
}

// Buttons follow the axes, so SDL button b is control 6 + b: A (0) is 6 and d-pad right (14) is
// 20.
constexpr Int FIRST_BUTTON_CONTROL = GameInputDevice::AXIS_COUNT;
constexpr Int CAPTURE_CONTROL = GameInputDevice::STANDARD_CONTROLS;

// The engine's reading of a name: lower case without hyphens and underscores, then the
// first rule that matches. Only what decides the presented name and the control count.
enum class NameRule { OUYA, PS4, LOGITECH, XINPUT, WII_REMOTE, MAYFLASH, SWITCH_PRO, OTHER };

// The order of the tests matters: "Logitech Wireless Controller" reads as PS4 because that test
// comes before the Logitech one.
NameRule ruleFor(const String& name) {
    String n;
    n.reserve(name.size());
    for (char c : name) {
        // Dropping these lets "Joy-Con L+R" match "joycon l+r".
        if (c == '-' || c == '_') continue;
        // tolower is undefined for negative values, which non-ASCII bytes have where char is
        // signed.
        n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    auto has = [&n](const char* s) { return n.find(s) != String::npos; };
    if (has("ouya")) return NameRule::OUYA;
    if (has("wireless controller") || has("ps4")) return NameRule::PS4;
    if (has("logitech")) return NameRule::LOGITECH;
    if ((has("xbox") && has("360")) || has("xinput")) return NameRule::XINPUT;
    if (has("nintendo rvlcnt01")) return NameRule::WII_REMOTE;
    if (has("mayflash wiimote pc adapter")) return NameRule::MAYFLASH;
    if (has("pro controller") || has("joycon l+r")) return NameRule::SWITCH_PRO;
    return NameRule::OTHER;
}

}  // namespace

// [SECTION] Devices

GameInputDevice::GameInputDevice(String name_, Int numControls) : name(std::move(name_)) {
    controls_.resize(static_cast<size_t>(std::clamp(numControls, Int(0), MAX_CONTROLS)));
}

GameInputDevice::~GameInputDevice() {
    // closeSdlDevice nulls controller_, so a device that outlives its service does not close the
    // handle a second time.
    if (controller_) SDL_GameControllerClose(controller_);
}

// [SECTION] Service

GameInput::GameInput(Backend backend) : backend_(backend) {
    if (backend_ != Backend::SDL) return;
    // The engine's tables are positional (the south button is A whatever its label), and pads
    // keep reading while the window is in the background.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        VX_TRACE("GameInput", "GameInput", String("game controllers are not available: ") + SDL_GetError());
        return;
    }
    sdlReady_ = true;
    sdlServices().push_back(this);
    // SDL also queues "added" events for these; they are recognised by instance id.
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
        if (SDL_IsGameController(i)) openSdlDevice(i);
}

GameInput::~GameInput() {
    // Closed explicitly, since dropping the list's reference is not enough when someone else still
    // holds the device: its handle would then be closed only after the subsystem had quit.
    for (Ref<GameInputDevice>& d : devices_)
        if (d) closeSdlDevice(*d);
    devices_.clear();
    if (!sdlReady_) return;
    auto& services = sdlServices();
    services.erase(std::remove(services.begin(), services.end(), this), services.end());
    // SDL counts the starts of a subsystem, so this balances the constructor's successful one and
    // leaves other services running.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Ref<GameInput> GameInput::createDefault() {
    Application* app = Application::current();
    return makeRef<GameInput>(app && !app->headless() ? Backend::SDL : Backend::NONE);
}

void GameInput::dispatchSdlEvent(const SDL_Event& e) {
    // A listener may destroy a service; work on a copy of the list.
    std::vector<GameInput*> services = sdlServices();
    for (GameInput* s : services) {
        auto& live = sdlServices();
        // An earlier service's listener may have destroyed s, so the pointer is only compared
        // until it is found in the live list.
        if (std::find(live.begin(), live.end(), s) == live.end()) continue;
        // Holds the service while its own listeners run, as they may drop the last outside
        // reference.
        Ref<GameInput> keep(s);
        s->handleSdlEvent(e);
    }
}

Int GameInput::indexOf(const GameInputDevice* device) const {
    if (!device) return -1;
    for (size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].get() == device) return static_cast<Int>(i);
    return -1;
}

Int GameInput::insert(const Ref<GameInputDevice>& device) {
    // With the list [A, null, C] the new device gets index 1; without a hole it would get 3.
    for (size_t i = 0; i < devices_.size(); ++i) {
        if (devices_[i]) continue;
        devices_[i] = device;
        return static_cast<Int>(i);
    }
    devices_.push_back(device);
    return get_numDevices() - 1;
}

bool GameInput::addDevice(const Ref<GameInputDevice>& device) {
    if (!device || indexOf(device.get()) >= 0) return false;
    // Listed before the event, so a listener can already look up the device's index.
    insert(device);
    GameInputEvent event(GameInputEvent::DEVICE_ADDED, device);
    dispatchEvent(event);
    return true;
}

bool GameInput::removeDevice(GameInputDevice* device) {
    Int index = indexOf(device);
    if (index < 0) return false;
    // The list may hold the last other reference, and the device is still needed after its slot is
    // cleared.
    Ref<GameInputDevice> keep(device);
    GameInputEvent event(GameInputEvent::DEVICE_REMOVED, keep);
    dispatchEvent(event);
    // A listener may have changed the list meanwhile.
    index = indexOf(device);
    if (index >= 0) devices_[static_cast<size_t>(index)] = nullptr;
    // Closed after the event, so listeners still see the device with its instance id. For a device
    // made by code this changes nothing.
    closeSdlDevice(*device);
    return true;
}

GameInputDevice* GameInput::findInstance(int32_t instanceId) const {
    // Devices made by code and closed ones carry -1, so a negative id must not match them.
    if (instanceId < 0) return nullptr;
    for (const Ref<GameInputDevice>& d : devices_)
        if (d && d->instanceId_ == instanceId) return d.get();
    return nullptr;
}

// [SECTION] SDL

GameInputDevice* GameInput::openSdlDevice(int deviceIndex) {
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        VX_TRACE("GameInput", "openSdlDevice",
                 "cannot open game controller " + std::to_string(deviceIndex) + ": " + SDL_GetError());
        return nullptr;
    }
    // The device index is only good for opening, as it shifts when pads come and go; the instance
    // id stays with the controller while it is connected.
    int32_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (findInstance(instance)) {
        // Already listed: this open only raised SDL's count on the same controller.
        SDL_GameControllerClose(gc);
        return nullptr;
    }
    const char* sdlName = SDL_GameControllerName(gc);
    String name = presentedName(sdlName ? sdlName : "", SDL_GameControllerGetType(gc));
    auto device = makeRef<GameInputDevice>(name, controlCountFor(name));
    device->controller_ = gc;
    device->instanceId_ = instance;
    // Read before the device is listed, so a "deviceAdded" listener finds the current stick and
    // button positions rather than zeros.
    readAll(*device);
    insert(device);
    return device.get();
}

void GameInput::closeSdlDevice(GameInputDevice& device) {
    // Safe to repeat: the reset below makes a second call skip the close.
    if (device.controller_) SDL_GameControllerClose(device.controller_);
    device.controller_ = nullptr;
    device.instanceId_ = -1;
}

void GameInput::readAll(GameInputDevice& device) {
    SDL_GameController* gc = device.controller_;
    if (!gc) return;
    // SDL numbers its axes in the order of the controls, so the index serves for both. Devices
    // opened here have at least 21 controls, so getControlAt gives no null.
    for (Int a = 0; a < GameInputDevice::AXIS_COUNT; ++a)
        device.getControlAt(a)->value = axisValue(SDL_GameControllerGetAxis(gc, SDL_GameControllerAxis(a)));
    for (Int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        // Buttons without a control, such as paddles, give -1 and are skipped.
        Int control = buttonControl(b, device.get_numControls());
        if (control >= 0)
            device.getControlAt(control)->value =
                SDL_GameControllerGetButton(gc, SDL_GameControllerButton(b)) ? 1 : 0;
    }
}

void GameInput::handleSdlEvent(const SDL_Event& e) {
    if (!sdlReady_) return;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // In an added event, which is a device index; in the other controller events handled
            // here it is an instance id. A pad opened by the constructor gives null here, so its
            // queued event announces nothing.
            if (GameInputDevice* added = openSdlDevice(e.cdevice.which)) {
                GameInputEvent event(GameInputEvent::DEVICE_ADDED, Ref<GameInputDevice>(added));
                dispatchEvent(event);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (GameInputDevice* d = findInstance(e.cdevice.which)) removeDevice(d);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (GameInputDevice* d = findInstance(e.caxis.which)) {
                if (GameInputControl* c = d->getControlAt(e.caxis.axis)) c->value = axisValue(e.caxis.value);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (GameInputDevice* d = findInstance(e.cbutton.which)) {
                // An unmapped button gives control -1, for which getControlAt returns null, so the
                // event is dropped.
                if (GameInputControl* c =
                        d->getControlAt(buttonControl(e.cbutton.button, d->get_numControls())))
                    c->value = e.cbutton.state == SDL_PRESSED ? 1 : 0;
            }
            break;
        default: break;
    }
}

// [SECTION] Names and values

String GameInput::presentedName(const String& sdlName, Int sdlType) {
    String name;
    // A known type overrides SDL's name. The four fixed names read as XINPUT, PS4 or SWITCH_PRO in
    // ruleFor, so the second switch leaves them alone; only a name taken from SDL can become
    // neutral.
    switch (sdlType) {
        case SDL_CONTROLLER_TYPE_XBOX360: name = "Xbox 360 Controller"; break;
        case SDL_CONTROLLER_TYPE_XBOXONE: name = "XInput Controller"; break;
        case SDL_CONTROLLER_TYPE_PS4: name = "PS4 Controller"; break;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO: name = "Pro Controller"; break;
        default: name = sdlName; break;
    }
    switch (ruleFor(name)) {
        case NameRule::OUYA:
        case NameRule::LOGITECH:
        case NameRule::WII_REMOTE:
        case NameRule::MAYFLASH: return NEUTRAL_NAME;
        default: return name;
    }
}

Int GameInput::controlCountFor(const String& name) {
    // The presented name has to be passed, not SDL's: a Switch Pro pad with an unfamiliar SDL name
    // is presented as "Pro Controller" and so gets 22 controls.
    return ruleFor(name) == NameRule::SWITCH_PRO ? GameInputDevice::MAX_CONTROLS
                                                 : GameInputDevice::STANDARD_CONTROLS;
}

// The negative side reaches one step further: -32768 / 32767 is just below -1 and is clamped.
Float GameInput::axisValue(int16_t sdlValue) { return std::clamp(sdlValue / 32767.0, -1.0, 1.0); }

Int GameInput::buttonControl(Int sdlButton, Int numControls) {
    if (sdlButton >= SDL_CONTROLLER_BUTTON_A && sdlButton <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
        return FIRST_BUTTON_CONTROL + sdlButton;
    // Control 21 exists only on a device with 22 controls; with 21 the button maps to -1.
    if (sdlButton == SDL_CONTROLLER_BUTTON_MISC1 && numControls > CAPTURE_CONTROL) return CAPTURE_CONTROL;
    return -1;
}

}  // namespace platform
