#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/packgen/figures/Blocky.h"
#include "tools/packgen/figures/Figures.h"

namespace packgen::video {

// The figures a cutscene can cast. The chapter cast goes by its atlas names ("bf onward",
// "gf walk", "pillager", "warden", ...; the second figure of a shared sheet by its own name,
// "piglin"), plus "gf bastion" (the partner as the bastion stage shows her); the smooth cast
// of the first songs by "player", "partner", "boar", "mini".
struct CastFigure {
    const figures::Rig* rig;
    double unitScale;                         // figure units to frame pixels at scale 1
    bool pixel;                               // drawn small on whole pixels, then scaled up whole
    bool facesRight;                          // as the figure stands on its stage
    std::optional<figures::Look> look;        // the chapter cast's look
    const std::vector<figures::Take>* takes;  // its atlas's own animations, if any
};

// The figure of a name, or null.
const CastFigure* castFigure(const std::string& name);

// The poses of one figure in one pose: a loop (over a beat for idles) or a take held at its
// last frame.
struct Cycle {
    std::vector<figures::Pose> poses;
    bool loop = true;
};

// Empty when the figure has the pose, else what is wrong. The chapter cast's poses: "idle",
// "sad", "sing-left", "sing-down", "sing-up", "sing-right", "hey", "scared", "walk", "run",
// "breathe", "dance", "wave", "dig", "pick-up", "charge", "swing", "shout", "aim", "reload",
// "throw", "snowballed", "block", "vanish", "dies", "fallen", "revive", and any animation of
// its atlas by its full name or by the part after the atlas name ("guitar idle",
// "1st scene"). The smooth cast's: "idle", the four sings, "hey", "scared", "cheer", "sad",
// "dance" (one a figure lacks is its idle).
std::string poseError(const std::string& figure, const std::string& pose);

// The cycle of a known figure and pose; `beat` is the beat in frames.
Cycle cycleOf(const std::string& figure, const std::string& pose, int beat);

}  // namespace packgen::video
