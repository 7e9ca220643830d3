/*
 * Turns Vorbis bytes, files or raw samples into a shared, constant PcmBuffer and starts voices
 * that play it. Each way of building a sound ends in one pcm_ handle, which is null for an empty
 * sound. Playing converts the start time to a source frame, claims a mixer slot, then ties that
 * slot to a channel with its own handle to the buffer, so new data loaded into the sound leaves
 * running voices undisturbed.
 */
#include "platform/media/Sound.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "platform/media/SoundMixer.h"
#include "platform/media/VorbisDecoder.h"

namespace platform {

Ref<Sound> Sound::fromBytes(const uint8_t* data, size_t size, const std::string& name) {
    Ref<Sound> sound = makeRef<Sound>();
    sound->pcm_ = VorbisDecoder::decode(data, size, name);
    return sound;
}

Ref<Sound> Sound::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("Sound \"" + path + "\" could not be read: " + std::strerror(errno));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Error("Sound \"" + path + "\" could not be read: " + std::strerror(errno));
    return fromBytes(bytes.data(), bytes.size(), path);
}

Ref<Sound> Sound::fromSamples(std::vector<int16_t> samples, int32_t channels, int32_t sampleRate) {
    if (channels != 1 && channels != 2)
        throw Error("A sound has one or two channels, not " + num::toString(channels));
    if (sampleRate < 1000 || sampleRate > 384000)
        throw Error("A sound's sample rate must be 1000 to 384000 Hz, not " + num::toString(sampleRate));
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->channels = channels;
    pcm->sampleRate = sampleRate;
    pcm->samples = std::move(samples);
    // Drops a trailing partial frame, so 7 stereo samples become 6. The channel check above also
    // keeps this modulo from dividing by zero.
    pcm->samples.resize(pcm->samples.size() - pcm->samples.size() % channels);
    Ref<Sound> sound = makeRef<Sound>();
    sound->pcm_ = std::move(pcm);
    return sound;
}

Ref<Sound> Sound::fromPcm(std::shared_ptr<const PcmBuffer> pcm) {
    Ref<Sound> sound = makeRef<Sound>();
    sound->pcm_ = std::move(pcm);
    return sound;
}

void Sound::loadCompressedDataFromByteArray(const uint8_t* bytes, size_t length) {
    pcm_ = VorbisDecoder::decode(bytes, length, "(bytes)");
}

Float Sound::get_length() const {
    if (!pcm_) return 0;
    // 1000 frames at 44100 Hz last 22.67 ms and report 22.
    return std::floor(static_cast<double>(pcm_->frames()) * 1000.0 / pcm_->sampleRate);
}

Ref<SoundChannel> Sound::play(Float startTime, Int loops, const SoundTransform* transform) {
    if (!pcm_) return nullptr;
    AudioBackend* backend = SoundMixer::backend();
    if (!backend) {
        VX_TRACE("Sound", "play", "no sound output is running");
        return nullptr;
    }
    const PcmBuffer& pcm = *pcm_;
    // To the nearest source frame; beyond the end it plays nothing and completes at once.
    double at = startTime == startTime ? std::floor(startTime * pcm.sampleRate / 1000.0 + 0.5) : 0;
    // The clamp runs on the double, before the cast, because an infinite or huge start time does
    // not fit int64_t. At 44100 Hz, 1.5 ms is 66.15 frames and starts at frame 66; a negative time
    // starts at 0.
    const int64_t startFrame = static_cast<int64_t>(std::clamp(at, 0.0, static_cast<double>(pcm.frames())));

    const SoundTransform plain;
    const SoundTransform& t = transform ? *transform : plain;
    Mixer::VoiceStart start;
    // The mixer gets a bare pointer; the channel set up below takes the shared handle that keeps
    // the samples alive while the voice reads them.
    start.pcm = pcm_.get();
    start.startFrame = startFrame;
    start.loops = loops > 0 ? loops : 0;
    t.gains(start.gainLeft, start.gainRight);
    const int32_t slot = backend->mixer().startVoice(start);
    if (slot < 0) {
        VX_TRACE("Sound", "play",
                 "all " + num::toString(Mixer::MAX_VOICES) + " voices are busy; sound not played");
        return nullptr;
    }
    // A spare is taken only once a voice is secured, so a failed start leaves the spares
    // untouched.
    Ref<SoundChannel> channel = SoundMixer::takeSpare();
    if (channel)
        channel->restart(pcm_, slot, start.startFrame, start.loops, t);
    else
        channel = Ref<SoundChannel>(new SoundChannel(pcm_, slot, start.startFrame, start.loops, t));
    SoundMixer::track(channel);
    return channel;
}

}  // namespace platform
