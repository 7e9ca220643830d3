#pragma once

#include "tools/packgen/audio/AudioBuffer.h"

namespace packgen::audio {

// A stereo echo whose repeats bounce between the channels and lose their highs on every pass.
class Delay {
public:
    struct Settings {
        double seconds = 0.3;
        double feedback = 0.35;  // 0 to below 1
        double tone = 0.5;       // 0 (dark repeats) to 1 (bright)
    };

    explicit Delay(const Settings& settings) : settings_(settings) {}
    // Adds the echoes of `in` to `out` (same length) times `wet`.
    void process(const AudioBuffer& in, AudioBuffer& out, float wet) const;

private:
    Settings settings_;
};

}  // namespace packgen::audio
