#pragma once

#include <cstddef>
#include <vector>

namespace packgen::audio {

constexpr int kSampleRate = 44100;

// Stereo float audio at 44.1 kHz, one vector per channel.
struct AudioBuffer {
    std::vector<float> left;
    std::vector<float> right;

    AudioBuffer() = default;
    explicit AudioBuffer(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}

    size_t frames() const { return left.size(); }
    void resize(size_t frames) {
        left.resize(frames, 0.0f);
        right.resize(frames, 0.0f);
    }
    // Adds `other` times `gain`, starting at frame `at`; what falls past the end is dropped.
    void mix(const AudioBuffer& other, size_t at = 0, float gain = 1.0f);
    void scale(float gain);
    // The largest absolute sample of either channel.
    float peak() const;
    // Folds everything past `frames` back onto the start and cuts the buffer there, so a loop of
    // that length carries its own reverb and release tails across the seam.
    void foldLoop(size_t frames);
};

// Frames in `seconds`, rounded to the nearest frame.
size_t framesOf(double seconds);

}  // namespace packgen::audio
