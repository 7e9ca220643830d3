#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Dynamic.h"

namespace packgen::video {

// A cutscene as data: shots played one after another, each a backdrop, a cast in poses, a
// camera move and an optional caption. The file (JSON):
//
//   {"file": "assets/videos/post_raid.mp4", "seconds": 5, "silent": false,
//    "music": {...a music track recipe, as the audio module reads it...},
//    "shots": [{"seconds": 2.5,
//               "backdrop": {"sky": ["#1b2440", "#d07840"], "ground": "#3b5a2c", "hills": "#2a4424",
//                            "particles": "embers"},
//               "camera": {"from": [0, 0, 1], "to": [60, -20, 1.2]},
//               "cast": [{"figure": "player", "x": 860, "y": 640, "scale": 1, "pose": "sing-up",
//                         "mirror": false}],
//               "caption": "The village is quiet again.", "fade": [0.5, 0.3]}]}
//
// Coordinates are pixels of the 1280 x 720 frame; the camera's [x, y, zoom] moves the view's
// centre by (x, y) and zooms about it, eased from "from" to "to" over the shot. A shot fades
// from and to black over its "fade" seconds. Figures: "player", "partner", "boar", "mini".
// Poses: "idle", "sing-left", "sing-down", "sing-up", "sing-right", "hey", "scared", "cheer",
// "sad", "dance" (those a figure has). Particles: "none", "embers", "snow", "stars", "spores".
struct Backdrop {
    uint32_t skyTop = 0x203050, skyBottom = 0x6080a0, ground = 0x304020, hills = 0x203818;
    std::string particles = "none";
    double groundY = 600;
};

struct CastMember {
    std::string figure, pose = "idle";
    double x = 640, y = 640, scale = 1;
    bool mirror = false;
};

struct Shot {
    double seconds = 1;
    Backdrop backdrop;
    std::array<double, 3> from{0, 0, 1}, to{0, 0, 1};
    std::vector<CastMember> cast;
    std::string caption;
    double fadeIn = 0, fadeOut = 0;
};

struct SceneScript {
    std::string file;
    double seconds = 1;
    bool silent = false;
    platform::Dynamic music;  // a track recipe; null when silent
    std::vector<Shot> shots;

    // Throws platform::Error naming `where` and the field at fault.
    static SceneScript parse(const platform::Dynamic& record, const std::string& where);
    // The shot at a time, and the time within it; the last shot holds past its end.
    const Shot& shotAt(double t, double& within) const;
};

}  // namespace packgen::video
