/*
 * Derives the musical position from Conductor's clock on each update: the tempo change in force
 * gives the step, the step gives the beat, and the hooks follow from stepHit to beatHit. The step
 * is computed afresh from the song position, never added up, so a jump in the song is followed at
 * once. Screens that override create, update, destroy or stepHit must call the base version,
 * because the frame cap, the queue and the beats depend on it.
 */
#include "source/states/MusicBeatState.h"

#include <cmath>

#include "source/controls/PlayerSettings.h"
#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/shell/Main.h"
#include "vexel/VxG.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::Dynamic;
using vexel::VxG;
namespace num = platform::num;

MusicBeatState::MusicBeatState(Ref<vexel::TransitionData> transIn, Ref<vexel::TransitionData> transOut)
    : VxUIState(std::move(transIn), std::move(transOut)) {}

MusicBeatState::~MusicBeatState() = default;

Controls* MusicBeatState::get_controls() const {
    PlayerSettings* player = PlayerSettings::get_player1();
    return player ? player->controls.get() : nullptr;
}

void MusicBeatState::create() {
    if (Main* main = Main::current()) {
        const Dynamic* cap = SaveValue::get("fpsCap");
        // A missing cap is 0, which the frame-rate setter refuses: the rate stays.
        main->setFPSCap(cap ? platform::dynamicToFloat(*cap) : 0);
    }
    // The transition may come without a region, which is then written as "null".
    if (transIn)
        VX_TRACE("MusicBeatState", "create",
                 "reg " + (transIn->region ? transIn->region->toString() : "null"));
    VxUIState::create();
}

void MusicBeatState::update(Float elapsed) {
    // Taken before the recount, so that the comparison below sees the step of the previous update.
    const Int oldStep = curStep;
    updateCurStep();
    // Runs before stepHit, so the hooks already see the new beat.
    updateBeat();
    // Step 0 never counts, so the first beat comes at step 4; several steps in one update
    // count once, for the new step.
    if (curStep != oldStep && curStep > 0) stepHit();

    // With the option on, six updates only count and the seventh changes the colour. The count
    // also goes on while the option is off, so switching it on can show a colour at once.
    if (SaveValue::flag("fpsRain") && skippedFrames >= 6) {
        // The index outlives the screen, so it is checked against this screen's own list: after
        // the seventh colour, index 7 goes back to 0.
        if (currentColor >= static_cast<Int>(array.size()) || currentColor < 0) currentColor = 0;
        if (Main* main = Main::current()) main->changeFPSColor(array[currentColor].value);
        ++currentColor;
        skippedFrames = 0;
    } else {
        ++skippedFrames;
    }

    // The save keeps the cap within 60..285, yet up to 290 is applied here.
    if (const Dynamic* cap = SaveValue::get("fpsCap"); cap && platform::dynamicIsNumber(*cap)) {
        const Float value = platform::dynamicToFloat(*cap);
        Main* main = Main::current();
        // The setter is called only when the saved cap differs from the one in force.
        if (main && value <= 290 && value != main->getFPSCap()) main->setFPSCap(value);
    }

    if (fullScreenKeyPressed()) VxG::set_fullscreen(!VxG::get_fullscreen());

    // Queued callbacks run after the hooks and before the base update, which thus sees what they
    // changed.
    nextCallbacks->runAll();
    VxUIState::update(elapsed);
}

void MusicBeatState::destroy() {
    // Closed before the base tears the screen down, so a post from another thread is refused from
    // here on.
    nextCallbacks->close();
    VxUIState::destroy();
}

Bool MusicBeatState::fullScreenKeyPressed() {
    const platform::String* bind = SaveValue::text("fullScreenBind");
    if (!bind || !VxG::keys) return false;
    const Int code = vexel::VxKey::fromString(*bind);
    // A name that is no key gives no code: the keyboard's "no key" rule would hold on
    // every update without a press and flip the screen each time.
    if (code == vexel::VxKey::NONE) return false;
    const Int codes[] = {code};
    return VxG::keys->checkKeyArrayState(codes, vexel::VxInputState::JUST_PRESSED);
}

void MusicBeatState::updateCurStep() {
    lastStep = curStep;
    BpmChange change;
    // The last entry at or before the position wins, so the map has to be in order of song time.
    // Before the first entry, the default-made change is used.
    for (const BpmChange& entry : Conductor::bpmChangeMap)
        if (entry.songTime <= Conductor::songPosition) change = entry;
    // With a change at 10000 that starts at step 64, and 125 per step, position 10300 gives 64 +
    // floor(2.4) = 66. Rounding down also keeps times before the change on negative steps.
    curStep = num::toInt(change.stepTime +
                         std::floor((Conductor::songPosition - change.songTime) / Conductor::stepCrochet));
}

void MusicBeatState::updateBeat() {
    lastBeat = curBeat;
    // Dividing by 4.0 and rounding down gives beat 1 for step 7 and beat -1 for step -1;
    // whole-number division would give 0 for the latter.
    curBeat = num::floorInt(curStep / 4.0);
}

void MusicBeatState::stepHit() {
    // Relies on lastStep as updateCurStep left it. Step 8 gives a beat, step 9 none.
    if (curStep != lastStep && curStep % 4 == 0) beatHit();
}

void MusicBeatState::beatHit() {}

const vexel::VxPropertyRegistry& MusicBeatState::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        // Built once, on the first call, and linked to the parent's registry, which is fetched
        // first.
        vexel::VxPropertyRegistry reg(vxClassName, &vexel::VxUIState::staticProperties(),
                                      &vexel::vxToParent<MusicBeatState, vexel::VxUIState>);
        vexel::VxPropertyRegistry::Builder<MusicBeatState>(reg)
            .field("lastBeat", &MusicBeatState::lastBeat)
            .field("lastStep", &MusicBeatState::lastStep)
            .field("curStep", &MusicBeatState::curStep)
            .field("curBeat", &MusicBeatState::curBeat)
            .field("skippedFrames", &MusicBeatState::skippedFrames)
            .object<Controls>("controls", [](MusicBeatState& s) { return s.get_controls(); })
            .method("stepHit", &MusicBeatState::stepHit)
            .method("beatHit", &MusicBeatState::beatHit)
            .method("updateCurStep", &MusicBeatState::updateCurStep)
            .method("updateBeat", &MusicBeatState::updateBeat)
            .method("get_controls", [](MusicBeatState& s) { return s.get_controls(); });
        return reg;
    }();
    return r;
}

}  // namespace game
