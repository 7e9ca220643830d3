#pragma once

#include "source/states/MusicBeatSubstate.h"

namespace game {

using platform::Bool;

// The screen that ends a song when the player mashes keys, laid out as a lost connection:
// a dark dirt backdrop, a grey title, the reason, and buttons to retry the song or leave
// for the main menu. Only the mouse leaves it.
class SpammingSubState : public MusicBeatSubstate {
    VX_CLASS_NAME(SpammingSubState, "SpammingSubState");
    VX_PROPERTIES(SpammingSubState)
public:
    SpammingSubState();
    ~SpammingSubState() override;

    // Set by the first button action; every later one does nothing.
    Bool selectedSomethin = false;

    // [SECTION] Button actions
    void retry();
    void exitToMenu();
};

}  // namespace game
