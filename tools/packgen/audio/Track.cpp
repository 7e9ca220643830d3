/*
 * Turns a data record into a checked Track and answers questions about it. parse() reads the tempo
 * and other settings first, then the parts, then the sections, because a section's play list is
 * stored as indices into the parts and each section starts where the previous one ended. The
 * melody is checked last, against the total number of bars. cut() makes a shorter copy with the
 * same parts, so those indices still hold, and chordAt() finds the chord at a step from the
 * section list and chord loops that parse() made sure are not empty.
 */
#include "tools/packgen/audio/Track.h"

#include <algorithm>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "tools/packgen/audio/Instrument.h"

namespace packgen::audio {

namespace {

using platform::Dynamic;
using platform::Error;

// An absent key gives the fallback, but a key that is present with another type throws, so a wrong
// value never turns quietly into the default.
double number(const Dynamic& record, const char* key, double fallback, const std::string& where) {
    if (!record.contains(key)) return fallback;
    if (!record[key].is_number()) throw Error(where + ": \"" + key + "\" is not a number");
    return record[key].get<double>();
}

std::string text(const Dynamic& record, const char* key, const std::string& fallback,
                 const std::string& where) {
    if (!record.contains(key)) return fallback;
    if (!record[key].is_string()) throw Error(where + ": \"" + key + "\" is not a text");
    return record[key].get<std::string>();
}

// A record without "chords" reaches this as null and fails the first test. Entries are kept as
// text, one per bar.
std::vector<std::string> chordList(const Dynamic& list, const std::string& where) {
    if (!list.is_array() || list.empty()) throw Error(where + ": \"chords\" is a list of chord names");
    std::vector<std::string> out;
    for (const Dynamic& c : list) {
        if (!c.is_string()) throw Error(where + ": a chord is a text");
        std::string entry = c.get<std::string>();
        // Check every chord name now, so a typo fails at load time.
        size_t start = 0;
        int count = 0;
        // Walks the entry word by word: "Am F" gives "Am" from 0 to 2, then "F" from 3 to 4, so
        // the count is 2.
        while (start < entry.size()) {
            size_t end = entry.find(' ', start);
            if (end == std::string::npos) end = entry.size();
            if (end > start) {
                // The chord itself is dropped, since chordAt() builds it again from the text. Only
                // the exception matters here, and it gains the place of the fault.
                try {
                    Chord::named(entry.substr(start, end - start));
                } catch (const Error& e) {
                    throw Error(where + ": " + e.what());
                }
                ++count;
            }
            start = end + 1;
        }
        // chordAt() splits a bar just once, in its middle, so a third chord would have no steps to
        // play on.
        if (count < 1 || count > 2)
            throw Error(where + ": a bar holds one or two chords, not \"" + entry + "\"");
        out.push_back(entry);
    }
    return out;
}

// Bar lines take no time: "x... | x..." becomes "x...x...", which makes a character's index equal
// to its step.
std::string stripped(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '|') out += c;
    return out;
}

// An empty pattern has to be refused because the renderer takes the step modulo the pattern's
// length. The renderer also acts on the characters without checking them again.
void checkPattern(const std::string& p, const std::string& allowed, const std::string& where) {
    if (p.empty()) throw Error(where + ": an empty pattern");
    for (char c : p)
        if (allowed.find(c) == std::string::npos)
            throw Error(where + ": '" + std::string(1, c) + "' has no meaning in this pattern");
}

// A part without a role arrives here as an empty name and ends at the throw.
Track::Role roleNamed(const std::string& name, const std::string& where) {
    if (name == "drums") return Track::Role::Drums;
    if (name == "bass") return Track::Role::Bass;
    if (name == "chords") return Track::Role::Chords;
    if (name == "arp") return Track::Role::Arp;
    if (name == "melody") return Track::Role::Melody;
    throw Error(where + ": unknown role \"" + name + "\"");
}

}  // namespace

