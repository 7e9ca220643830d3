// Moving between sections: appending sections, seeking the music to a section's start,
// choosing between a grid rebuild and a note redraw, the step counter, the Section tab's
// view of the current section and the two icons.
#include <cmath>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Conductor.h"
#include "source/editor/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using vexel::VxG;

namespace {

// Moves the editor to a section and brings the audio, step counter, grid, Section tab and icons
// along with it. changeSection is the main path: it sets curSec, seeks if asked, appends sections
// near the chart's end and then picks the cheaper redraw that still fits. resetSection rewinds
// within the current section or to the song's start. curSec is the shared state, and it must be
// set before sectionStartTime or updateSectionUI is called, since both read it. Missing music
// counts as time 0.
vexel::VxSound* music() { return VxG::sound ? VxG::sound->music.get() : nullptr; }

Float musicTime() {
    vexel::VxSound* m = music();
    return m ? m->get_time() : 0;
}

// Charts may hold a flag as a boolean or as a number, where anything but 0 is true. Other kinds of
// value read as false.
bool flagOf(const Section& s, std::string_view key) {
    const Dynamic v = s.get(key);
    return v.is_boolean() ? v.get<bool>() : platform::dynamicIsNumber(v) && platform::dynamicToFloat(v) != 0;
}

}  // namespace

void ChartingState::addSection(Int lengthInSteps) {
    const Dynamic bpm = _song->get("bpm");
    Dynamic record = Dynamic::object();
    record["lengthInSteps"] = lengthInSteps;
    // The tempo is only a starting value: with changeBPM false, sectionStartTime ignores it, and
    // it would reject a 0 in any case.
    record["bpm"] = platform::dynamicIsNumber(bpm) ? bpm : Dynamic(0);
    record["changeBPM"] = false;
    record["mustHitSection"] = true;
    record["sectionNotes"] = Dynamic::array();
    record["typeOfSection"] = 0;
    record["altAnim"] = false;
    _song->editNotes().push_back(Section::fromDynamic(std::move(record)));
}

void ChartingState::changeSection(Int section, Bool seek) {
    if (!sectionAt(section)) {
        // An index past the chart goes to the first section (made when the chart has none).
        if (!sectionAt(0)) addSection();
        changeSection(0, true);
    } else {
        curSec = section;
        if (seek) {
            if (vexel::VxSound* m = music()) {
                m->pause();
                m->set_time(sectionStartTime());
                if (vocals) {
                    vocals->pause();
                    // Vocals take the time the music reports after its own seek, so both continue
                    // from the same point.
                    vocals->set_time(m->get_time());
                }
            }
            updateCurStep();
        }
        // Runs when curSec is the last section: with 4 sections and curSec 3, two are added to
        // make 6. It comes before the lengths are compared because nextLen reads section curSec +
        // 1. The cast to Int keeps size - 2 from wrapping on a chart of one section.
        if (curSec > Int(_song->get_notes().size()) - 2)
            while (Int(_song->get_notes().size()) < curSec + 3) addSection();

        const Int len = gridSteps(sectionAt(curSec));
        const Int nextLen = sectionStartTime(1) > musicLength() ? 0 : gridSteps(sectionAt(curSec + 1));
        // Grids are rebuilt only if a drawn length differs from what reloadGridLayer recorded.
        // Moving between sections of equal length redraws just the contents.
        if (len == lastSecBeats && nextLen == lastSecBeatsNext)
            updateGrid();
        else
            reloadGridLayer();
        updateSectionUI();
    }
    Conductor::seek(musicTime());
    updateWaveform();
}

void ChartingState::resetSection(Bool toSongStart) {
    updateGrid();
    vexel::VxSound* m = music();
    if (m) {
        m->pause();
        m->set_time(sectionStartTime());
    }
    // Overrides the seek above, and does so before the vocals copy the music's time and the tab
    // reads curSec.
    if (toSongStart) {
        if (m) m->set_time(0);
        curSec = 0;
    }
    if (vocals) {
        vocals->pause();
        vocals->set_time(musicTime());
    }
    updateCurStep();
    updateGrid();
    updateSectionUI();
    updateWaveform();
}

// Counts steps from the last tempo change before the current time, which relies on bpmChangeMap
// being in time order. With a change at 1000 ms and step 8, a time of 1500 and a stepCrochet of
// 125, the result is 8 + floor(500 / 125) = 12. Before the first change it counts from zero.
Int ChartingState::recalculateSteps(Float offset) {
    BpmChange lastChange{0, 0, 0};
    const Float time = musicTime();
    for (const BpmChange& change : Conductor::bpmChangeMap)
        if (time > change.songTime) lastChange = change;
    curStep = platform::num::add(
        lastChange.stepTime,
        platform::num::floorInt((time - lastChange.songTime + offset) / Conductor::stepCrochet));
    updateBeat();
    return curStep;
}

void ChartingState::updateSectionUI() {
    if (const Section* sec = sectionAt(curSec)) {
        if (stepperBeats) stepperBeats->set_value(sec->getFloat("lengthInSteps"));
        if (check_mustHitSection) check_mustHitSection->set_checked(flagOf(*sec, "mustHitSection"));
        if (check_altAnim) check_altAnim->set_checked(flagOf(*sec, "altAnim"));
        if (check_changeBPM) check_changeBPM->set_checked(flagOf(*sec, "changeBPM"));
        if (stepperSectionBPM) stepperSectionBPM->set_value(sec->getFloat("bpm"));
    }
    // Comes last because updateHeads reads the must-hit box, which has to show the new section by
    // then.
    updateHeads();
}

void ChartingState::updateHeads() {
    // Until the Section tab exists the section's own flag stands for its box.
    bool mustHit = false;
    if (check_mustHitSection)
        mustHit = check_mustHitSection->get_checked();
    else if (const Section* sec = sectionAt(curSec))
        mustHit = flagOf(*sec, "mustHitSection");
    const String player1 = _song->getString("player1");
    const String player2 = _song->getString("player2");
    // A missing icon is skipped, so the other one is still updated.
    auto show = [](HealthIcon* icon, const String& character) {
        if (!icon) return;
        icon->reloadIcon(Character::getIconPath(character), false, String());
        icon->animation->play(character);
    };
    show(leftIcon.get(), mustHit ? player1 : player2);
    show(rightIcon.get(), mustHit ? player2 : player1);
}

}  // namespace game
