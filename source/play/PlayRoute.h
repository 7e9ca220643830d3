#pragma once

#include <vector>

#include "platform/core/Types.h"
#include "vexel/VxState.h"

namespace game {

// The way into the play screen without the menus: "--play <song> [--difficulty <0..3>]" on
// the command line (the pack's first song without them). It fills the play screen's
// statics as free play does and makes the screen, so the song ends on the free-play list.
class PlayRoute {
public:
    struct Start {
        platform::String song = "tutorial";
        platform::Int difficulty = 1;
    };

    // The song and difficulty the arguments ask for. A missing or bad value keeps the
    // default with a trace line.
    static Start parse(const std::vector<platform::String>& args);
    // Loads the song's chart for the difficulty and sets the statics of a free-play start;
    // a chart that cannot be read leaves no chart (the screen then plays its fallback).
    static platform::Ref<vexel::VxState> playScreen(const Start& start);
    // The game's first state on this route: it does the start-up work of the title screen
    // (controls, presence, the game's save record and its defaults, language, scores, key
    // checks) and switches to the play screen of the song the arguments name.
    static vexel::VxStateFactory firstState(const std::vector<platform::String>& args);
    // A first state that does the same start-up work, then switches to what `next` makes.
    static vexel::VxStateFactory startUpThen(vexel::VxStateFactory next);
};

}  // namespace game
