#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Dynamic.h"
#include "tools/packgen/audio/Delay.h"
#include "tools/packgen/audio/DrumKit.h"
#include "tools/packgen/audio/Melody.h"
#include "tools/packgen/audio/Pitch.h"
#include "tools/packgen/audio/Reverb.h"

namespace packgen::audio {

// A piece of music as its data file describes it: tempo, key, chord loop, the parts that play
// (drums, bass, chords, arpeggio, melody) with their instruments and step patterns, and the
// arrangement as a list of sections naming the pattern each part plays.
//
// Patterns have 16 steps a bar and repeat over their section (a longer pattern spans several
// bars). Drums: per piece, x hit, X accent, o ghost, . rest. Bass: x root, X accented root,
// o octave, 5 fifth, 3 third, - hold, . rest. Chords: x chord, X accent, - hold, . rest.
// Arpeggio: a digit picks that chord tone counting up from the root, - hold, . rest. A section
// plays "name" or "name|fill" (the fill replaces its last bar). Spaces in patterns are ignored.
struct Track {
    enum class Role { Drums, Bass, Chords, Arp, Melody };

    struct Part {
        std::string name;
        Role role = Role::Chords;
        platform::Dynamic instrument;  // the preset with the part's overrides applied
        int octave = 4;
        double gain = 1.0;
        double pan = 0.0;     // drums only: the whole kit's position
        double reverb = 0.0;  // drums only: the kit's reverb send
        double duck = 0.0;    // 0 to 1: how far the part dips under each kick
        std::map<std::string, platform::Dynamic> patterns;
    };
    struct Play {
        int part = 0;
        std::string pattern, fill;
    };
    struct Section {
        int firstBar = 0, bars = 1;
        std::vector<Play> play;
        std::vector<std::string> chords;  // this section's loop, or the track's when empty
    };

    std::string name;
    double bpm = 120;
    Scale key;
    double swing = 0;   // the share of a step that off-beat sixteenths are late by
    double tail = 2.0;  // seconds that ring out after the last bar
    bool loop = false;  // the tail folds back onto the start
    int smokeBars = 8;  // bars kept by the short profile
    std::vector<std::string> chords;
    DrumKit::Settings kit;
    Reverb::Settings reverb;
    Delay::Settings delay;
    std::vector<Part> parts;
    std::vector<Section> sections;
    int bars = 0;
    std::vector<MelodyNote> melody;
    platform::Dynamic song;  // the chart's song settings, for songs

    // Reads a track record. `presets` holds the named instrument presets; `melodyText` is the
    // text of the melody file the record names (empty when it names none). Throws Error naming
    // `source` on any fault.
    static Track parse(const platform::Dynamic& record, const platform::Dynamic& presets,
                       const std::string& melodyText, const std::string& name, const std::string& source);

    double stepSeconds() const { return 15.0 / bpm; }
    double barSeconds() const { return 240.0 / bpm; }
    // The first `bars` bars: sections are cut there and melody notes that do not end by then
    // are dropped.
    Track cut(int bars) const;
    // The chord playing at a step of the track.
    Chord chordAt(int step) const;
};

}  // namespace packgen::audio
