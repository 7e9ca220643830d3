#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

union SDL_Event;
struct _SDL_GameController;

namespace platform {

// One control of a game controller: an axis (-1..1, triggers 0..1) or a button (0 or 1).
class GameInputControl {
public:
    Float value = 0;
};

// One game controller. Its controls are, by index: the sticks' axes left x, left y, right x,
// right y (0..3, y positive downwards), the triggers left and right (4, 5), then the
// buttons south, east, west, north, back, guide, start, left stick, right stick, left
// shoulder, right shoulder, d-pad up, down, left, right (6..20) and, on a pad whose name
// reads as a Switch Pro controller, the capture button (21). Never more: higher indices
// are the stick-direction buttons that the engine emulates.
class GameInputDevice : public RefCounted {
public:
    static constexpr Int AXIS_COUNT = 6;
    static constexpr Int STANDARD_CONTROLS = 21;
    static constexpr Int MAX_CONTROLS = 22;

    // numControls is clamped to 0..MAX_CONTROLS.
    GameInputDevice(String name, Int numControls = STANDARD_CONTROLS);
    ~GameInputDevice() override;

    // A device is read only while enabled; the engine enables the devices it wraps.
    Bool enabled = false;
    String name;

    Int get_numControls() const { return static_cast<Int>(controls_.size()); }
    // Null outside 0..numControls - 1.
    GameInputControl* getControlAt(Int index) {
        return index >= 0 && index < get_numControls() ? &controls_[static_cast<size_t>(index)] : nullptr;
    }
    // The SDL joystick instance id, -1 for a device made by code.
    int32_t instanceId() const { return instanceId_; }

private:
    std::vector<GameInputControl> controls_;
    int32_t instanceId_ = -1;
    _SDL_GameController* controller_ = nullptr;
    friend class GameInput;
};

class GameInputEvent : public Event {
public:
    static constexpr const char* DEVICE_ADDED = "deviceAdded";
    static constexpr const char* DEVICE_REMOVED = "deviceRemoved";

    GameInputEvent(std::string type, Ref<GameInputDevice> device)
        : Event(std::move(type)), device(std::move(device)) {}
    Ref<GameInputDevice> device;
};

// The game-controller service: the list of connected controllers and the "deviceAdded" and
// "deviceRemoved" events. The list never compacts: a removed device leaves a null hole and a
// new device takes the first hole (or is appended), so the index of a connected device never
// changes while it stays connected.
//
// With the SDL backend it opens SDL's game-controller subsystem, lists the controllers present
// and follows SDL's controller events, which the application's event loop hands to
// handleSdlEvent. Without it the list holds only the devices that code adds (tests).
class GameInput : public EventDispatcher {
public:
    enum class Backend { NONE, SDL };

    explicit GameInput(Backend backend = Backend::NONE);
    ~GameInput() override;
    GameInput(const GameInput&) = delete;
    GameInput& operator=(const GameInput&) = delete;

    // A new service for the engine: SDL-backed while a windowed application runs, else empty.
    static Ref<GameInput> createDefault();
    // Hands an SDL event to every SDL-backed service; events of other kinds are ignored.
    static void dispatchSdlEvent(const SDL_Event& e);

    Backend backend() const { return backend_; }
    // Whether the SDL backend could start (false for Backend::NONE).
    bool sdlReady() const { return sdlReady_; }

    // The length of the list, holes included.
    Int get_numDevices() const { return static_cast<Int>(devices_.size()); }
    // Null for a hole or an index outside the list.
    GameInputDevice* getDeviceAt(Int index) const {
        return index >= 0 && index < get_numDevices() ? devices_[static_cast<size_t>(index)].get() : nullptr;
    }
    // The device's index, -1 when it is not listed.
    Int indexOf(const GameInputDevice* device) const;

    // Lists a device made by code and dispatches "deviceAdded"; false when already listed.
    bool addDevice(const Ref<GameInputDevice>& device);
    // Dispatches "deviceRemoved", then clears the device's slot; false when not listed.
    bool removeDevice(GameInputDevice* device);

    // Controller added, removed, axis and button events of SDL.
    void handleSdlEvent(const SDL_Event& e);

    // [SECTION] Names
    // The name a controller is presented under: SDL's name, canonical for the types whose
    // layout the engine knows, and neutral for names that the engine would take for a model
    // whose raw layout is not SDL's (those tables would read SDL's controls wrongly).
    static String presentedName(const String& sdlName, Int sdlType);
    // How many controls a controller of this presented name exposes.
    static Int controlCountFor(const String& presentedName);
    static constexpr const char* NEUTRAL_NAME = "Game Controller";

    // [SECTION] Values
    // SDL axis value -> control value: v / 32767 clamped to -1..1.
    static Float axisValue(int16_t sdlValue);
    // The control index of an SDL button for a device with numControls controls, or -1.
    static Int buttonControl(Int sdlButton, Int numControls);

private:
    Backend backend_;
    bool sdlReady_ = false;
    std::vector<Ref<GameInputDevice>> devices_;

    Int insert(const Ref<GameInputDevice>& device);
    GameInputDevice* findInstance(int32_t instanceId) const;
    // Opens and lists the controller; null when it is already listed or cannot be opened.
    GameInputDevice* openSdlDevice(int deviceIndex);
    void closeSdlDevice(GameInputDevice& device);
    void readAll(GameInputDevice& device);
};

}  // namespace platform
