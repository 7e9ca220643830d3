#pragma once

#include <cstdint>

namespace platform {

// The safety net on the mixed output: a peak limiter with no look-ahead (so it adds no
// latency) whose gain rides only while the signal is above the threshold.
//
// A peak envelope of both sides together rises at once with the signal, holds while tops
// keep coming within a bass note's half-cycle, then falls back with the release time; at or below
// THRESHOLD the output is the input, bit for bit. Above it
// the envelope goes through a soft knee that bends smoothly (same slope at the threshold)
// towards the 0 dBFS ceiling, which it never reaches, and the gain is the knee's output over
// the envelope. The gain holds across a waveform's cycles, so a loud passage comes out at a
// lower level instead of with its tops cut square.
class Limiter {
public:
    // -1 dBFS.
    static constexpr float THRESHOLD = 0.891251f;
    static constexpr double HOLD_SECONDS = 0.012;
    static constexpr double RELEASE_SECONDS = 0.1;

    explicit Limiter(int32_t sampleRate);

    // Limits `frames` interleaved stereo frames in place.
    void process(float* samples, int32_t frames) noexcept;
    // The output level of an envelope above the threshold (below 1).
    static float knee(float envelope) noexcept;
    // The current gain (1 while nothing is limited).
    float gain() const noexcept;

private:
    float release_;
    int32_t hold_;
    float envelope_ = 0;
    int32_t holdLeft_ = 0;
};

}  // namespace platform
