#pragma once

#include <string>
#include <vector>

namespace packgen::audio {

// Note number of a name such as "C4" (60), "F#3" or "Bb5"; throws Error on anything else.
int noteNumber(const std::string& name);
// Frequency of a (possibly fractional) note number, A4 = 440 Hz.
double noteHz(double note);

// A chord as a root pitch class and intervals above it.
struct Chord {
    int root = 0;                // 0 = C … 11 = B
    std::vector<int> intervals;  // semitones above the root, ascending, starting with 0

    // Reads "C", "Am", "F#m7", "Bbmaj7", "Gsus4", "Dsus2", "Edim", "A7", "Cadd9", "E5"; throws on
    // others.
    static Chord named(const std::string& name);
    // The k-th chord tone counting up from the root in `octave` (k may pass the chord's size: it
    // then continues an octave higher).
    int tone(int k, int octave) const;
};

// A key: its tonic and the seven scale steps of its mode.
struct Scale {
    int tonic = 0;
    std::vector<int> steps;

    // Reads "C major", "A minor", "D dorian", "E phrygian", "F lydian", "G mixolydian".
    static Scale named(const std::string& name);
};

}  // namespace packgen::audio
