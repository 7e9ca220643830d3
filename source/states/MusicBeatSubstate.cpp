/*
 * Gives a sub-state its place in the song: each update recounts the step, derives the beat from
 * it, looks at the full-screen key and then lets the base class go on. Nothing is fired when the
 * step changes, so a sub-state that wants to react to the music has to compare curStep or curBeat
 * itself.
 */
#include "source/states/MusicBeatSubstate.h"

#include <cmath>

#include "source/controls/PlayerSettings.h"
#include "source/data/Conductor.h"
#include "source/states/MusicBeatState.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using vexel::VxG;
namespace num = platform::num;

MusicBeatSubstate::MusicBeatSubstate() : VxSubState() {}

MusicBeatSubstate::~MusicBeatSubstate() = default;

// The player slot keeps ownership of the controls, and callers must be ready for null.
Controls* MusicBeatSubstate::get_controls() const {
    PlayerSettings* player = PlayerSettings::get_player1();
    return player ? player->controls.get() : nullptr;
}

void MusicBeatSubstate::updateCurStep() {
    BpmChange change;
    // At the exact time of a tempo change the earlier one still holds here, while MusicBeatState
    // already uses the new one.
    for (const BpmChange& entry : Conductor::bpmChangeMap)
        if (entry.songTime < Conductor::songPosition) change = entry;
    // With a change at 8000 that starts at step 64, and 150 per step, position 8500 gives 64 +
    // floor(3.33) = 67, which is beat 16.
    curStep = num::toInt(change.stepTime +
                         std::floor((Conductor::songPosition - change.songTime) / Conductor::stepCrochet));
}

void MusicBeatSubstate::update(Float elapsed) {
    updateCurStep();
    curBeat = num::floorInt(curStep / 4.0);
    // A parent that keeps updating handles the key itself, so one press toggles once.
    vexel::VxState* parent = VxG::get_state();
    // The key is tested last, and without a parent it is not looked at.
    if (parent && !parent->persistentUpdate && MusicBeatState::fullScreenKeyPressed())
        VxG::set_fullscreen(!VxG::get_fullscreen());
    VxSubState::update(elapsed);
}

const vexel::VxPropertyRegistry& MusicBeatSubstate::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg(vxClassName, &vexel::VxSubState::staticProperties(),
                                      &vexel::vxToParent<MusicBeatSubstate, vexel::VxSubState>);
        vexel::VxPropertyRegistry::Builder<MusicBeatSubstate>(reg)
            .field("lastBeat", &MusicBeatSubstate::lastBeat)
            .field("lastStep", &MusicBeatSubstate::lastStep)
            .field("curStep", &MusicBeatSubstate::curStep)
            .field("curBeat", &MusicBeatSubstate::curBeat)
            .object<Controls>("controls", [](MusicBeatSubstate& s) { return s.get_controls(); })
            .method("updateCurStep", &MusicBeatSubstate::updateCurStep)
            .method("stepHit", &MusicBeatSubstate::stepHit)
            .method("beatHit", &MusicBeatSubstate::beatHit)
            .method("get_controls", [](MusicBeatSubstate& s) { return s.get_controls(); });
        return reg;
    }();
    return r;
}

}  // namespace game
