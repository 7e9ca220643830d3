#pragma once

#include "platform/core/Trace.h"
#include "source/play/PlayState.h"

namespace game {

// The way to a song through the screen that caches the cutscene videos first. That screen
// is not in this build: nothing is cached, and the song's screen is entered directly.
struct VideoCache {
    static bool videoPreloaded() { return false; }
    // The screen that caches the videos and then opens the play screen.
    static platform::Ref<vexel::VxState> preloaderThenPlay() {
        VX_TRACE("VideoCache", "preloaderThenPlay", "no video cache screen in this build; opening the song directly");
        return platform::makeRef<PlayState>();
    }
};

}  // namespace game
