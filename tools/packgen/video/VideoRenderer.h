#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/packgen/core/Image.h"
#include "tools/packgen/figures/Puppet.h"
#include "tools/packgen/video/SceneScript.h"

namespace packgen::video {

// Draws the frames of a scene script: the shot's backdrop, its cast posed by the figures' own
// moves (idles bounce on the music's beat), the camera move, the caption and the fades.
class VideoRenderer {
public:
    static constexpr int kWidth = 1280, kHeight = 720, kFps = 24;

    // `bpm`: the beat the figures bounce to.
    VideoRenderer(const SceneScript& script, double bpm);

    // Frame `index` (at index / 24 s) into `image` (kWidth x kHeight).
    void draw(int index, Image& image) const;

private:
    struct Figure {
        const figures::Rig* rig;
        double unitScale;  // figure units to frame pixels at scale 1
        bool pixel;
    };
    // Poses of one figure in one pose, over one beat (loops) or a take (held at its end).
    struct Cycle {
        std::vector<figures::Pose> poses;
        bool loop;
    };
    const Cycle& cycle(const std::string& figure, const std::string& pose) const;

    const SceneScript& script_;
    double bpm_;
    std::map<std::string, Figure> figures_;
    mutable std::map<std::pair<std::string, std::string>, Cycle> cycles_;
};

}  // namespace packgen::video
