#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundMixer.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace vexel::test {

// A started engine over a manual sound output that mixes only when told to, at 48 kHz
// with nothing queued ahead of the speaker, so positions are the frames mixed.
class SoundFixture : public ::testing::Test {
protected:
    platform::ManualAudioBackend* out = nullptr;
    std::unique_ptr<VxTestEngine> engine;
    std::vector<std::string> traces;
    platform::TraceSink previousSink;

    void SetUp() override {
        platform::ManualAudioBackend::Config c;
        c.followClock = false;
        auto backend = std::make_unique<platform::ManualAudioBackend>(c);
        out = backend.get();
        platform::SoundMixer::start(std::move(backend));
        engine = std::make_unique<VxTestEngine>();
        engine->start();
        previousSink =
            platform::setTraceSink([this](const platform::TraceLine& t) { traces.push_back(t.message); });
    }
    void TearDown() override {
        platform::setTraceSink(previousSink);
        if (VxG::save) VxG::save->erase();  // what the tray saved must not reach the next test
        engine.reset();
        platform::SoundMixer::stop();
    }

    // Mixes a block, then the frame's pump (completion events), as a frame would.
    std::vector<float> mix(int32_t frames) {
        std::span<const float> s = out->mix(frames);
        std::vector<float> copy(s.begin(), s.end());
        platform::SoundMixer::pump();
        return copy;
    }
    // The sound front-end and the plugins (tweens), as one update step runs them.
    void step(Float seconds) {
        VxG::sound->update(seconds);
        VxG::plugins->update(seconds);
    }

    // A mono 48 kHz sound of `ms` milliseconds at half of full scale.
    static Ref<platform::Sound> halfScale(Int ms) {
        return platform::Sound::fromSamples(std::vector<int16_t>(static_cast<size_t>(ms) * 48, 16384), 1,
                                            48000);
    }
    // A playing sound listed in VxG.sound.list (so step updates it), in the default group.
    Ref<VxSound> playing(Int ms, Float volume = 1, Bool looped = false) {
        return VxG::sound->play(halfScale(ms), volume, looped, nullptr, false);
    }
};

}  // namespace vexel::test
