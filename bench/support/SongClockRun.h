#pragma once

// A song played through the sound output while the game follows it with its song clock,
// frame by frame, measuring how far the clock is from what the player hears. Shared by the
// song-clock benchmark and its test.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/media/AudioBackend.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundMixer.h"
#include "source/data/Conductor.h"

namespace songclock {

// An output device as SDL's is: a callback mixes one block each time the hardware has
// played one, two blocks stay queued ahead of the speaker, and the heard position is
// interpolated by the time since the last callback. Time is the run's own clock.
class SimulatedDevice : public platform::AudioBackend {
public:
    SimulatedDevice(int32_t rate, int32_t block) : block_(block) {
        mixer_ = std::make_unique<platform::Mixer>(rate);
        out_.resize(2 * static_cast<size_t>(block));
        refresh();
    }
    const char* name() const override { return "simulated"; }
    int64_t latencyFrames() const override { return 2 * static_cast<int64_t>(block_); }
    int32_t bufferFrames() const override { return block_; }

    void setNow(int64_t ns) { nowNs_ = ns; }
    void callback(int64_t ns) { mixer_->mix(out_.data(), block_, ns); }

protected:
    double computeHeardFrame() const override { return mixer_->heardFrame(latencyFrames(), true, nowNs_); }

private:
    int32_t block_;
    int64_t nowNs_ = 0;
    std::vector<float> out_;
};

struct Config {
    // The audio clock's speed against the frame clock (0.999: audio 0.1 % slow).
    double audioSpeed = 1.0;
    // The simulated device (interpolated heard position, callback jitter) or the manual
    // output mixing exactly what each frame owes.
    bool device = true;
    double callbackJitterMs = 1.0;
    // The song clock helper, or the old way: frame time added each update and a jump onto
    // the music when they are more than 20 ms apart.
    bool helper = true;
    double songSeconds = 180;
    uint32_t seed = 20240611;
};

struct Result {
    double maxErrorMs = 0;
    double meanErrorMs = 0;
    int64_t backwardSteps = 0;  // outside explicit seeks
    int64_t frames = 0;
    int64_t seeks = 0;
};

inline Result run(const Config& cfg) {
    using game::Conductor;
    using platform::Float;
    constexpr int32_t RATE = 48000;
    constexpr int32_t BLOCK = 512;

    SimulatedDevice* device = nullptr;
    platform::ManualAudioBackend* manual = nullptr;
    if (cfg.device) {
        auto d = std::make_unique<SimulatedDevice>(RATE, BLOCK);
        device = d.get();
        platform::SoundMixer::start(std::move(d));
    } else {
        platform::ManualAudioBackend::Config mc;
        mc.sampleRate = RATE;
        mc.followClock = false;
        auto m = std::make_unique<platform::ManualAudioBackend>(mc);
        manual = m.get();
        platform::SoundMixer::start(std::move(m));
    }
    platform::Mixer& mixer = platform::SoundMixer::backend()->mixer();
    const auto frames = static_cast<size_t>(cfg.songSeconds * RATE) + RATE;
    platform::Ref<platform::Sound> song =
        platform::Sound::fromSamples(std::vector<int16_t>(frames, 64), 1, RATE);

    std::mt19937 rng(cfg.seed);
    std::uniform_real_distribution<double> frameMs(4, 20);
    std::uniform_real_distribution<double> jitter(0, cfg.callbackJitterMs);

    // Hardware: output frames played by system time t (seconds) are audioSpeed * t * RATE.
    auto hardwareFrame = [&](double t) { return cfg.audioSpeed * t * RATE; };
    double t = 0;
    int64_t nextCallback = 1;  // the device's next block
    double nextCallbackAt = BLOCK / (cfg.audioSpeed * RATE) + jitter(rng) / 1000;
    if (device) {
        device->callback(0);
        device->callback(0);
    }

    platform::Ref<platform::SoundChannel> channel;
    Float startMs = 0;
    int64_t startOut = -1;  // output frame of the playing voice's first sample
    auto play = [&](Float at) {
        if (channel) channel->stop();
        channel = song->play(at);
        startMs = at;
        startOut = -1;
        Conductor::seek(at);
    };
    // What the player hears of the music now.
    auto heardNow = [&]() -> Float {
        if (startOut < 0) return startMs;
        // The device's hardware has played hardwareFrame(t) output frames; the manual
        // output's are exactly those mixed.
        const double heardFrame = device ? hardwareFrame(t) : static_cast<double>(mixer.cursor());
        const double played = heardFrame - static_cast<double>(startOut);
        return startMs + std::max(0.0, played) * 1000.0 / RATE;
    };
    auto mixed = [&](int64_t cursorBefore) {
        if (startOut < 0 && channel && channel->playing()) startOut = cursorBefore;
    };

    Conductor::setPosition(0);
    play(0);
    Result r;
    double errorSum = 0;
    Float previous = Conductor::songPosition;
    bool paused = false;
    double pausedAt = 0;
    Float pausedPosition = 0;
    // Scripted moments, by song time of the frame clock: pause and resume, a restart, and
    // an editor jumping back and then forward.
    struct Moment {
        double at;
        int what;
    };
    const double s = cfg.songSeconds / 180;
    const Moment moments[] = {{60 * s, 0}, {100 * s, 1}, {130 * s, 2}, {140 * s, 3}};
    size_t nextMoment = 0;

    while (true) {
        const double dt = frameMs(rng);
        t += dt / 1000;
        if (device) {
            while (nextCallbackAt <= t) {
                const int64_t before = mixer.cursor();
                device->callback(static_cast<int64_t>(nextCallbackAt * 1e9));
                mixed(before);
                ++nextCallback;
                nextCallbackAt = nextCallback * BLOCK / (cfg.audioSpeed * RATE) + jitter(rng) / 1000;
            }
            device->setNow(static_cast<int64_t>(t * 1e9));
        } else {
            const auto due = static_cast<int64_t>(std::floor(hardwareFrame(t)));
            const int64_t before = mixer.cursor();
            if (due > before) {
                manual->mix(static_cast<int32_t>(due - before));
                mixed(before);
            }
        }
        platform::SoundMixer::pump();

        if (paused) {
            if (t - pausedAt < 2) continue;
            paused = false;
            play(pausedPosition);
            previous = Conductor::songPosition;
            ++r.seeks;
            continue;
        }
        const Float heard = channel->get_position();
        if (cfg.helper) {
            Conductor::followMusic(dt, heard);
        } else {
            Conductor::setPosition(Conductor::songPosition + dt);
            if (std::fabs(Conductor::songPosition - heard) > 20) Conductor::setPosition(heard);
        }
        const double error = std::fabs(Conductor::songPosition - heardNow());
        r.maxErrorMs = std::max(r.maxErrorMs, error);
        errorSum += error;
        if (Conductor::songPosition < previous) ++r.backwardSteps;
        previous = Conductor::songPosition;
        ++r.frames;

        if (nextMoment < std::size(moments) && t >= moments[nextMoment].at) {
            switch (moments[nextMoment].what) {
                case 0:
                    paused = true;
                    pausedAt = t;
                    pausedPosition = channel->get_position();
                    channel->stop();
                    break;
                case 1: play(0); break;
                case 2: play(30000 * s); break;
                default: play(150000 * s); break;
            }
            ++nextMoment;
            ++r.seeks;
            previous = Conductor::songPosition;
        }
        if (heard >= cfg.songSeconds * 1000) break;
    }
    r.meanErrorMs = r.frames ? errorSum / static_cast<double>(r.frames) : 0;
    channel->stop();
    platform::SoundMixer::stop();
    return r;
}

}  // namespace songclock
