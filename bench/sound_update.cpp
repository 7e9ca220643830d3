// The engine's per-frame sound work: the front-end updating every playing sound (position,
// volume with proximity, peaks, end time) after the frame's pump.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/media/ManualAudioBackend.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundMixer.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using namespace vexel;

// range(0) sounds play, every fourth one with a proximity target; one iteration is the
// front-end's update of one 120 fps frame (the mix and the pump before it are not timed).
static void BM_SoundFrontEndFrame(benchmark::State& state) {
    platform::ManualAudioBackend::Config config;
    config.followClock = false;
    auto backend = std::make_unique<platform::ManualAudioBackend>(config);
    platform::ManualAudioBackend* out = backend.get();
    platform::SoundMixer::start(std::move(backend));
    VxG::initStatics();
    VxG::sound = makeRef<SoundFrontEnd>();
    {
        Ref<platform::Sound> pcm =
            platform::Sound::fromSamples(std::vector<int16_t>(44100 * 2 * 30, 900), 2, 44100);
        auto target = makeRef<VxObject>(10, 20);
        std::vector<Ref<VxSound>> sounds;
        for (int64_t i = 0; i < state.range(0); ++i) {
            Ref<VxSound> s = VxG::sound->play(pcm, 0.5, true, nullptr, false);
            if (i % 4 == 0) s->proximity(0, 0, target, 400);
            sounds.push_back(s);
        }
        for (auto _ : state) {
            state.PauseTiming();
            out->mix(400);
            platform::SoundMixer::pump();
            state.ResumeTiming();
            VxG::sound->update(1.0 / 120);
        }
        state.counters["sounds"] = static_cast<double>(state.range(0));
        VxG::sound->destroy(true);
    }
    VxG::destroyStatics();
    platform::SoundMixer::stop();
}
BENCHMARK(BM_SoundFrontEndFrame)->Arg(1)->Arg(16)->Arg(48);
