/*
 * Rebuilds the song position, beat, step and tempo text each frame in the reserved buffer _text,
 * then hands it to the label and lets the base class run its own frame step.
 */
#include "source/framerate/ConductorInfo.h"

#include "source/data/Conductor.h"
#include "source/framerate/PlayView.h"
#include "source/framerate/TextBuild.h"
#include "source/states/MusicBeatState.h"
#include "vexel/VxG.h"

namespace game {

ConductorInfo::ConductorInfo() : FramerateCategory("Conductor Info") { _text.reserve(128); }

void ConductorInfo::enterFrame(platform::Int deltaTime) {
    // A nearly transparent panel skips the base class's step as well as the text.
    if (get_alpha() <= 0.05) return;
    _text.assign("Current Song Position: ");
    platform::num::appendFloat(_text, Conductor::songPosition);
    // Only the play screen itself (no subclass) shows its beat and step.
    vexel::VxState* state = vexel::VxG::get_state();
    const PlayView& view = PlayView::get();
    // PlayView's functions may be unset, so each is tested before its call; without a screen the
    // beat lines are left out.
    if (state && view.isPlayScreen && view.isPlayScreen(*state)) {
        if (const MusicBeatState* beats = view.screen ? view.screen() : nullptr) {
            _text.append("\n - ");
            textbuild::appendInt(_text, beats->curBeat);
            _text.append(" beats\n - ");
            textbuild::appendInt(_text, beats->curStep);
            _text.append(" steps");
        }
    }
    _text.append("\nCurrent BPM: ");
    platform::num::appendFloat(_text, Conductor::bpm);
    textbuild::assignIfChanged(*text, _text);
    FramerateCategory::enterFrame(deltaTime);
}

}  // namespace game
