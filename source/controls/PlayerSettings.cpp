/*
 * Creates the player slots and keeps their control sets registered with the engine's action
 * manager. init can run repeatedly: it makes only what is absent, enlists each existing slot again
 * if the manager lacks its set, and then binds default buttons for the pads present. reset goes
 * the other way, taking the sets out of the manager before it lets go of the slots.
 */
#include "source/controls/PlayerSettings.h"

#include <string>

#include "platform/core/Trace.h"
#include "vexel/VxG.h"
#include "vexel/input/actions/ActionSetRegister.h"
#include "vexel/input/actions/VxActionManager.h"
#include "vexel/input/gamepad/VxGamepadManager.h"

namespace game {

using platform::Int;
using platform::Ref;
using vexel::VxActionManager;
using vexel::VxInputDevice;
using vexel::VxInputDeviceID;

Ref<PlayerSettings> PlayerSettings::player1_;
Ref<PlayerSettings> PlayerSettings::player2_;
Int PlayerSettings::numPlayers_ = 0;
Int PlayerSettings::numAvatars_ = 0;
PlayerSettings::Signal PlayerSettings::onAvatarAdd_{nullptr};
PlayerSettings::Signal PlayerSettings::onAvatarRemove_{nullptr};

namespace {

Int positionOf(const VxActionManager& manager, const Controls& controls) {
    // The set is found by identity, and its index is looked up anew for each use because removing
    // an earlier set shifts the later ones.
    for (size_t i = 0; i < manager.sets.size(); ++i)
        if (manager.sets[i].get() == &controls) return static_cast<Int>(i);
    return -1;
}

// Puts the slot's set into the action manager (again after the engine was made anew), active
// for the keyboard when it is player 1's and for the gamepad of the slot's id.
void enlist(const PlayerSettings& slot) {
    VxActionManager* manager = Controls::init();
    // A set already listed stays as it is, so repeated calls add no second entry.
    if (!manager || positionOf(*manager, *slot.controls) != -1) return;
    const Int position = manager->addSet(slot.controls);
    if (position < 0) return;
    // Slot 0 gets the keyboard and gamepad 0, while slot 1 gets gamepad 1 alone.
    if (slot.id == 0) manager->activateSet(position, VxInputDevice::KEYBOARD, VxInputDeviceID::ALL);
    manager->activateSet(position, VxInputDevice::GAMEPAD, slot.id);
}

void discharge(const PlayerSettings* slot) {
    // Uses actionManager rather than init, so that leaving never creates a manager.
    VxActionManager* manager = slot ? Controls::actionManager() : nullptr;
    if (!manager) return;
    const Int position = positionOf(*manager, *slot->controls);
    if (position < 0) return;
    // Clears the keyboard's and this position's gamepad entries.
    manager->deactivateSet(position, VxInputDeviceID::NONE);
    manager->removeSet(slot->controls, false);
}

bool padPresent(Int id) {
    vexel::VxGamepadManager* pads = vexel::VxG::gamepads.get();
    if (pads && pads->getByID(id)) return true;
    VX_TRACE("PlayerSettings", "init",
             "Unexpected null gamepad. id:" + std::to_string(id) + "; its default buttons are not bound");
    return false;
}

}  // namespace

// The set's name comes from the id, so slot 0 owns "player0".
PlayerSettings::PlayerSettings(Int id, KeyboardScheme scheme)
    : id(id), controls(platform::makeRef<Controls>("player" + std::to_string(id), scheme)) {}

void PlayerSettings::setKeyboardScheme(KeyboardScheme scheme) { controls->setKeyboardScheme(scheme); }

void PlayerSettings::init() {
    if (!onAvatarAdd_) onAvatarAdd_ = Signal();
    if (!onAvatarRemove_) onAvatarRemove_ = Signal();
    if (!player1_) {
        player1_ = platform::makeRef<PlayerSettings>(0, KeyboardScheme::Solo());
        ++numPlayers_;
    }
    // Runs even for a slot made earlier, since the manager may be a new one that does not know the
    // set.
    enlist(*player1_);
    if (player2_) enlist(*player2_);

    vexel::VxGamepadManager* pads = vexel::VxG::gamepads.get();
    const Int active = pads ? pads->get_numActiveGamepads() : 0;
    // The count and the id are tested separately: with one active pad whose id is 1, the count
    // passes but pad 0 is absent, so nothing is bound and player 2 is not made.
    if (active > 0 && padPresent(0)) player1_->controls->addDefaultGamepad(0);
    if (active > 1 && padPresent(1)) {
        if (!player2_) {
            player2_ = platform::makeRef<PlayerSettings>(1, KeyboardScheme::None());
            ++numPlayers_;
            enlist(*player2_);
        }
        player2_->controls->addDefaultGamepad(1);
    }
}

void PlayerSettings::reset() {
    // The later set first, so removing it moves no position the register still names.
    discharge(player2_.get());
    discharge(player1_.get());
    // Dropped only after both discharges, which need the slots to find their sets.
    player1_ = nullptr;
    player2_ = nullptr;
    numPlayers_ = 0;
}

}  // namespace game
