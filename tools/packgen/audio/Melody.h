#pragma once

#include <string>
#include <vector>

namespace packgen::audio {

// One sung (or played) note: when, how long, which pitch, by whom. Times are in steps, a
// sixteenth note each, from the first step of the track.
struct MelodyNote {
    int step = 0;
    int length = 1;
    int pitch = 60;      // note number
    std::string singer;  // "player", "opponent", or a part of an instrumental track
    int phrase = 0;      // index of the placement the note came from, in file order
};

// A melody file: named phrases written as notes, and their placements in the track.
//
//   # a comment (a '#' that begins a word; F#4 is a note)
//   phrase hook: E5/2 G5 A5/4 r/2 G5/2     (a note name or r for a rest, /steps; the length
//                                             carries over to the next note when left out)
//   phrase hook: E5/8                       (a second line appends to the phrase)
//   @4 opponent hook                        (bar 4, from its first step)
//   @6.8 player hook -2                     (bar 6, step 8, transposed down two semitones)
class Melody {
public:
    // Throws Error naming `source` and the line when the text is malformed, a phrase is unknown,
    // or two notes of one singer overlap.
    static Melody parse(const std::string& text, const std::string& source);

    // The notes of every placement, sorted by step (then singer).
    const std::vector<MelodyNote>& notes() const { return notes_; }

private:
    std::vector<MelodyNote> notes_;
};

}  // namespace packgen::audio
