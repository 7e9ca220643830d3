#pragma once

#include <cstdint>

#include "tools/packgen/audio/AudioBuffer.h"
#include "tools/packgen/audio/Track.h"

namespace packgen::audio {

// Plays a track's arrangement into a stereo mix: every part onto its own bus, the buses into the
// reverb and delay sends and the master, then the limiter to -1 dBFS.
class TrackRenderer {
public:
    explicit TrackRenderer(const Track& track) : track_(track) {}

    // Frames of the rendered track: its bars, plus the tail unless it loops.
    size_t frames() const;
    AudioBuffer render(uint64_t seed) const;

private:
    const Track& track_;
};

}  // namespace packgen::audio
