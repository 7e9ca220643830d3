#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/app/GameInput.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadModel.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxPropertyTarget.h"
#include "vexel/util/VxSignal.h"

namespace vexel {

class VxGamepadAnalogStick;

// The gamepad service (VxG.gamepads). It wraps every game controller the platform reports in
// a VxGamepad whose model it reads from the device name, keeps the pads by id (the device's
// index in the platform's list when it was added) and by slot (the first free one), tells the
// game about connections and answers questions over all pads at once.
class VxGamepadManager : public IVxInputManager {
    VX_PROPERTIES_ROOT(VxGamepadManager)
    VX_CLASS_NAME(VxGamepadManager, "vexel.input.gamepad.VxGamepadManager");

    // Pad ids from here on are refused (the lists are indexed by id).
    static constexpr Int MAX_GAMEPADS = 64;

    // The platform's game-controller service, shared by every manager; made by the first
    // manager when nobody set one (tests set their own; VxG's reset drops it).
    static const Ref<platform::GameInput>& get_gameInput() { return _gameInput; }
    static void set_gameInput(Ref<platform::GameInput> service) { _gameInput = std::move(service); }

    // Wraps the devices already listed, dispatching deviceConnected for each.
    VxGamepadManager();
    ~VxGamepadManager() override;
    VxGamepadManager(const VxGamepadManager&) = delete;
    VxGamepadManager& operator=(const VxGamepadManager&) = delete;

    // The first pad created while this was null; never moved to another pad.
    Ref<VxGamepad> firstActive;
    // The pad createByID returned last.
    Ref<VxGamepad> lastActive;
    // When set, the dead zone of every pad.
    std::optional<Float> globalDeadZone;
    VxTypedSignal<void(VxGamepad*)> deviceConnected;
    // Dispatched before the pad is destroyed.
    VxTypedSignal<void(VxGamepad*)> deviceDisconnected;

private:
    static Ref<platform::GameInput> _gameInput;
    // By pad id, with null holes; never shrinks.
    std::vector<Ref<VxGamepad>> _gamepads;
    // By slot, with null holes.
    std::vector<Ref<VxGamepad>> _activeGamepads;

public:
    // Connected pads, used or not.
    Int get_numActiveGamepads() const;

    void destroy() override;
    void reset() override;
    void update() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }

    void onDeviceAdded(platform::Event& event);
    void onDeviceRemoved(platform::Event& event);
    void addGamepad(platform::GameInputDevice* device);
    void removeGamepad(platform::GameInputDevice* device);
    // The pad of that id, created (and given a slot) when missing; null for an id outside
    // 0..MAX_GAMEPADS - 1.
    Ref<VxGamepad> createByID(Int id, VxGamepadModel model);
    void removeByID(Int id);
    Int findGamepadIndex(const platform::GameInputDevice* device) const;
    static VxGamepadModel getModelFromDeviceName(const std::optional<String>& name);

    // The pad in that slot (not by pad id); null outside the list or for an empty slot.
    VxGamepad* getByID(Int id) const;
    // The first pad, by id, that has any input.
    VxGamepad* getFirstActiveGamepad() const;
    Int getFirstActiveGamepadID() const;
    // Appends to output (entries already there stay) and returns it.
    std::vector<Ref<VxGamepad>>& getActiveGamepads(std::vector<Ref<VxGamepad>>& output) const;
    std::vector<Ref<VxGamepad>> getActiveGamepads() const;
    std::vector<Int>& getActiveGamepadIDs(std::vector<Int>& output) const;
    std::vector<Int> getActiveGamepadIDs() const;

    Bool anyButton(Int state = VxInputState::PRESSED) const;
    Bool anyInput() const;
    // ANY: some button of a pad has the state; NONE: some pad has no button in it; else the
    // mapped button of some pad has it.
    Bool anyHasState(Int id, Int state) const;
    Bool anyPressed(Int id) const { return anyHasState(id, VxInputState::PRESSED); }
    Bool anyJustPressed(Int id) const { return anyHasState(id, VxInputState::JUST_PRESSED); }
    Bool anyJustReleased(Int id) const { return anyHasState(id, VxInputState::JUST_RELEASED); }
    // The first value, by pad id, that is not 0.
    Float anyMovedXAxis(const VxGamepadAnalogStick* stick) const;
    Float anyMovedYAxis(const VxGamepadAnalogStick* stick) const;

private:
    Bool destroyed_ = false;
    // The service whose events this manager listens to.
    Ref<platform::GameInput> listening_;
    void unlisten();
};

}  // namespace vexel
