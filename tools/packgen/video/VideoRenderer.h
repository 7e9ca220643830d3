#pragma once

#include <map>
#include <string>
#include <utility>

#include "tools/packgen/core/Image.h"
#include "tools/packgen/video/Cast.h"
#include "tools/packgen/video/SceneScript.h"

namespace packgen::video {

// Draws the frames of a scene script: the shot's backdrop (a chapter stage or a drawn sky),
// its cast posed by the figures' own moves (idles bounce on the music's beat), the camera
// move, the caption and the fades.
class VideoRenderer {
public:
    static constexpr int kWidth = 1280, kHeight = 720, kFps = 24;

    // `bpm`: the beat the figures bounce to.
    VideoRenderer(const SceneScript& script, double bpm);

    // Frame `index` (at index / 24 s) into `image` (kWidth x kHeight).
    void draw(int index, Image& image) const;

private:
    const SceneScript& script_;
    int beat_;  // frames
    // Every pose of the script, made before frames are drawn.
    std::map<std::pair<std::string, std::string>, Cycle> cycles_;
};

}  // namespace packgen::video