Track Track::parse(const Dynamic& r, const Dynamic& presets, const std::string& melodyText,
                   const std::string& name, const std::string& source) {
    if (!r.is_object()) throw Error(source + ": a track is a record");
    Track t;
    t.name = name;
    t.bpm = number(r, "bpm", 0, source);
    // A missing tempo reads as 0 and is refused here, which also keeps the divisions by bpm below
    // valid.
    if (t.bpm < 30 || t.bpm > 300) throw Error(source + ": \"bpm\" must be 30 to 300");
    // The error from the scale does not know the source, so it is caught and thrown again with the
    // source in front. The kit below is handled the same way.
    try {
        t.key = Scale::named(text(r, "key", "C major", source));
    } catch (const Error& e) {
        throw Error(source + ": " + e.what());
    }
    // Out-of-range swing is pulled in and not refused. At the limit of 0.5 an odd step starts half
    // a step late, still before the next one.
    t.swing = std::clamp(number(r, "swing", 0, source), 0.0, 0.5);
    t.tail = std::max(0.0, number(r, "tail", 2.0, source));
    t.loop = r.contains("loop") && r["loop"].is_boolean() && r["loop"].get<bool>();
    // The fraction is cut off before the test, so 0.9 becomes 0 and is refused.
    t.smokeBars = int(number(r, "smokeBars", 8, source));
    if (t.smokeBars < 1) throw Error(source + ": \"smokeBars\" must be at least 1");
    t.chords = chordList(r.value("chords", Dynamic()), source);
    try {
        t.kit = DrumKit::Settings::from(r.value("kit", Dynamic()));
    } catch (const Error& e) {
        throw Error(source + ": " + e.what());
    }
    if (r.contains("reverb")) {
        t.reverb.size = number(r["reverb"], "size", t.reverb.size, source + ": reverb");
        t.reverb.damp = number(r["reverb"], "damp", t.reverb.damp, source + ": reverb");
        t.reverb.width = number(r["reverb"], "width", t.reverb.width, source + ": reverb");
    }
    // Without a "delay" record the echo time is three quarters of a beat: 0.75 * 60 / 120 = 0.375
    // seconds at 120 bpm. A record gives the time in beats as well, so echoes follow the tempo.
    t.delay.seconds = 0.75 * 60.0 / t.bpm;
    if (r.contains("delay")) {
        t.delay.seconds = number(r["delay"], "beats", 0.75, source + ": delay") * 60.0 / t.bpm;
        t.delay.feedback = number(r["delay"], "feedback", t.delay.feedback, source + ": delay");
        t.delay.tone = number(r["delay"], "tone", t.delay.tone, source + ": delay");
    }

    if (!r.contains("parts") || !r["parts"].is_object() || r["parts"].empty())
        throw Error(source + ": \"parts\" is a record of parts");
    for (const auto& [partName, p] : r["parts"].items()) {
        const std::string where = source + ": part \"" + partName + "\"";
        if (!p.is_object()) throw Error(where + " is not a record");
        Part part;
        part.name = partName;
        part.role = roleNamed(text(p, "role", "", where), where);
        part.octave = int(number(p, "octave", 4, where));
        part.gain = number(p, "gain", 1.0, where);
        part.pan = number(p, "pan", 0.0, where);
        part.reverb = number(p, "reverb", 0.0, where);
        // The renderer turns this into a gain of 1 - duck * (1 - curve), which stays between 0 and
        // 1 only while duck does.
        part.duck = std::clamp(number(p, "duck", 0.0, where), 0.0, 1.0);
        // Drum parts sound through the track's kit and keep a null instrument.
        if (part.role != Role::Drums) {
            if (!p.contains("instrument") || !p["instrument"].is_object())
                throw Error(where + ": no \"instrument\"");
            const Dynamic& inst = p["instrument"];
            Dynamic merged = Dynamic::object();
            if (inst.contains("preset")) {
                const std::string preset = text(inst, "preset", "", where);
                if (!presets.contains(preset))
                    throw Error(where + ": no instrument preset \"" + preset + "\"");
                merged = presets[preset];
            }
            // The part's own keys go in last and win over the preset's: {"a": 1, "b": 2} with the
            // part's {"b": 3} gives a 1 and b 3. A nested record is replaced whole, not merged.
            for (const auto& [k, v] : inst.items()) merged[k] = v;
            part.instrument = merged;
        }
        if (p.contains("patterns")) {
            if (!p["patterns"].is_object()) throw Error(where + ": \"patterns\" is a record");
            for (const auto& [patName, pat] : p["patterns"].items()) {
                const std::string pw = where + ", pattern \"" + patName + "\"";
                // A drum pattern is stored as a record from piece to text, and the other roles
                // store a plain text. The renderer fetches each by role without testing the type,
                // so both shapes must stay in step with it.
                if (part.role == Role::Drums) {
                    if (!pat.is_object()) throw Error(pw + " is a record of drum lines");
                    Dynamic lines = Dynamic::object();
                    for (const auto& [piece, line] : pat.items()) {
                        try {
                            // Called for its exception only: an unknown piece is refused now and
                            // not in the middle of a render.
                            DrumKit::pieceNamed(piece);
                        } catch (const Error& e) {
                            throw Error(pw + ": " + e.what());
                        }
                        if (!line.is_string()) throw Error(pw + ": a drum line is a text");
                        const std::string s = stripped(line.get<std::string>());
                        checkPattern(s, "xXo.", pw);
                        lines[piece] = s;
                    }
                    part.patterns[patName] = lines;
                } else {
                    if (!pat.is_string()) throw Error(pw + " is a text");
                    const std::string s = stripped(pat.get<std::string>());
                    // The allowed characters depend on the role because the renderer reads them by
                    // role: '5' is a fifth for a bass but chord tone 5, counted from 0, for an
                    // arpeggio.
                    checkPattern(s,
                                 part.role == Role::Bass  ? "xXo53-."
                                 : part.role == Role::Arp ? "0123456789-."
                                                          : "xX-.",
                                 pw);
                    part.patterns[patName] = s;
                }
            }
        }
        t.parts.push_back(std::move(part));
    }
    // Every instrument is built once here so that its faults are reported with the part's name.
    for (const Part& part : t.parts) {
        if (part.role == Role::Drums) continue;
        try {
            Instrument probe(part.instrument);
        } catch (const Error& e) {
            throw Error(source + ": part \"" + part.name + "\": " + e.what());
        }
    }

    if (!r.contains("sections") || !r["sections"].is_array() || r["sections"].empty())
        throw Error(source + ": \"sections\" is a list of sections");
    int bar = 0;
    for (size_t i = 0; i < r["sections"].size(); ++i) {
        const Dynamic& s = r["sections"][i];
        const std::string where = source + ": section " + std::to_string(i + 1);
        if (!s.is_object()) throw Error(where + " is not a record");
        Section section;
        // The running total places the sections end to end: sections of 4 and 8 bars start at bars
        // 0 and 4, and the track has 12. chordAt() relies on this rising order.
        section.firstBar = bar;
        section.bars = int(number(s, "bars", 0, where));
        if (section.bars < 1) throw Error(where + ": \"bars\" must be at least 1");
        if (s.contains("chords")) section.chords = chordList(s["chords"], where);
        if (s.contains("play")) {
            if (!s["play"].is_object()) throw Error(where + ": \"play\" is a record of part to pattern");
            for (const auto& entry : s["play"].items()) {
                const std::string& partName = entry.key();  // a plain name: the lambda below captures it
                const auto& pat = entry.value();
                // The name is resolved to an index once. The part list is complete by now and must
                // keep its order afterwards, as the renderer matches plays to parts by that index.
                const auto found = std::find_if(t.parts.begin(), t.parts.end(),
                                                [&](const Part& p) { return p.name == partName; });
                if (found == t.parts.end()) throw Error(where + ": no part \"" + partName + "\"");
                if (!pat.is_string()) throw Error(where + ": the pattern of \"" + partName + "\" is a text");
                Play play;
                play.part = int(found - t.parts.begin());
                const std::string name2 = pat.get<std::string>();
                // "verse|roll" becomes pattern "verse" and fill "roll". Without a bar sign,
                // substr() up to npos takes the whole text and the fill stays empty.
                const size_t bar2 = name2.find('|');
                play.pattern = name2.substr(0, bar2);
                if (bar2 != std::string::npos) play.fill = name2.substr(bar2 + 1);
                // Melody parts are exempt because their notes come from the melody text, whatever
                // pattern name the section gives.
                if (found->role != Role::Melody) {
                    for (const std::string& n : {play.pattern, play.fill}) {
                        if (!n.empty() && !found->patterns.count(n))
                            throw Error(where + ": part \"" + partName + "\" has no pattern \"" + n + "\"");
                    }
                }
                section.play.push_back(play);
            }
        }
        bar += section.bars;
        t.sections.push_back(std::move(section));
    }
    t.bars = bar;

    if (!melodyText.empty()) {
        // The melody's name is put in the source's folder for messages: "songs/a.json" and "b.txt"
        // give "songs/b.txt". With no slash, rfind() returns npos, adding 1 wraps to 0, and the
        // prefix is empty.
        t.melody =
            Melody::parse(melodyText, source.substr(0, source.rfind('/') + 1) + text(r, "melody", "", source))
                .notes();
        // A note may end exactly on the last bar line: in 2 bars, or 32 steps, a note at step 28
        // with length 4 just fits.
        for (const MelodyNote& n : t.melody) {
            if (n.step + n.length > t.bars * 16)
                throw Error(source + ": a melody note ends after the last bar (bar " +
                            std::to_string(n.step / 16) + ")");
        }
    }
    if (r.contains("song")) t.song = r["song"];
    return t;
}

