#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The project's one Ogg Vorbis writer, for its tools and tests (the engine only decodes):
// the engine's built-in sounds, the asset pack's music and sounds, and test fixtures.
// The stream serial number is given, so the same samples always give the same bytes.
namespace oggvorbis {

// `channels` holds one pointer per channel to `frames` samples in -1..1. Throws
// std::runtime_error when the encoder refuses the settings.
std::vector<uint8_t> encode(const std::vector<const float*>& channels, size_t frames, int sampleRate,
                            float quality, int serial, const char* encoderTag = nullptr);

}  // namespace oggvorbis
