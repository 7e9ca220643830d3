#include "platform/media/SoundMixer.h"

#include <string>

#include "platform/core/Error.h"
#include "platform/core/Event.h"
#include "platform/core/Trace.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/SdlAudioBackend.h"
#include "platform/media/SoundChannel.h"

namespace platform {

namespace {
struct MixerState {
    std::unique_ptr<AudioBackend> backend;
    std::vector<Ref<SoundChannel>> active;   // hold a voice or owe their completion, in start order
    std::vector<Ref<SoundChannel>> pending;  // complete, not yet dispatched
    std::vector<Ref<SoundChannel>> spare;    // done, held by nothing else, without data or listeners
};
MixerState& state() {
    static MixerState s;
    return s;
}
}  // namespace

void SoundMixer::start(Output output) {
    if (output == Output::MANUAL) {
        start(std::make_unique<ManualAudioBackend>());
        return;
    }
    try {
        start(std::make_unique<SdlAudioBackend>());
    } catch (const Error& e) {
        VX_TRACE("SoundMixer", "start", std::string(e.what()) + "; sounds keep time but play silently");
        start(std::make_unique<ManualAudioBackend>());
    }
}

void SoundMixer::start(std::unique_ptr<AudioBackend> backend) {
    stop();
    MixerState& s = state();
    s.backend = std::move(backend);
    s.active.reserve(2 * Mixer::MAX_VOICES);
    s.pending.reserve(2 * Mixer::MAX_VOICES);
    s.spare.reserve(Mixer::MAX_VOICES);
}

void SoundMixer::stop() {
    MixerState& s = state();
    if (!s.backend) return;
    // Channels keep the position they had; none of them completes any more.
    std::vector<Ref<SoundChannel>> channels;
    channels.swap(s.active);
    for (Ref<SoundChannel>& ch : channels) {
        if (ch->playing()) {
            ch->heldPosition_ = ch->get_position();
            ch->stopped_ = true;
        }
        ch->slot_ = -1;
    }
    s.pending.clear();
    s.spare.clear();
    s.backend.reset();
}

bool SoundMixer::running() { return state().backend != nullptr; }

AudioBackend* SoundMixer::backend() { return state().backend.get(); }

ManualAudioBackend* SoundMixer::manual() { return dynamic_cast<ManualAudioBackend*>(state().backend.get()); }

size_t SoundMixer::activeChannels() { return state().active.size() + state().pending.size(); }

void SoundMixer::track(const Ref<SoundChannel>& channel) { state().active.push_back(channel); }

Ref<SoundChannel> SoundMixer::takeSpare() {
    std::vector<Ref<SoundChannel>>& spare = state().spare;
    if (spare.empty()) return nullptr;
    Ref<SoundChannel> channel = std::move(spare.back());
    spare.pop_back();
    return channel;
}

void SoundMixer::keepSpare(Ref<SoundChannel>&& channel) {
    std::vector<Ref<SoundChannel>>& spare = state().spare;
    Ref<SoundChannel> ch = std::move(channel);
    // Only a channel no handle reaches any more is reused; it lets go of its sound's data.
    if (!ch || ch->refCount() != 1 || spare.size() >= Mixer::MAX_VOICES) return;
    ch->removeAllEventListeners();
    ch->pcm_.reset();
    spare.push_back(std::move(ch));
}

void SoundMixer::pump() {
    MixerState& s = state();
    if (!s.backend) return;
    s.backend->pump();
    s.backend->refresh();
    const double heard = s.backend->heardFrame();

    size_t keep = 0;
    for (size_t i = 0; i < s.active.size(); ++i) {
        Ref<SoundChannel>& ch = s.active[i];
        const bool voiceDone = ch->syncWithMixer();
        if (ch->stopped_) {
            if (voiceDone) {
                keepSpare(std::move(ch));
                continue;
            }
        } else if (ch->endOut_ >= 0 && heard >= static_cast<double>(ch->endOut_)) {
            ch->heldPosition_ = ch->positionAt(static_cast<double>(ch->endOut_));
            ch->complete_ = true;
            s.pending.push_back(ch);
            continue;
        }
        if (keep != i) s.active[keep] = std::move(ch);
        ++keep;
    }
    s.active.resize(keep);

    // Taken one at a time so that a listener that throws leaves the rest for the next pump,
    // and one that stops the output ends the loop.
    while (!s.pending.empty()) {
        Ref<SoundChannel> ch = std::move(s.pending.front());
        s.pending.erase(s.pending.begin());
        Event e(Event::SOUND_COMPLETE);
        ch->dispatchEvent(e);
        keepSpare(std::move(ch));
    }
}

}  // namespace platform
