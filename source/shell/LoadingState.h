#pragma once

#include "platform/core/RefCounted.h"
#include "vexel/VxState.h"

namespace game {

// The way into a song's screen: selects the song's asset level before the switch.
class LoadingState {
public:
    // Sets the asset level to "week" + the chapter of PlayState, stops the music when
    // asked, and returns the target to switch to.
    static platform::Ref<vexel::VxState> getNextState(platform::Ref<vexel::VxState> target, bool stopMusic = false);
};

}  // namespace game
