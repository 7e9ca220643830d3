#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/media/SdlAudioBackend.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundMixer.h"

using namespace platform;

// SDL's dummy driver plays nothing but calls the mixer at the device's pace, as under CI.
TEST(SdlAudioBackend, DummyDeviceMixesOnItsOwnThreadAndClosesCleanly) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto backend = std::make_unique<SdlAudioBackend>();
    EXPECT_LE(backend->bufferFrames(), 1024);
    EXPECT_TRUE(backend->sampleRate() == 48000 || backend->sampleRate() == 44100) << backend->sampleRate();
    AudioBackend* raw = backend.get();
    SoundMixer::start(std::move(backend));

    Ref<Sound> sound =
        Sound::fromSamples(std::vector<int16_t>(raw->sampleRate() * 10, 1000), 1, raw->sampleRate());
    Ref<SoundChannel> ch = sound->play();
    ASSERT_TRUE(ch);
    // Wait until the channel is heard: the device thread may have mixed blocks before the
    // voice started, and on a loaded machine it runs late. The deadline only stops a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Float position = 0;
    for (;;) {
        SoundMixer::pump();
        position = ch->get_position();
        if (position > 0 || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(position, 0) << "the device mixed " << raw->mixer().cursor() << " frames in 60 s";
    // What is heard trails what was mixed.
    EXPECT_LT(position, raw->mixer().cursor() * 1000.0 / raw->sampleRate());
    SoundMixer::stop();
    EXPECT_FALSE(ch->playing());
}
