/*
 * Renders a Track to a finished stereo mix. Each part is played onto its own bus in a worker that
 * only reads the track; the calling thread then ducks and scales the buses and adds them in part
 * order to the master and to shared reverb and delay sends. The effects run on those sends into
 * the master, after which the tail is folded or the length set, and the limiter comes last. The
 * note timing is worked out twice, for the drum hits and for the ducking curve, and both must
 * agree.
 */
#include "tools/packgen/audio/TrackRenderer.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <numbers>

#include "platform/core/Dynamic.h"
#include "tools/packgen/audio/Delay.h"
#include "tools/packgen/audio/DrumKit.h"
#include "tools/packgen/audio/Instrument.h"
#include "tools/packgen/audio/Limiter.h"
#include "tools/packgen/audio/Reverb.h"

namespace packgen::audio {

namespace {

// A note that a part plays: its first step, its length in steps, pitches and loudness.
struct Hit {
    // Steps are sixteenths counted from the start of the track, not of the section.
    int step, length;
    std::vector<int> pitches;
    double velocity;
};

// Pitches of a chord in close position around `centre`, so successive chords move smoothly.
std::vector<int> voicing(const Chord& chord, int centre) {
    // Each chord tone moves by octaves into the twelve pitches from centre - 6 to centre + 5.
    // Around 67, C goes to 61 + 11 = 72, E to 64 and G to 67, so C major comes out as 64, 67, 72.
    // The second + 12 and % 12 are needed because % keeps the sign of a negative difference.
    std::vector<int> out;
    for (int interval : chord.intervals) {
        const int pc = (chord.root + interval) % 12;
        int best = centre - 6 + ((pc - (centre - 6)) % 12 + 12) % 12;
        out.push_back(best);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The pattern character at a step of a section, with the fill in the section's last bar.
char patternChar(const std::string& pattern, const std::string& fill, int stepInSection, int sectionSteps) {
    // In a two-bar section of 32 steps the fill takes over at step 16 and is read from its own
    // first character.
    const std::string& p = !fill.empty() && stepInSection >= sectionSteps - 16 ? fill : pattern;
    const int local = !fill.empty() && stepInSection >= sectionSteps - 16
                          ? stepInSection - (sectionSteps - 16)
                          : stepInSection;
    return p[size_t(local) % p.size()];
}

}  // namespace

size_t TrackRenderer::frames() const {
    // A looped track is exactly its bars long, since its tail ends up on top of the start.
    const double seconds = track_.bars * track_.barSeconds() + (track_.loop ? 0.0 : track_.tail);
    return framesOf(seconds);
}

AudioBuffer TrackRenderer::render(uint64_t seed) const {
    const Track& t = track_;
    // The tail is rendered even for a loop, so that there is something to fold back.
    const size_t renderFrames = framesOf(t.bars * t.barSeconds() + t.tail);
    const double stepSec = t.stepSeconds();
    // Only odd steps are late: at 120 bpm a step is 0.125 seconds, and with swing 0.2 step 3
    // starts at 0.375 + 0.025 = 0.4.
    const auto stepTime = [&](int step) {
        return step * stepSec + (step % 2 == 1 ? t.swing * stepSec : 0.0);
    };
    // Each part renders onto its own bus on its own thread; the buses are summed in part order,
    // so the result does not depend on which thread finished first.
    struct Bus {
        AudioBuffer audio;
        double reverb = 0, delay = 0;
    };
    const auto renderPart = [&](size_t pi) {
        const Track::Part& part = t.parts[pi];
        Bus result{AudioBuffer(renderFrames), part.reverb, 0.0};
        AudioBuffer& bus = result.audio;
        // The seed comes from the render seed and the part's index and is counted up inside this
        // worker, so thread timing cannot change it.
        uint64_t noteSeed = seed * 1000003 + pi * 7919;

        if (part.role == Track::Role::Drums) {
            DrumKit kit(t.kit, seed + pi);
            for (const Track::Section& s : t.sections) {
                for (const Track::Play& play : s.play) {
                    if (play.part != int(pi)) continue;
                    const int steps = s.bars * 16;
                    const platform::Dynamic& pat = part.patterns.at(play.pattern);
                    const platform::Dynamic* fill =
                        play.fill.empty() ? nullptr : &part.patterns.at(play.fill);
                    for (int k = 0; k < steps; ++k) {
                        const bool inFill = fill && k >= steps - 16;
                        const platform::Dynamic& lines = inFill ? *fill : pat;
                        const int local = inFill ? k - (steps - 16) : k;
                        for (const auto& [piece, line] : lines.items()) {
                            const std::string& l = line.get_ref<const std::string&>();
                            // Every line wraps on its own length, so "x..." repeats each beat
                            // beside a line of 16 steps.
                            const char c = l[size_t(local) % l.size()];
                            if (c == '.') continue;
                            const double vel = c == 'X' ? 1.0 : c == 'x' ? 0.78 : 0.4;
                            const AudioBuffer& h = kit.hit(DrumKit::pieceNamed(piece));
                            bus.mix(h, framesOf(stepTime(s.firstBar * 16 + k)), float(vel));
                        }
                    }
                }
            }
            // The kit sits where the part's pan puts it, hats a little to the side.
            const double angle = (std::clamp(part.pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
            // The factor of root 2 makes the centre neutral: at pan 0 the angle is pi/4 and both
            // gains are 1. At pan -1 the left gain is about 1.41 and the right is 0.
            const float gl = float(std::cos(angle) * std::sqrt(2.0)),
                        gr = float(std::sin(angle) * std::sqrt(2.0));
            for (size_t i = 0; i < renderFrames; ++i) bus.left[i] *= gl, bus.right[i] *= gr;
        } else {
            const Instrument inst(part.instrument);
            result.reverb = inst.reverbSend();
            result.delay = inst.delaySend();
            std::vector<Hit> hits;
            if (part.role == Track::Role::Melody) {
                // Melody notes are picked by singer, which must equal the part's name. The section
                // play lists have no say here.
                for (const MelodyNote& n : t.melody)
                    if (n.singer == part.name) hits.push_back({n.step, n.length, {n.pitch}, 0.85});
            } else {
                for (const Track::Section& s : t.sections) {
                    for (const Track::Play& play : s.play) {
                        if (play.part != int(pi)) continue;
                        const int steps = s.bars * 16;
                        const std::string& pat = part.patterns.at(play.pattern).get_ref<const std::string&>();
                        const std::string empty;
                        const std::string& fill =
                            play.fill.empty() ? empty
                                              : part.patterns.at(play.fill).get_ref<const std::string&>();
                        for (int k = 0; k < steps; ++k) {
                            const char c = patternChar(pat, fill, k, steps);
                            // A hold is already counted in the note before it. One that follows a
                            // rest starts nothing and stays silent.
                            if (c == '.' || c == '-') continue;
                            // "x--." gives a length of 3. The count stops at the section's end, so
                            // a note is not held into the next section.
                            int len = 1;
                            while (k + len < steps && patternChar(pat, fill, k + len, steps) == '-') ++len;
                            const int step = s.firstBar * 16 + k;
                            // The chord is read at the note's first step, so a note held across a
                            // chord change keeps its pitch.
                            const Chord chord = t.chordAt(step);
                            Hit hit{step, len, {}, c == 'X' ? 1.0 : 0.8};
                            const int root = chord.tone(0, part.octave);
                            switch (part.role) {
                                case Track::Role::Bass:
                                    // The fifth is a fixed seven semitones, while the third is
                                    // asked from the chord and so follows its quality.
                                    hit.pitches = {c == 'o'   ? root + 12
                                                   : c == '5' ? root + 7
                                                   : c == '3' ? chord.tone(1, part.octave)
                                                              : root};
                                    break;
                                case Track::Role::Arp:
                                    hit.pitches = {chord.tone(c - '0', part.octave)};
                                    break;
                                // Octave 4 gives a centre of 67, so the chord's tones lie from 61
                                // to 72.
                                default: hit.pitches = voicing(chord, (part.octave + 1) * 12 + 7); break;
                            }
                            hits.push_back(std::move(hit));
                        }
                    }
                }
            }
            for (const Hit& h : hits) {
                const double start = stepTime(h.step);
                // The gate closes a little early to part repeated notes: one step at 120 bpm
                // sounds for 0.115 of its 0.125 seconds.
                const double gate = h.length * stepSec * 0.92;
                // Each pitch gets a new seed, the tones of one chord included.
                for (int p : h.pitches) inst.play(bus, start, gate, p, h.velocity, ++noteSeed);
            }
        }
        return result;
    };
    // The gain curve of parts that dip under the kick: down at each kick, back over 150 ms.
    std::vector<float> duck;
    const auto needsDuck = [&] {
        for (const Track::Part& p : t.parts)
            if (p.duck > 0) return true;
        return false;
    };
    if (needsDuck()) {
        duck.assign(renderFrames, 1.0f);
        std::vector<size_t> kicks;
        for (size_t pi = 0; pi < t.parts.size(); ++pi) {
            const Track::Part& part = t.parts[pi];
            if (part.role != Track::Role::Drums) continue;
            for (const Track::Section& s : t.sections)
                for (const Track::Play& play : s.play) {
                    if (play.part != int(pi)) continue;
                    const int steps = s.bars * 16;
                    for (int k = 0; k < steps; ++k) {
                        // Fill, wrapping and swing follow the same rules as the drum rendering
                        // above, so that dips land on the kicks heard. Loudness is not looked at:
                        // a ghost kick dips as deep as an accent.
                        const bool inFill = !play.fill.empty() && k >= steps - 16;
                        const platform::Dynamic& lines = part.patterns.at(inFill ? play.fill : play.pattern);
                        if (!lines.contains("kick")) continue;
                        const std::string& l = lines["kick"].get_ref<const std::string&>();
                        const int local = inFill ? k - (steps - 16) : k;
                        if (l[size_t(local) % l.size()] != '.')
                            kicks.push_back(framesOf(stepTime(s.firstBar * 16 + k)));
                    }
                }
        }
        const size_t recover = framesOf(0.15), attack = framesOf(0.004);
        for (size_t k : kicks) {
            for (size_t i = 0; i < recover && k + i < renderFrames; ++i) {
                const double x = double(i) / double(recover);
                // The short ramp down avoids a sudden jump in level. The gain is 1 at the kick,
                // about 0.05 after 4 ms, and 0.75 halfway through the recovery.
                const double dip = i < attack ? double(i) / double(attack) : 1.0;
                const float g = float(1.0 - dip * (1.0 - x) * (1.0 - x));
                // Where dips overlap the deeper one counts, so close kicks do not multiply.
                duck[k + i] = std::min(duck[k + i], g);
            }
        }
    }

    // A few parts at a time: each bus is as long as the track, and several tracks render at once.
    constexpr size_t kPartsAtOnce = 3;
    AudioBuffer master(renderFrames), reverbSend(renderFrames), delaySend(renderFrames);
    std::vector<std::future<Bus>> pending;
    for (size_t pi = 0; pi < t.parts.size(); ++pi) {
        // Starts the next batch once the last is used up: five parts run as 0 to 2, then 3 and 4.
        if (pi % kPartsAtOnce == 0) {
            pending.clear();
            for (size_t k = pi; k < std::min(t.parts.size(), pi + kPartsAtOnce); ++k)
                pending.push_back(std::async(std::launch::async, renderPart, k));
        }
        // Waits for this part, and throws here whatever its worker threw.
        Bus bus = pending[pi % kPartsAtOnce].get();
        if (const double depth = t.parts[pi].duck; depth > 0) {
            for (size_t i = 0; i < renderFrames; ++i) {
                // A depth of 0.5 with the curve at 0.05 gives 1 - 0.5 * 0.95 = 0.525. The curve is
                // filled whenever a depth is above 0, as needsDuck() tests the same thing.
                const float g = float(1.0 - depth * (1.0 - duck[i]));
                bus.audio.left[i] *= g;
                bus.audio.right[i] *= g;
            }
        }
        const double gain = t.parts[pi].gain;
        master.mix(bus.audio, 0, float(gain));
        // The sends take the bus after ducking and gain, so what feeds the effects dips and fades
        // with the part.
        if (bus.reverb > 0) reverbSend.mix(bus.audio, 0, float(gain * bus.reverb));
        if (bus.delay > 0) delaySend.mix(bus.audio, 0, float(gain * bus.delay));
    }

    // The effects come before the fold so that their ringing is part of the tail that returns to
    // the start.
    Reverb(t.reverb).process(reverbSend, master, 1.0f);
    Delay(t.delay).process(delaySend, master, 1.0f);
    if (t.loop)
        master.foldLoop(frames());
    else
        master.resize(frames());
    // Limiting waits until the fold is done, because the tail adds to the level of the opening
    // bars.
    Limiter limiter;
    limiter.thresholdDb = 1.0;
    limiter.process(master);
    return master;
}

}  // namespace packgen::audio
