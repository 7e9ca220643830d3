/*
 * Turns the names of notes, chords and keys into numbers counted in semitones. Chords and keys
 * share one reader for their leading pitch class, which wraps within an octave, and then compare
 * the rest of the text as a whole. Notes are read separately because their octave must survive an
 * accidental that crosses C.
 */
#include "tools/packgen/audio/Pitch.h"

#include <cctype>
#include <cmath>

#include "platform/core/Error.h"

namespace packgen::audio {

namespace {

// Reads a pitch class at `pos` ("C", "F#", "Bb") and advances past it; -1 when there is none.
int pitchClass(const std::string& s, size_t& pos) {
    static const int kNatural[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (pos >= s.size()) return -1;
    const char c = char(std::toupper(static_cast<unsigned char>(s[pos])));
    if (c < 'A' || c > 'G') return -1;
    int pc = kNatural[c - 'A'];
    ++pos;
    // The letter may be in either case, but a flat is only a lower-case 'b', so "bb" reads as B
    // flat.
    if (pos < s.size() && s[pos] == '#')
        pc += 1, ++pos;
    else if (pos < s.size() && s[pos] == 'b')
        pc -= 1, ++pos;
    // Wraps accidentals that leave the octave: Cb gives (-1 + 12) % 12 = 11, and B# gives (12 +
    // 12) % 12 = 0.
    return (pc + 12) % 12;
}

}  // namespace

int noteNumber(const std::string& name) {
    static const int kNatural[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const auto bad = [&] { return platform::Error("not a note name: \"" + name + "\""); };
    size_t pos = 0;
    if (name.empty()) throw bad();
    const char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') throw bad();
    // The octave belongs to the letter, so Cb4 is B3 and B#3 is C4.
    int semitone = kNatural[letter - 'A'];
    ++pos;
    if (pos < name.size() && name[pos] == '#')
        semitone += 1, ++pos;
    else if (pos < name.size() && name[pos] == 'b')
        semitone -= 1, ++pos;
    bool negative = false;
    if (pos < name.size() && name[pos] == '-') negative = true, ++pos;
    // Exactly one character may remain and it must be a digit, so "C", "C10" and "C4x" are all
    // refused.
    if (pos >= name.size() || name.size() - pos > 1) throw bad();
    if (!std::isdigit(static_cast<unsigned char>(name[pos]))) throw bad();
    const int octave = (negative ? -1 : 1) * (name[pos] - '0');
    // C4 gives (4 + 1) * 12 + 0 = 60 and Cb4 gives 60 - 1 = 59. The semitone is not wrapped, so
    // the accidental can cross into the next octave.
    const int note = (octave + 1) * 12 + semitone;
    // The accepted range runs from C-1 (0) to G9 (127); Cb-1 would be -1 and is refused.
    if (note < 0 || note > 127) throw bad();
    return note;
}

// Twelve semitones double the frequency: 69 gives 440 Hz, 81 gives 880 Hz.
double noteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

Chord Chord::named(const std::string& name) {
    size_t pos = 0;
    Chord chord;
    chord.root = pitchClass(name, pos);
    if (chord.root < 0) throw platform::Error("not a chord name: \"" + name + "\"");
    const std::string q = name.substr(pos);
    if (q == "")
        chord.intervals = {0, 4, 7};
    else if (q == "m")
        chord.intervals = {0, 3, 7};
    else if (q == "7")
        chord.intervals = {0, 4, 7, 10};
    else if (q == "m7")
        chord.intervals = {0, 3, 7, 10};
    else if (q == "maj7")
        chord.intervals = {0, 4, 7, 11};
    else if (q == "sus2")
        chord.intervals = {0, 2, 7};
    else if (q == "sus4")
        chord.intervals = {0, 5, 7};
    else if (q == "dim")
        chord.intervals = {0, 3, 6};
    else if (q == "add9")
        chord.intervals = {0, 4, 7, 14};
    else if (q == "madd9")
        chord.intervals = {0, 3, 7, 14};
    else if (q == "5")
        chord.intervals = {0, 7};
    else
        throw platform::Error("not a chord name: \"" + name + "\"");
    return chord;
}

// Splits k into whole octaves and an index, rounding down so that negative k also gives a valid
// index. For C major in octave 4, k = 4 gives up = 1, index = 1 and 60 + 4 + 12 = 76; k = -1 gives
// up = -1, index = 2 and 60 + 7 - 12 = 55. The chord needs at least one interval, since n is the
// divisor.
int Chord::tone(int k, int octave) const {
    const int n = int(intervals.size());
    const int up = k >= 0 ? k / n : -((-k + n - 1) / n);
    const int index = k - up * n;
    return (octave + 1) * 12 + root + intervals[index] + 12 * up;
}

Scale Scale::named(const std::string& name) {
    size_t pos = 0;
    Scale scale;
    scale.tonic = pitchClass(name, pos);
    // One space must follow the tonic; everything after it is compared as the mode, so a second
    // space makes the key invalid.
    if (scale.tonic < 0 || pos >= name.size() || name[pos] != ' ')
        throw platform::Error("not a key: \"" + name + "\"");
    const std::string mode = name.substr(pos + 1);
    if (mode == "major")
        scale.steps = {0, 2, 4, 5, 7, 9, 11};
    else if (mode == "minor")
        scale.steps = {0, 2, 3, 5, 7, 8, 10};
    else if (mode == "dorian")
        scale.steps = {0, 2, 3, 5, 7, 9, 10};
    else if (mode == "phrygian")
        scale.steps = {0, 1, 3, 5, 7, 8, 10};
    else if (mode == "lydian")
        scale.steps = {0, 2, 4, 6, 7, 9, 11};
    else if (mode == "mixolydian")
        scale.steps = {0, 2, 4, 5, 7, 9, 10};
    else
        throw platform::Error("not a key: \"" + name + "\"");
    return scale;
}

}  // namespace packgen::audio
