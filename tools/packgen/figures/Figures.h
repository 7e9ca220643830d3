#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tools/packgen/atlas/AtlasWriter.h"
#include "tools/packgen/core/Contract.h"
#include "tools/packgen/figures/Puppet.h"

namespace packgen::figures {

// [SECTION] Moves: a character's key poses, from which its animations are made

using Poses = std::function<std::vector<Pose>(int frames)>;

// A delta pose at strength k: turns and shifts times k, scales 1 + (s - 1) k; numbers as
// they are.
Pose scaled(const Pose& delta, double k);

// Lanes in the game's order.
enum Lane { LEFT = 0, DOWN = 1, UP = 2, RIGHT = 3 };

struct Moves {
    Pose rest;                 // standing, mouth shut
    Pose dip;                  // the low point of a bounce (a delta on rest)
    Pose lift;                 // the high point after it (a delta on rest)
    std::array<Pose, 4> sing;  // deltas on rest, by lane
    std::array<Pose, 4> miss;  // deltas on rest, by lane
};

// Bounces on the beat: `beats` dips spread evenly over the frames, each rising after.
Poses idle(const Moves& m, int beats = 1);
// Hits the lane's pose with an overshoot, then holds it with the mouth easing shut.
Poses sing(const Moves& m, int lane);
// Flinches into the miss pose and sags.
Poses miss(const Moves& m, int lane);
// Eases through key deltas on rest, given as (at, delta) pairs.
Poses keyed(const Pose& rest, const std::vector<std::pair<double, Pose>>& keys, bool loop = false);
// A repeating shiver around a pose: `amount` units of jitter, a new offset each frame.
Poses shiver(const Pose& pose, double amount, const std::string& joint = "root");

// [SECTION] Takes: the atlas's animations

struct Take {
    std::string prefix;
    Poses poses;
    // The draw offset the game sets for this animation; the frames move the figure by as
    // much the other way, so every animation stands in the same place.
    double offsetX = 0, offsetY = 0;
};

// The frames of an atlas in the order of the contract row's animations (its index
// lookups depend on it), named prefix + index. The frame count of an animation is the
// larger of its minimum and its highest index + 1. `gameScale` is the size factor the game
// draws the atlas at, by which the offsets are divided. Throws when a row's prefix has no
// take or a take is not in the row.
std::vector<AtlasFrame> renderTakes(const Entry& row, const Rig& rig, const Framing& framing,
                                    const std::vector<Take>& takes, double gameScale = 1);

// A review sheet: for each animation of the row, `perAnimation` of its frames spread over
// it, one row per animation, labelled; each frame placed as the game draws it (its take's
// offset, the game's scale about the frame's centre), in cells of the base frame's size,
// all scaled by `scale`.
Image poseSheet(const Entry& row, const std::vector<AtlasFrame>& frames, const std::vector<Take>& takes,
                const Framing& base, double gameScale, int perAnimation, double scale);

// The frame count the contract row asks of a prefix.
int framesOf(const Animation& a);
// A frame name for the prefix: a prefix ending in "0" after a non-digit ("BF NOTE UP0",
// "purple0") is that name's first digit, so the index follows the part before it.
std::string takeFrameName(const std::string& prefix, int index);

}  // namespace packgen::figures
