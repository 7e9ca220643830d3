#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/packgen/audio/AudioBuffer.h"
#include "tools/packgen/core/Image.h"

namespace packgen::video {

// Encodes frames and a soundtrack into an MP4 with Debian's ffmpeg: H.264 (yuv420p) and AAC,
// 24 fps, the index at the front (faststart), one encoder thread and bit-exact muxing so the
// same input gives the same bytes on every run. Throws platform::Error when ffmpeg is missing
// or fails.
class VideoEncoder {
public:
    // Draws frame i into the image it is given.
    using DrawFrame = std::function<void(int index, Image& image)>;

    static std::vector<uint8_t> encode(int width, int height, int frames, const DrawFrame& draw,
                                       const audio::AudioBuffer& soundtrack, const std::string& name);
    // Whether an ffmpeg with libx264 runs here.
    static bool available();
};

}  // namespace packgen::video
