#pragma once

#include <memory>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/media/AudioBackend.h"

namespace platform {

class ManualAudioBackend;
class SoundChannel;

// The one sound output and the channels playing on it. The entry point (or Application)
// starts it; the main loop calls pump once per frame before the frame's step.
class SoundMixer {
public:
    enum class Output {
        DEVICE,  // SDL's audio device; a silent output that keeps time when none opens
        MANUAL,  // the manual output, following the platform clock
    };

    // Replaces the running output, if any (its channels stop).
    static void start(Output output);
    static void start(std::unique_ptr<AudioBackend> backend);
    // Stops every channel and closes the output.
    static void stop();
    static bool running();
    static AudioBackend* backend();
    // The running output when it is the manual one, else null.
    static ManualAudioBackend* manual();

    // Mixes what the manual output owes the clock, takes the heard position for this frame
    // and dispatches "soundComplete" for each channel whose end has been heard.
    static void pump();

    // Channels that hold a voice or still owe their completion.
    static size_t activeChannels();

private:
    friend class Sound;
    friend class SoundChannel;
    static void track(const Ref<SoundChannel>& channel);
    // A channel done with that nothing else holds, for the next play to reuse (null when
    // there is none): a sound played again and again makes no new channel.
    static Ref<SoundChannel> takeSpare();
    static void keepSpare(Ref<SoundChannel>&& channel);
};

}  // namespace platform
