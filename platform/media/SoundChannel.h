#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/EventDispatcher.h"
#include "platform/media/AudioBackend.h"
#include "platform/media/PcmBuffer.h"
#include "platform/media/SoundTransform.h"

namespace platform {

class Sound;

// One playback of a sound: a mixer voice. Made by Sound::play.
//
// `position` is what the player hears: the voice's place at the output frame being heard
// (the mixer's cursor less what is queued ahead of the speaker), in milliseconds. It never
// moves backwards while the channel plays, except where a loop starts over. "soundComplete"
// is dispatched on the main thread, from the pump before the next frame, once the last
// sample has been heard; a channel stopped by stop() sends none.
//
// While it plays, the sound output keeps a reference to the channel, so dropping every
// handle does not cut the sound short.
class SoundChannel : public EventDispatcher {
public:
    ~SoundChannel() override = default;

    // Cheap to read often: computed once per snapshot of the heard position.
    Float get_position() {
        if (!playing()) return heldPosition_;
        if (cachedGeneration_ == AudioBackend::generation()) return cachedPosition_;
        return refreshPosition();
    }
    // Largest left and right sample this voice put into the last mixed block, after volume
    // and pan (0 once it has ended).
    Float get_leftPeak() const;
    Float get_rightPeak() const;
    SoundTransform get_soundTransform() const { return transform_; }
    void set_soundTransform(const SoundTransform& transform);
    void stop();

    // Still playing: not stopped and not complete.
    bool playing() const { return !stopped_ && !complete_; }

private:
    friend class Sound;
    friend class SoundMixer;

    SoundChannel(std::shared_ptr<const PcmBuffer> pcm, int32_t slot, int64_t startFrame, int64_t loops,
                 const SoundTransform& transform);
    // A spare channel (see SoundMixer) made a new playback, as the constructor makes one.
    void restart(std::shared_ptr<const PcmBuffer> pcm, int32_t slot, int64_t startFrame, int64_t loops,
                 const SoundTransform& transform);

    std::shared_ptr<const PcmBuffer> pcm_;
    int32_t slot_;        // mixer voice; -1 once the mixer has handed it back
    int64_t startFrame_;  // source frame of each pass
    int64_t loops_;
    int64_t startOut_ = -1;  // output frame of the first sample, once the mixer has taken it up
    int64_t endOut_ = -1;    // output frame after the last, once it has ended
    bool stopped_ = false;
    bool complete_ = false;
    Float heldPosition_ = 0;  // the position after stop or completion
    SoundTransform transform_;
    uint64_t cachedGeneration_ = 0;
    Float cachedPosition_ = 0;

    Float positionAt(double heardFrame);
    Float refreshPosition();
    // Reads what the mixer knows of the voice; returns true once the voice is done.
    bool syncWithMixer();
};

}  // namespace platform
