/*
 * Follows one mixer voice from the main thread, reporting its position and peaks and passing on
 * volume changes and stops. The channel holds its slot until syncWithMixer sees the voice DONE,
 * saves the end frame and releases the slot, setting slot_ to -1. Positions come from the saved
 * start and end output frames, so they can still be computed after the slot is gone.
 */
#include "platform/media/SoundChannel.h"

#include <algorithm>

#include "platform/media/SoundMixer.h"

namespace platform {

SoundChannel::SoundChannel(std::shared_ptr<const PcmBuffer> pcm, int32_t slot, int64_t startFrame,
                           int64_t loops, const SoundTransform& transform)
    : pcm_(std::move(pcm)), slot_(slot), startFrame_(startFrame), loops_(loops), transform_(transform) {}

// The previous voice must be released first: overwriting slot_ loses the number needed to release
// it, and replacing pcm_ may free samples still being mixed.
void SoundChannel::restart(std::shared_ptr<const PcmBuffer> pcm, int32_t slot, int64_t startFrame,
                           int64_t loops, const SoundTransform& transform) {
    pcm_ = std::move(pcm);
    slot_ = slot;
    startFrame_ = startFrame;
    loops_ = loops;
    startOut_ = endOut_ = -1;
    stopped_ = complete_ = false;
    heldPosition_ = 0;
    transform_ = transform;
    cachedGeneration_ = 0;
    cachedPosition_ = 0;
}

bool SoundChannel::syncWithMixer() {
    if (slot_ < 0) return true;
    Mixer& mixer = SoundMixer::backend()->mixer();
    const Mixer::VoiceState st = mixer.state(slot_);
    // A short voice can go from QUEUED to DONE between two calls, so the start frame is read in
    // either state, and before the slot is released for reuse.
    if (startOut_ < 0 && (st == Mixer::VoiceState::PLAYING || st == Mixer::VoiceState::DONE))
        startOut_ = mixer.voiceStartFrame(slot_);
    if (st != Mixer::VoiceState::DONE) return false;
    endOut_ = mixer.voiceEndFrame(slot_);
    mixer.releaseVoice(slot_);
    slot_ = -1;
    return true;
}

Float SoundChannel::positionAt(double heardFrame) {
    if (startOut_ < 0 && slot_ >= 0) {
        Mixer& mixer = SoundMixer::backend()->mixer();
        const Mixer::VoiceState st = mixer.state(slot_);
        if (st == Mixer::VoiceState::PLAYING || st == Mixer::VoiceState::DONE)
            startOut_ = mixer.voiceStartFrame(slot_);
    }
    const PcmBuffer& pcm = *pcm_;
    if (startOut_ < 0) return static_cast<double>(startFrame_) * 1000.0 / pcm.sampleRate;
    // With startOut_ 1000 and heardFrame 5800, 4800 frames have played, which at 48000 Hz output
    // is 100 ms into the voice.
    double played = heardFrame - static_cast<double>(startOut_);
    // The output keeps advancing after the voice ends, so its end frame caps what counts as
    // played.
    if (endOut_ >= 0) played = std::min(played, static_cast<double>(endOut_ - startOut_));
    bool ended = false;
    const double frame =
        Mixer::sourcePosition(played, pcm, startFrame_, loops_, SoundMixer::backend()->sampleRate(), ended);
    return frame * 1000.0 / pcm.sampleRate;
}

Float SoundChannel::refreshPosition() {
    AudioBackend* backend = SoundMixer::backend();
    if (!backend) return heldPosition_;
    cachedPosition_ = positionAt(backend->heardFrame());
    cachedGeneration_ = AudioBackend::generation();
    return cachedPosition_;
}

Float SoundChannel::get_leftPeak() const {
    if (!playing() || slot_ < 0) return 0;
    return SoundMixer::backend()->mixer().peakLeft(slot_);
}

Float SoundChannel::get_rightPeak() const {
    if (!playing() || slot_ < 0) return 0;
    return SoundMixer::backend()->mixer().peakRight(slot_);
}

void SoundChannel::set_soundTransform(const SoundTransform& transform) {
    transform_ = transform;
    if (!playing() || slot_ < 0) return;
    float left, right;
    transform_.gains(left, right);
    SoundMixer::backend()->mixer().setGains(slot_, left, right);
}

void SoundChannel::stop() {
    if (!playing()) return;
    heldPosition_ = get_position();
    stopped_ = true;
    // The slot stays held while the voice fades out; syncWithMixer releases it once DONE.
    if (slot_ >= 0) SoundMixer::backend()->mixer().stopVoice(slot_);
}

}  // namespace platform
