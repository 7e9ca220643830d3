#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Dynamic.h"
#include "tools/packgen/audio/AudioBuffer.h"
#include "tools/packgen/audio/Melody.h"

namespace packgen::audio {

// How one character sings: the size of the vocal tract (formant scale), the source's shape,
// breath, nasality, roughness, a sub-octave, vibrato, the vowels it cycles through and the
// consonants it starts its syllables with.
struct VoicePreset {
    double formantScale = 1.0;
    double pulseWidth = 0.3;
    double brightness = 1.0;  // factor on the source's low-pass corner (4 kHz)
    double breath = 0.04;
    double nasal = 0.0;
    double rough = 0.0;     // subharmonic flutter, the growl of monsters
    double sub = 0.0;       // a voice an octave below
    double jitter = 0.003;  // random pitch wander, in semitones
    double vibratoRate = 5.5, vibratoDepth = 0.3, vibratoDelay = 0.15;
    double glide = 0.035;  // seconds a legato note slides in from the previous pitch
    double attack = 0.012, release = 0.025;
    double consonantLevel = 0.45;
    std::string vowels = "aoeiu";
    std::string consonants = "tdkpsh";
    double gain = 1.0;
    double pan = 0.0;

    // Reads a preset record; unknown keys, wrong types and unknown vowels or consonants are
    // errors.
    static VoicePreset from(const platform::Dynamic& record, const std::string& where);
};

// Sings melody notes into a stereo track: a band-limited pulse through four formant
// band-passes, one syllable per note with the vowel cycling, a noise consonant at each onset,
// vibrato on holds. Outside the notes (and their short release) the track is exactly silent.
class VocalRenderer {
public:
    // `voices` maps a melody singer ("player", "opponent") to its preset.
    VocalRenderer(std::map<std::string, VoicePreset> voices, double stepSeconds)
        : voices_(std::move(voices)), stepSeconds_(stepSeconds) {}

    // The seconds from a note's onset until its voice has fully died away.
    double soundingSeconds(const MelodyNote& note) const;
    // Renders `frames` frames. Throws Error for a singer without a voice.
    AudioBuffer render(const std::vector<MelodyNote>& notes, size_t frames, uint64_t seed) const;

private:
    std::map<std::string, VoicePreset> voices_;
    double stepSeconds_;
};

}  // namespace packgen::audio
