#pragma once

#include <cstdint>
#include <memory>

#include "platform/media/Mixer.h"

namespace platform {

// Where the mixer's blocks go: SDL's audio device, or the manual output that tests and
// soundless machines advance. The backend owns the mixer, made at the output's rate.
//
// The main thread reads the heard position from a snapshot taken once per pump (and after
// each manual mix), so every read within a frame agrees and costs no more than a load.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;
    // Output frames mixed but not yet heard right after a mix.
    virtual int64_t latencyFrames() const = 0;
    virtual int32_t bufferFrames() const = 0;
    // Main thread, once per pump before the snapshot is refreshed.
    virtual void pump() {}

    Mixer& mixer() { return *mixer_; }
    int32_t sampleRate() const { return mixer_->sampleRate(); }

    // Takes a new snapshot of the heard output frame; it never moves backwards.
    void refresh();
    double heardFrame() const { return heard_; }
    // Changes with every snapshot of any backend; channels cache their position against it.
    static uint64_t generation() { return generation_; }

protected:
    std::unique_ptr<Mixer> mixer_;
    // The heard output frame now, from the mixer's published cursor.
    virtual double computeHeardFrame() const = 0;

private:
    double heard_ = -1e300;
    static inline uint64_t generation_ = 1;
};

}  // namespace platform
