#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/media/PcmBuffer.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundTransform.h"

namespace platform {

// Decoded audio that can be played any number of times at once. Sounds come from Ogg Vorbis
// bytes or files that the asset layer hands over; nothing is fetched from a URL.
class Sound : public EventDispatcher {
public:
    // An empty sound: length 0, plays nothing until data is loaded.
    Sound() = default;

    // Decode Ogg Vorbis; `name` (usually the asset id or path) names the sound in errors.
    // Each throws Error with a clear message for missing, empty or damaged data.
    static Ref<Sound> fromBytes(const uint8_t* data, size_t size, const std::string& name = "(bytes)");
    static Ref<Sound> fromFile(const std::string& path);
    // Wraps samples made by code (interleaved 16-bit, one or two channels).
    static Ref<Sound> fromSamples(std::vector<int16_t> samples, int32_t channels, int32_t sampleRate);
    // Wraps audio decoded elsewhere (a loader thread) without copying it; null gives an
    // empty sound.
    static Ref<Sound> fromPcm(std::shared_ptr<const PcmBuffer> pcm);

    // Replaces the sound's data with the Ogg Vorbis file in `bytes`; channels already playing
    // keep the old data. Throws Error when it cannot be decoded (the old data stays).
    void loadCompressedDataFromByteArray(const uint8_t* bytes, size_t length);

    // Length in milliseconds, a whole number (the last partial millisecond dropped).
    Float get_length() const;

    // Starts a channel at `startTime` ms that plays `loops` more times from startTime after
    // the first pass, with the transform's volume and pan (volume 1, pan 0 without one).
    // Returns null when the sound is empty, no output runs or every voice is busy.
    Ref<SoundChannel> play(Float startTime = 0, Int loops = 0, const SoundTransform* transform = nullptr);

    // The decoded audio (null for an empty sound): rate, channel count and 16-bit samples.
    const std::shared_ptr<const PcmBuffer>& buffer() const { return pcm_; }

private:
    std::shared_ptr<const PcmBuffer> pcm_;
};

}  // namespace platform
