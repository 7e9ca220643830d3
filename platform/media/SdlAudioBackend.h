#pragma once

#include <cstdint>

#include "platform/media/AudioBackend.h"

namespace platform {

// SDL's audio device, stereo float, fed by the mixer from SDL's audio thread. Under CI the
// dummy driver (SDL_AUDIODRIVER=dummy) plays nothing at the same pace.
//
// Latency: SDL has the block just mixed and about one more queued ahead of the speaker, so
// the heard position is the cursor less two blocks, plus the time since the last mix.
class SdlAudioBackend : public AudioBackend {
public:
    // Throws Error when no audio device can be opened.
    explicit SdlAudioBackend(int32_t sampleRate = 48000, int32_t bufferFrames = 512);
    ~SdlAudioBackend() override;

    const char* name() const override { return "sdl"; }
    int64_t latencyFrames() const override { return 2 * static_cast<int64_t>(bufferFrames_); }
    int32_t bufferFrames() const override { return bufferFrames_; }

protected:
    double computeHeardFrame() const override;

private:
    uint32_t device_ = 0;
    int32_t bufferFrames_ = 0;
    static void callback(void* self, uint8_t* stream, int len);
};

}  // namespace platform
