#pragma once

#include <vector>

#include "tools/packgen/audio/AudioBuffer.h"

namespace packgen::audio {

// A stereo room: eight damped feedback combs and four all-passes per channel, the right
// channel's delays a little longer than the left's for width.
class Reverb {
public:
    struct Settings {
        double size = 0.7;   // 0 to 1: the combs' feedback, hence the decay time
        double damp = 0.4;   // 0 to 1: high frequencies lost per pass
        double width = 1.0;  // 0 (mono) to 1
    };

    explicit Reverb(const Settings& settings);
    // Adds the reverberated `in` to `out` (same length) times `wet`.
    void process(const AudioBuffer& in, AudioBuffer& out, float wet);

private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        size_t pos = 0;
    };
    Settings settings_;
    Comb combs_[2][8];
    AllPass allPasses_[2][4];
};

}  // namespace packgen::audio
