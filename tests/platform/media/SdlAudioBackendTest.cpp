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
    // Wait (bounded) until the device has asked for a few blocks.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (raw->mixer().cursor() < 4 * raw->bufferFrames() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(raw->mixer().cursor(), 4 * raw->bufferFrames());
    SoundMixer::pump();
    const Float position = ch->get_position();
    EXPECT_GT(position, 0);
    // What is heard trails what was mixed.
    EXPECT_LT(position, raw->mixer().cursor() * 1000.0 / raw->sampleRate());
    SoundMixer::stop();
    EXPECT_FALSE(ch->playing());
}
