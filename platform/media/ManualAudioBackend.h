#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/media/AudioBackend.h"

namespace platform {

// An output that mixes only when told to, on the main thread: tests mix N frames and check
// the samples, and a machine without a sound card keeps time with it silently. When it
// follows the clock, each pump mixes up to the platform clock's time, so a test that steps
// the manual clock steps the audio with it.
class ManualAudioBackend : public AudioBackend {
public:
    struct Config {
        int32_t sampleRate = 48000;
        // Frames reported as queued ahead of the speaker after each mix.
        int64_t latencyFrames = 0;
        // Pumps mix up to the platform clock; otherwise only mix() mixes.
        bool followClock = true;
        // The largest block a pump mixes at once (peaks are those of the last block).
        int32_t blockFrames = 1024;
    };

    ManualAudioBackend();
    explicit ManualAudioBackend(const Config& config);

    const char* name() const override { return "manual"; }
    int64_t latencyFrames() const override { return config_.latencyFrames; }
    int32_t bufferFrames() const override { return config_.blockFrames; }
    void pump() override;

    // Mixes `frames` frames as one block and returns them, interleaved left and right; valid
    // until the next mix. Refreshes the heard position.
    std::span<const float> mix(int32_t frames);
    int64_t mixedFrames() const { return mixer_->cursor(); }

protected:
    double computeHeardFrame() const override;

private:
    Config config_;
    std::vector<float> out_;
    double anchorMs_ = 0;
    int64_t anchorFrame_ = 0;
};

}  // namespace platform
