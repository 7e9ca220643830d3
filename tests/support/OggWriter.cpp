/*
 * Makes audio for tests: sineTone builds interleaved float samples, and encodeOgg splits such
 * samples by channel and has the Vorbis encoder compress them.
 */
#include "support/OggWriter.h"

#include <algorithm>

#include "tools/common/OggVorbisEncoder.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace testing_support {

std::vector<uint8_t> encodeOgg(const std::vector<float>& interleaved, int channels, int sampleRate,
                               float quality) {
    // Counts whole frames: 7 samples in 2 channels give 3, and the last sample is dropped.
    const size_t frames = channels > 0 ? interleaved.size() / size_t(channels) : 0;
    std::vector<std::vector<float>> planar(size_t(std::max(channels, 0)), std::vector<float>(frames));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            planar[size_t(c)][i] = interleaved[i * size_t(channels) + size_t(c)];
    // These only point into planar, which must stay unchanged until encode returns.
    std::vector<const float*> pointers;
    for (const auto& p : planar) pointers.push_back(p.data());
    return oggvorbis::encode(pointers, frames, sampleRate, quality, 1234);
}

std::vector<float> sineTone(int64_t frames, int channels, int sampleRate, double hz, float amplitude) {
    std::vector<float> out(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        float v =
            amplitude * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / sampleRate));
        // Every channel gets the same value; in stereo, frame 5 fills indexes 10 and 11.
        for (int c = 0; c < channels; ++c) out[i * channels + c] = v;
    }
    return out;
}

}  // namespace testing_support
