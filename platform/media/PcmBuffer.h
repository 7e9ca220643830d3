#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Decoded audio: interleaved signed 16-bit samples, one or two channels, at the rate of the
// file. The buffer never changes once made; a sound that reloads gets a new one, so voices
// that still play the old data keep it alive through their shared handle.
struct PcmBuffer {
    std::vector<int16_t> samples;
    int32_t channels = 1;
    int32_t sampleRate = 44100;

    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

}  // namespace platform
