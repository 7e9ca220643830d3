/*
 * Mixes, scales, measures and loops stereo buffers in place, treating both channels alike.
 */
#include "tools/packgen/audio/AudioBuffer.h"

#include <algorithm>
#include <cmath>

namespace packgen::audio {

void AudioBuffer::mix(const AudioBuffer& other, size_t at, float gain) {
    // Also keeps the unsigned subtraction below from wrapping.
    if (at >= frames()) return;
    const size_t n = std::min(other.frames(), frames() - at);
    for (size_t i = 0; i < n; ++i) {
        left[at + i] += other.left[i] * gain;
        right[at + i] += other.right[i] * gain;
    }
}

void AudioBuffer::scale(float gain) {
    for (float& v : left) v *= gain;
    for (float& v : right) v *= gain;
}

float AudioBuffer::peak() const {
    float p = 0.0f;
    for (float v : left) p = std::max(p, std::abs(v));
    for (float v : right) p = std::max(p, std::abs(v));
    return p;
}

// With length 4, frame 9 is added to frame 1. Each target lies below length, so no tail frame is
// changed before it is read; a zero length would divide by zero.
void AudioBuffer::foldLoop(size_t length) {
    if (length == 0 || length >= frames()) return;
    for (size_t i = length; i < frames(); ++i) {
        left[i % length] += left[i];
        right[i % length] += right[i];
    }
    resize(length);
}

size_t framesOf(double seconds) { return seconds <= 0 ? 0 : size_t(std::llround(seconds * kSampleRate)); }

}  // namespace packgen::audio
