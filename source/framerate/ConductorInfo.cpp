#include "source/framerate/ConductorInfo.h"

#include "source/data/Conductor.h"
#include "source/framerate/TextBuild.h"
#include "source/play/PlayState.h"
#include "source/states/MusicBeatState.h"
#include "vexel/VxG.h"
#include "vexel/util/VxClass.h"

namespace game {

ConductorInfo::ConductorInfo() : FramerateCategory("Conductor Info") { _text.reserve(128); }

void ConductorInfo::enterFrame(platform::Int deltaTime) {
    if (get_alpha() <= 0.05) return;
    _text.assign("Current Song Position: ");
    platform::num::appendFloat(_text, Conductor::songPosition);
    // Only the play screen itself (no subclass) shows its beat and step.
    vexel::VxState* state = vexel::VxG::get_state();
    if (state && vexel::VxClass::get<PlayState>().isExactClassOf(state)) {
        if (auto* beats = dynamic_cast<MusicBeatState*>(PlayState::instance)) {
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
