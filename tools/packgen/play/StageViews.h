#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/packgen/core/Image.h"

namespace packgen::play {

// A chapter stage as the cutscenes show it: its backdrop drawn small, as the stage's own
// pictures are (the game scales them up), with a layer in front of the cast where the stage
// has one.
struct StageView {
    enum Play {
        Loop,  // `frames` frames at `fps`, over and over
        Run,   // the frame number keeps counting at `fps` (a scrolling backdrop never jumps)
        Once,  // the frames spread once over the shot
    };
    int width, height, frames;
    double fps;
    Play play;
    std::function<void(Image&, int frame, int count)> back, front;

    // The frame to draw at `t` seconds of the video, `within` seconds into a shot of
    // `shotSeconds`.
    int frameAt(double t, double within, double shotSeconds) const;
};

// The view of a stage by name (null when none has the name), and every name.
const StageView* stageView(const std::string& name);
std::vector<std::string> stageViewNames();

}  // namespace packgen::play
