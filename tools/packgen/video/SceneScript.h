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
//               "backdrop": {"stage": "raid", "particles": "embers"},
//               "camera": {"from": [0, 0, 1], "to": [60, -20, 1.2]},
//               "cast": [{"figure": "bf raid", "x": 860, "y": 490, "scale": 1, "pose": "sing-up",
//                         "mirror": false, "to": [1000, 490]}],
//               "caption": "The village, after the raid", "fade": [0.5, 0.3]}]}
//
// Coordinates are pixels of the 1280 x 720 frame; the camera's [x, y, zoom] moves the view's
// centre by (x, y) and zooms about it, eased from "from" to "to" over the shot. A shot fades
// from and to black over its "fade" seconds.
// The backdrop is a chapter stage (play/StageViews.h: "onward", "onward-walk", "raid", "cave",
// ...), its picture scaled by 1.25 times what covers the frame and centred on it (a stage of
// 800 x 450 is drawn x2, so a stage pixel p lands at 2p - (160, 90)), or, without "stage",
// a drawn sky, hills and ground. A figure stands with its feet at (x, y), walking to "to" over
// the shot; "mirror" turns it from the way it faces on its stage. Figures and their poses:
// video/Cast.h. Particles: "none", "embers", "snow", "stars", "spores". The caption is a
// title at the top of the frame (the game prints the chat lines at the bottom).
struct Backdrop {
    std::string stage;  // a chapter stage's view; empty: the drawn sky, hills and ground
    uint32_t skyTop = 0x203050, skyBottom = 0x6080a0, ground = 0x304020, hills = 0x203818;
    std::string particles = "none";
    double groundY = 600;
};

struct CastMember {
    std::string figure, pose = "idle";
    double x = 640, y = 640, scale = 1;
    double toX = 640, toY = 640;  // where the figure is at the shot's end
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
