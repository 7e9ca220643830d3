#include "platform/media/SdlAudioBackend.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <string>

#include "platform/core/Error.h"

namespace platform {

namespace {
// The audio clock is real time by nature: the device plays at its own pace.
int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SdlAudioBackend::SdlAudioBackend(int32_t sampleRate, int32_t bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw Error(std::string("Cannot start the audio output: ") + SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<uint16_t>(bufferFrames);
    want.callback = &SdlAudioBackend::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The format and channel count stay ours (SDL converts if it must); a device that
    // insists on another block size or rate gets it, and the mixer follows.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw Error("Cannot open the audio device: " + why);
    }
    bufferFrames_ = have.samples;
    mixer_ = std::make_unique<Mixer>(have.freq);
    refresh();
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing waits for a running callback, after which the mixer is no longer touched.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::callback(void* self, uint8_t* stream, int len) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    backend->mixer_->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)),
                         steadyNowNs());
}

double SdlAudioBackend::computeHeardFrame() const {
    return mixer_->heardFrame(latencyFrames(), true, steadyNowNs());
}

}  // namespace platform
