/*
 * Takes the player out of a song, either to a menu or back into the same song, with static
 * functions that change state held by PlayState, MenuScreens and the sound front end. Both menu
 * routes call leavePlayScreen before they request the switch, so the song's flags and script host
 * are already gone by then. A retry leaves those alone and only releases held input before
 * building a new play screen.
 */
#include "source/play/SongExit.h"

#include "platform/core/Ascii.h"
#include "source/data/Conductor.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/MenuScreens.h"
#include "source/modchart/ModchartHooks.h"
#include "source/play/PlayState.h"
#include "source/shell/LoadingState.h"
#include "source/shell/Main.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using vexel::VxG;

platform::String SongExit::previousState() { return platform::ascii::lower(PlayState::previousState); }

platform::String SongExit::songListLabel() {
    return previousState() == "story" ? Language::storyMode : Language::freeplay;
}

void SongExit::retrySong() {
    ModchartHooks::closeHeld();
    VxG::switchState(LoadingState::getNextState(platform::makeRef<PlayState>(), false));
}

bool SongExit::claimChoice(bool& chosen) {
    if (chosen) return false;
    chosen = true;
    VxG::sound->play(Paths::sound("click_stereo"));
    return true;
}

void SongExit::leavePlayScreen() {
    PlayState::chartingMode = false;
    PlayState::seenCutscene = false;
    if (PlayState::luaModchart) {
        // The host is moved to a local and the static cleared before destroy(), so code that
        // destroy() reaches finds no host there.
        Ref<vexel::VxBasic> host = std::move(PlayState::luaModchart);
        PlayState::luaModchart = nullptr;
        host->destroy();
    }
    const platform::Dynamic* cap = SaveValue::get("fpsCap");
    // A saved 300 gives 290, while 290, a missing value or a non-number changes nothing.
    if (cap && platform::dynamicIsNumber(*cap) && platform::dynamicToFloat(*cap) > 290)
        if (Main* main = Main::current()) main->setFPSCap(290);
}

void SongExit::toMainMenu() {
    leavePlayScreen();
    VxG::sound->playMusic(Paths::getPath("music/freakyMenu.ogg", "MUSIC", std::nullopt), 0.7, true);
    MenuScreens::playedMusic = "freakyMenu";
    Conductor::changeBPM(130);
    MenuScreens::panoramaX = 0;
    VxG::switchState(MenuScreens::mainMenu());
}

void SongExit::toSongList() {
    leavePlayScreen();
    if (previousState() == "story")
        VxG::switchState(MenuScreens::storyMenu());
    else
        VxG::switchState(MenuScreens::freeplay());
}

}  // namespace game