// A `keep` at or beyond the end gives the whole track. Below 1 no section remains, and chordAt()
// needs at least one.
Track Track::cut(int keep) const {
    Track t = *this;
    if (keep >= bars) return t;
    t.sections.clear();
    for (const Section& s : sections) {
        if (s.firstBar >= keep) break;
        Section c = s;
        // With sections of 4 and 8 bars and `keep` 6, the second starts at bar 4 and is left with
        // min(8, 2) = 2 bars. The renderer counts fills back from the section's end, so a fill
        // moves to the last bar kept.
        c.bars = std::min(s.bars, keep - s.firstBar);
        t.sections.push_back(c);
    }
    t.bars = keep;
    t.melody.clear();
    for (const MelodyNote& n : melody)
        if (n.step + n.length <= keep * 16) t.melody.push_back(n);
    return t;
}

Chord Track::chordAt(int step) const {
    const int bar = step / 16;
    const Section* section = &sections.front();
    // Sections are in rising order, so the last match is the one that holds the bar. A step past
    // the end falls to the last section.
    for (const Section& s : sections)
        if (s.firstBar <= bar) section = &s;
    const std::vector<std::string>& loop = section->chords.empty() ? chords : section->chords;
    // The loop starts afresh with each section: bar 9 in a section from bar 4 with four entries
    // gives (9 - 4) % 4 = 1, the second entry.
    const std::string& entry = loop[size_t(bar - section->firstBar) % loop.size()];
    const size_t space = entry.find(' ');
    // A bar with two chords changes at its ninth step: step 23 still has the first chord, and step
    // 24, where 24 % 16 is 8, has the second. A lone chord has no space and is taken whole.
    if (space == std::string::npos || step % 16 < 8) return Chord::named(entry.substr(0, space));
    return Chord::named(entry.substr(space + 1));
}

}  // namespace packgen::audio
