#pragma once

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "source/controls/Controls.h"
#include "source/controls/KeyboardScheme.h"
#include "vexel/util/VxSignal.h"

namespace game {

// A player slot: an id and its Controls. At most two slots exist; player 1 is the one
// every screen polls, player 2 exists only once two gamepads were active at an init. The
// statics are made by init (the title screen runs it each time it is created), never
// before; slots are never destroyed, reset only forgets them. Each slot's set is
// registered with the engine's action manager, so its actions are checked once per tick:
// player 1 for the keyboard and gamepad 0, player 2 for gamepad 1.
class PlayerSettings : public platform::RefCounted {
public:
    using Signal = vexel::VxTypedSignal<void(PlayerSettings*)>;

    // Controls named "player" + id; they ignore the scheme and load the saved bindings.
    PlayerSettings(platform::Int id, KeyboardScheme scheme);

    const platform::Int id;
    const platform::Ref<Controls> controls;

    // Reloads the slot's saved bindings.
    void setKeyboardScheme(KeyboardScheme scheme);

    static PlayerSettings* get_player1() { return player1_.get(); }
    static PlayerSettings* get_player2() { return player2_.get(); }
    // Slots made since the start or the last reset.
    static platform::Int get_numPlayers() { return numPlayers_; }
    static platform::Int get_numAvatars() { return numAvatars_; }
    // Made by the first init; nothing dispatches them.
    static const Signal& get_onAvatarAdd() { return onAvatarAdd_; }
    static const Signal& get_onAvatarRemove() { return onAvatarRemove_; }

    // Makes player 1 when there is none, gives it the default buttons of gamepad 0 when
    // pads are active, and from two active pads makes player 2 for gamepad 1. A pad that
    // is not there is skipped with a trace line.
    static void init();
    // Forgets both slots (their sets leave the action manager); the signals stay.
    static void reset();

private:
    static platform::Ref<PlayerSettings> player1_;
    static platform::Ref<PlayerSettings> player2_;
    static platform::Int numPlayers_;
    static platform::Int numAvatars_;
    static Signal onAvatarAdd_;
    static Signal onAvatarRemove_;
};

}  // namespace game
