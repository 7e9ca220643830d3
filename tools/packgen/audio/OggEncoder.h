#pragma once

#include <cstdint>
#include <vector>

#include "tools/packgen/audio/AudioBuffer.h"

namespace packgen::audio {

// Encodes stereo float audio as Ogg Vorbis (variable bit rate) with libvorbisenc. The stream's
// serial number is given, so the same samples always give the same bytes; the decoded stream
// has exactly as many frames as the buffer.
struct OggEncoder {
    float quality = 0.3f;  // libvorbisenc's VBR quality, -0.1 to 1
    int serial = 0x5058;

    // Throws Error when the encoder cannot be set up.
    std::vector<uint8_t> encode(const AudioBuffer& audio) const;
};

}  // namespace packgen::audio
