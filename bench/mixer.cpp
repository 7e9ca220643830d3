// The sound mixer's hot paths: mixing every voice for each device block, and the song clock
// read many times per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/media/Limiter.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundMixer.h"

using namespace platform;

namespace {
PcmBuffer tone(int32_t channels, int32_t rate, double seconds) {
    PcmBuffer pcm;
    pcm.channels = channels;
    pcm.sampleRate = rate;
    const int64_t frames = static_cast<int64_t>(seconds * rate);
    pcm.samples.resize(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm.samples[i * channels + c] =
                static_cast<int16_t>(8000 * std::sin(0.05 * static_cast<double>(i) + c));
    return pcm;
}
}  // namespace

// One second of output at 48 kHz in 512-frame device blocks, 16 voices with changing volumes.
// Arguments: source rate (48000 plays as is, 44100 is resampled), channels.
static void BM_Mix16VoicesOneSecond(benchmark::State& state) {
    const int32_t rate = static_cast<int32_t>(state.range(0));
    const int32_t channels = static_cast<int32_t>(state.range(1));
    PcmBuffer pcm = tone(channels, rate, 30);
    Mixer mixer(48000);
    int32_t slots[16];
    for (int v = 0; v < 16; ++v) {
        Mixer::VoiceStart start;
        start.pcm = &pcm;
        start.startFrame = v * 1000;
        start.loops = 1000;
        start.gainLeft = start.gainRight = 0.05f;
        slots[v] = mixer.startVoice(start);
    }
    std::vector<float> out(2 * 512);
    int64_t blocks = 0;
    for (auto _ : state) {
        for (int b = 0; b < 48000 / 512 + 1; ++b) {
            // Volume changes every frame or so (fades), which ramps.
            if (b % 2 == 0) mixer.setGains(slots[b % 16], 0.04f + 0.001f * (b % 10), 0.05f);
            mixer.mix(out.data(), 512, 0);
            ++blocks;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = 16;
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix16VoicesOneSecond)
    ->Args({48000, 2})
    ->Args({44100, 2})
    ->Args({48000, 1})
    ->Args({44100, 1})
    ->Unit(benchmark::kMillisecond);

// The output limiter over one second of mixed stereo at 48 kHz in 512-frame blocks: a sum
// that peaks at `range(0)` / 100 of full scale (the pack's songs with their vocals reach
// about 1.6), or stays under the threshold (50), where only the envelope runs.
static void BM_LimiterOneSecond(benchmark::State& state) {
    const double peak = static_cast<double>(state.range(0)) / 100;
    std::vector<float> second(2 * 48000);
    for (int32_t i = 0; i < 48000; ++i) {
        const double t = static_cast<double>(i) / 48000;
        second[2 * i] = static_cast<float>(
            peak * (0.7 * std::sin(2 * M_PI * 110 * t) + 0.3 * std::sin(2 * M_PI * 1870 * t)));
        second[2 * i + 1] = static_cast<float>(
            peak * (0.6 * std::sin(2 * M_PI * 220 * t) + 0.4 * std::sin(2 * M_PI * 930 * t)));
    }
    Limiter limiter(48000);
    std::vector<float> block(2 * 512);
    for (auto _ : state) {
        for (int32_t at = 0; at + 512 <= 48000; at += 512) {
            std::copy_n(second.begin() + 2 * at, 2 * 512, block.begin());
            limiter.process(block.data(), 512);
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.counters["gain"] = limiter.gain();
}
BENCHMARK(BM_LimiterOneSecond)->Arg(50)->Arg(160)->Unit(benchmark::kMicrosecond);

// A frame of the main loop: the pump takes the heard position, then game code reads the
// song position `range(0)` times.
static void BM_FramePumpAndPositionReads(benchmark::State& state) {
    ManualAudioBackend::Config config;
    config.followClock = false;
    auto backend = std::make_unique<ManualAudioBackend>(config);
    ManualAudioBackend* manual = backend.get();
    SoundMixer::start(std::move(backend));
    Ref<Sound> song = Sound::fromSamples(std::vector<int16_t>(48000 * 60 * 2, 100), 2, 44100);
    Ref<SoundChannel> ch = song->play(0, 100);
    manual->mix(4800);
    const int64_t reads = state.range(0);
    for (auto _ : state) {
        SoundMixer::pump();
        for (int64_t i = 0; i < reads; ++i) {
            Float position = ch->get_position();
            benchmark::DoNotOptimize(position);
        }
    }
    SoundMixer::stop();
}
BENCHMARK(BM_FramePumpAndPositionReads)->Arg(0)->Arg(1)->Arg(1000);
