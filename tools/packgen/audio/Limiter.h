#pragma once

#include <vector>

#include "tools/packgen/audio/AudioBuffer.h"

namespace packgen::audio {

// The last stage of every track: a look-ahead peak limiter that brings the loudest frames down
// to the ceiling without moving anything in time, then a gain that puts the peak exactly on it.
struct Limiter {
    double ceilingDb = -1.0;
    double lookaheadSeconds = 0.004;
    double releaseSeconds = 0.12;
    // Peaks above this many dB over the ceiling are limited; the rest of the track is scaled.
    double thresholdDb = 4.0;

    void process(AudioBuffer& buffer) const;
    // The gain of every frame that keeps each frame at or below its `need` (the largest gain it
    // may take): the lowest need within the look-ahead, released back towards 1, the attack
    // smoothed. Never above the need at any frame.
    std::vector<float> envelope(const std::vector<float>& need) const;
};

}  // namespace packgen::audio
