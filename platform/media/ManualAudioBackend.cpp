/*
 * Drives the mixer on the caller's thread, by an explicit mix or by a pump that turns clock time
 * since an anchor (a time and a frame) into frames still owed. mix takes a new snapshot itself,
 * pump does not.
 */
#include "platform/media/ManualAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"

namespace platform {

ManualAudioBackend::ManualAudioBackend() : ManualAudioBackend(Config{}) {}

ManualAudioBackend::ManualAudioBackend(const Config& config) : config_(config) {
    config_.blockFrames = std::max(1, config_.blockFrames);
    config_.latencyFrames = std::max<int64_t>(0, config_.latencyFrames);
    mixer_ = std::make_unique<Mixer>(config_.sampleRate);
    anchorMs_ = Clock::nowMs();
    // Needs mixer_ in place, since computeHeardFrame reads its cursor.
    refresh();
}

std::span<const float> ManualAudioBackend::mix(int32_t frames) {
    frames = std::max(0, frames);
    out_.resize(2 * static_cast<size_t>(frames));
    mixer_->mix(out_.data(), frames, 0);
    refresh();
    return {out_.data(), out_.size()};
}

void ManualAudioBackend::pump() {
    if (!config_.followClock) return;
    const double now = Clock::nowMs();
    const int64_t cursor = mixer_->cursor();
    // The small bias keeps a frame interval such as 1000/60 ms from flooring one frame short.
    const double due = std::floor((now - anchorMs_) * sampleRate() / 1000.0 + 1e-6);
    // Explicit mix() calls can also put the cursor ahead of the clock and lead here. The negated
    // test catches NaN too.
    if (!(due >= 0) || anchorFrame_ + due < static_cast<double>(cursor)) {
        // The clock went back (or was switched): start counting again from here.
        anchorMs_ = now;
        anchorFrame_ = cursor;
        return;
    }
    // At 48000 Hz, 20 ms after an anchor at frame 0, 960 frames are due; with the cursor at 480,
    // 480 are mixed.
    int64_t left = anchorFrame_ + static_cast<int64_t>(std::min(due, 1.0e12)) - cursor;
    while (left > 0) {
        int32_t n = static_cast<int32_t>(std::min<int64_t>(left, config_.blockFrames));
        out_.resize(2 * static_cast<size_t>(n));
        mixer_->mix(out_.data(), n, 0);
        left -= n;
    }
}

double ManualAudioBackend::computeHeardFrame() const {
    return mixer_->heardFrame(config_.latencyFrames, false, 0);
}

}  // namespace platform
