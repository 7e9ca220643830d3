// Pause, focus and sub-states; the frame update's song clock; leaving the screen.
#include <cmath>
#include <typeinfo>

#include "platform/assets/AssetCache.h"
#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/media/VideoPlayer.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/DeadCharacter.h"
#include "source/controls/Controls.h"
#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/editor/ChartingState.h"
#include "source/modchart/ModchartHooks.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/DialogueBox.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "source/play/SongTrackCache.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSubState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/VxVideoSprite.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxG;

// [SECTION] Pause

void PlayState::openSubState(const Ref<vexel::VxSubState>& subState) {
    flow_.pauseOpened();
    MusicBeatState::openSubState(subState);
}

void PlayState::closeSubState() {
    flow_.pauseClosed();
    if (VxG::mouse) VxG::mouse->set_visible(false);
    MusicBeatState::closeSubState();
}

void PlayState::onFocusLost() {
    if (flow_.startedCountdown && !SaveValue::flag("SpectatorMode") && !botPlay) flow_.openPauseMenu();
    MusicBeatState::onFocusLost();
}

void PlayState::onFocus() { MusicBeatState::onFocus(); }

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
    flow_.leaving();
    vitals_.cancelEffectTimers();
    songPosBar = nullptr;
    if (flow_.dialogueBox) flow_.dialogueBox->destroy();
    if (instance == this) instance = nullptr;
    // Left for a menu, the song's tracks and the pause tracks go; a restart or the next song
    // keeps what it needs.
    const vexel::VxState* next = VxG::game ? VxG::game->get_requestedState().get() : nullptr;
    const bool toMenu = !next || typeid(*next) != typeid(PlayState);
    // The music outlives the screen. Still on this song's instrumental (a way out that starts
    // no menu music), its end would call back into this screen, and in a menu it would go on
    // playing and keep the track decoded.
    if (const Ref<vexel::VxSound> music = VxG::sound ? VxG::sound->music : nullptr) {
        const Ref<platform::RefCounted> inst =
            platform::Assets::cache().get(platform::AssetCache::SOUND, Paths::inst(lowerSongName()));
        if (inst && music->get_sound().get() == inst.get()) {
            music->onComplete = nullptr;
            if (toMenu) music->reset();
        }
    }
    if (toMenu) {
        SongTrackCache::dropAll();
        PauseSubState::dropChapterTracks();
    }
    MusicBeatState::destroy();
    PauseSubState::dropKept();
    // The statics let go of the screen's characters, camera and strums too: a character the
    // stage took out of the screen (the girlfriend off the main stage) is not destroyed with
    // it and would keep its atlas through the menus. The next play screen makes its own.
    if (toMenu) {
        dad = nullptr;
        gf = nullptr;
        boyfriend = nullptr;
        bfDead = nullptr;
        camGame = nullptr;
        strumLineNotes = nullptr;
        playerStrums = nullptr;
        opponentStrums = nullptr;
    }
}

}  // namespace game
