#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// Encodes interleaved float samples (-1..1) as an Ogg Vorbis file in memory, so sound
// tests make their own fixtures.
std::vector<uint8_t> encodeOgg(const std::vector<float>& interleaved, int channels, int sampleRate,
                               float quality = 0.5f);

// A sine tone of `frames` frames at `hz`, the same on every channel.
std::vector<float> sineTone(int64_t frames, int channels, int sampleRate, double hz, float amplitude);

}  // namespace testing_support
