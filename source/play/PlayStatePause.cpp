// Pause, focus and sub-states; the frame update's song clock; leaving the screen.
#include <cmath>

#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "source/characters/Boyfriend.h"
#include "source/controls/Controls.h"
#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/DialogueBox.h"
#include "source/play/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/VxSubState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxG;

namespace {

String presenceState() {
    return PlayState::getSongPlaying(PlayState::lowerSongName()) + " | " +
           (PlayState::instance ? PlayState::instance->detailsText : String()) + " | " +
           (PlayState::instance ? PlayState::instance->storyDifficultyText : String());
}

Float remaining(Float songLength) { return songLength - Conductor::songPosition; }

}  // namespace

// [SECTION] Pause

void PlayState::openPauseMenu() {
    if (!startedCountdown || !canPause || paused) return;
    if (!pauseMenu) {
        VX_TRACE("PlayState", "openPauseMenu", "no pause screen yet; the song goes on");
        return;
    }
    persistentUpdate = false;
    persistentDraw = true;
    paused = true;
    for (vexel::VxTimer* t : {regenTimer.get(), poisonTimer.get(), witherTimer.get(), actionTimer.get()})
        t->active = false;
    Float x = 0, y = 0;
    if (boyfriend) {
        Ref<vexel::VxPoint> at = boyfriend->getScreenPosition();
        x = at->x;
        y = at->y;
        at->put();
    }
    openSubState(pauseMenu(x, y, storyWeek));
}

void PlayState::openSubState(const Ref<vexel::VxSubState>& subState) {
    if (paused) {
        if (VxG::sound->music) {
            VxG::sound->music->pause();
            if (vocals) vocals->pause();
        }
        if (VxG::mouse) VxG::mouse->set_visible(true);
        changePresence("Paused", presenceState(), iconRPC);
        if (startTimer && !startTimer->finished) startTimer->active = false;
    }
    MusicBeatState::openSubState(subState);
}

void PlayState::closeSubState() {
    if (paused) {
        if (VxG::sound->music && !startingSong) resyncVocals();
        activeTimers(true);
        if (startTimer && !startTimer->finished) startTimer->active = true;
        paused = false;
        changePresence(startTimer && startTimer->finished ? "Playing a song" : "Starting Song",
                       presenceState(), iconRPC, true, remaining(songLength));
    }
    if (VxG::mouse) VxG::mouse->set_visible(false);
    MusicBeatState::closeSubState();
}

void PlayState::onFocusLost() {
    if (startedCountdown && !SaveValue::flag("SpectatorMode") && !botPlay) openPauseMenu();
    MusicBeatState::onFocusLost();
}

void PlayState::onFocus() { MusicBeatState::onFocus(); }

void PlayState::resyncVocals() {
    Ref<vexel::VxSound> music = VxG::sound->music;
    if (!music) return;
    if (vocals) vocals->pause();
    music->play();
    Conductor::seek(music->get_time());
    if (vocals) {
        vocals->set_time(Conductor::songPosition);
        vocals->play();
    }
    changePresence("Playing a song", presenceState(), iconRPC);
}

void PlayState::openChartEditor() {
    changePresence("Chart Editor", std::nullopt, std::nullopt, true);
    VX_TRACE("PlayState", "openChartEditor", "no chart editor yet; the song goes on");
    if (luaModchart) luaModchart = nullptr;
}

Int PlayState::parseAnyToInt(const platform::Dynamic& value) {
    if (value.is_null()) return 0;
    return platform::num::parseInt(platform::dynamicToString(value)).value_or(0);
}

// [SECTION] Leaving

void PlayState::destroy() {
    if (platform::Stage* stage = VxG::get_stage(); stage && listening_) {
        stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN, this);
        stage->removeEventListener(platform::KeyboardEvent::KEY_UP, this);
        listening_ = false;
    }
    setWindowTitle(baseTitle);
    setWindowDarkMode(false);
    if (startTimer) startTimer->cancel();
    for (const Ref<vexel::VxTimer>& t : titleTimers_) t->cancel();
    titleTimers_.clear();
    cancelEffectTimers();
    songPosBar = nullptr;
    if (dialogueBox) dialogueBox->destroy();
    if (instance == this) instance = nullptr;
    MusicBeatState::destroy();
}

}  // namespace game
