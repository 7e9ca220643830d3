#pragma once

#include "platform/core/Types.h"

namespace game {

// The way out of a song into a menu, shared by the screens over the play screen (pause,
// game over, anti-mash): the song's flags and script host go, the frame-rate cap comes
// down, and the menu to go to is chosen.
class SongExit {
public:
    // Charting mode and the seen cutscene are cleared, the song's script host is shut down
    // and dropped, and a saved "fpsCap" above 290 lowers the stage frame rate to 290.
    static void leavePlayScreen();
    // leavePlayScreen, then the menu music at 0.7 looping, 130 BPM, the main menu's
    // panorama from its start, and a switch to a new main menu.
    static void toMainMenu();
    // leavePlayScreen, then a switch to the list the song was chosen from: the story menu
    // for "story", the free-play list for "freeplay", "pigomania" and any other value.
    static void toSongList();
    // The song again from its start: the script's held keys are let go and a fresh play
    // screen loads.
    static void retrySong();
    // The latch of the buttons on a screen over the play screen: the first action sets
    // `chosen` and plays the click; later ones give false and do nothing.
    static bool claimChoice(bool& chosen);
    // The label of the button that leads there: Language.storyMode for "story", else
    // Language.freeplay.
    static platform::String songListLabel();
    // PlayState::previousState in lower case.
    static platform::String previousState();
};

}  // namespace game
