#pragma once

#include "tools/packgen/audio/AudioBuffer.h"

namespace platform {
struct PcmBuffer;
}

namespace packgen::audio {

// Masters a song's two tracks together. The game plays the instrumental and the vocals at
// volume 1 each, so what is heard is their sum: that sum is limited to the ceiling (true peak,
// 4x oversampled), and both tracks take the same gain frame by frame, so the balance between
// them stays and the sum of the two files is the limited sum.
struct JointMaster {
    // Below the game's -1 dBFS, to leave room for the codec's overshoot.
    double ceilingDb = -1.5;
    double lookaheadSeconds = 0.0025;
    double releaseSeconds = 0.03;

    // True peak (dBTP) and integrated loudness (LUFS) of the pair's sum.
    struct Levels {
        double peakDb = 0, loudness = 0;
    };
    struct Report {
        Levels before, after;
        double makeupDb = 0;  // the gain put in front of the limiter
    };
    // The loudness the pair keeps within, where the most makeup gain allows.
    static constexpr double kLoudnessKeptDb = 1.0;
    static constexpr double kMostMakeupDb = 4.0;

    Report process(AudioBuffer& inst, AudioBuffer& voices) const;
    // The two tracks as the game mixes them (before its clamp); the shorter is read as silence
    // past its end.
    static AudioBuffer sum(const AudioBuffer& a, const AudioBuffer& b);
    static Levels levels(const AudioBuffer& sum);
    // Decoded 16-bit sound as the game's mixer reads it (mono on both sides).
    static AudioBuffer fromPcm(const platform::PcmBuffer& pcm);
};

}  // namespace packgen::audio
