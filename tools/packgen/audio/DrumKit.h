#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Dynamic.h"
#include "tools/packgen/audio/AudioBuffer.h"

namespace packgen::audio {

// Drums synthesised from scratch: a kick from a falling sine, a snare from a tuned body and
// noise, hats from six detuned square waves, a clap from noise bursts, toms, a rim and a crash.
class DrumKit {
public:
    enum class Piece { Kick, Snare, Clap, ClosedHat, OpenHat, Tom, LowTom, Rim, Crash };
    static constexpr int kPieces = 9;

    // "kick", "snare", "clap", "hat", "openhat", "tom", "lowtom", "rim", "crash"; throws on others.
    static Piece pieceNamed(const std::string& name);

    // Factors on each piece's pitch and decay, 1 for the stock sound.
    struct Settings {
        double kickPitch = 1, kickDecay = 1, kickDrive = 1;
        double snarePitch = 1, snareDecay = 1, snareNoise = 1;
        double hatPitch = 1, hatDecay = 1;
        double tomPitch = 1, crashDecay = 1;

        // Reads the fields of a record such as {"kickPitch": 0.9}; unknown keys are errors.
        static Settings from(const platform::Dynamic& record);
    };

    DrumKit(const Settings& settings, uint64_t seed);

    // One hit of `piece`. Successive calls cycle through a few variants with their own noise,
    // so repeated hits are not sample-identical.
    const AudioBuffer& hit(Piece piece);

    // A single hit rendered directly, its pitch scaled by `pitch`.
    static AudioBuffer render(Piece piece, const Settings& settings, double pitch, uint64_t seed);

private:
    static constexpr int kVariants = 4;
    struct Rendered {
        std::array<AudioBuffer, kVariants> variants;
        int next = 0;
        bool ready = false;
    };
    Settings settings_;
    uint64_t seed_;
    std::array<Rendered, kPieces> pieces_;
};

}  // namespace packgen::audio
