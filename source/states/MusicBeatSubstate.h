#pragma once

#include "source/controls/Controls.h"
#include "vexel/VxSubState.h"

namespace game {

using platform::Float;
using platform::Int;

// The base of the game's sub-states (pause, game over, prompts): the song clock's step and
// beat, player 1's controls, and the full-screen key while the parent does not update.
class MusicBeatSubstate : public vexel::VxSubState {
    VX_CLASS_NAME(MusicBeatSubstate, "MusicBeatSubstate");
    VX_PROPERTIES(MusicBeatSubstate)
public:
    MusicBeatSubstate();
    ~MusicBeatSubstate() override;

    // Kept for access by name; this class does not change them.
    Float lastBeat = 0;
    Float lastStep = 0;
    Int curStep = 0;
    Int curBeat = 0;

    Controls* get_controls() const;

    void update(Float elapsed) override;
    // Counts from the last tempo change strictly before the song position; lastStep is
    // left alone.
    void updateCurStep();
    // Not virtual and never called by update.
    void stepHit() {}
    void beatHit() {}
};

}  // namespace game
