/*
 * Turns melody notes into stereo sound, one singer at a time. A preset record is first read into a
 * VoicePreset, which render() later finds by the singer's name. A pulse source, a low-pass and
 * breath noise form the excitation, resonant filters shape it into vowels, a noise burst is laid
 * over the onset, and the singer's finished mono line is levelled, panned and added to the output.
 * Filters, envelope level and last pitch carry over from note to note, so each singer's notes must
 * arrive in order of their start.
 */
#include "tools/packgen/audio/VocalRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "tools/packgen/audio/Biquad.h"
#include "tools/packgen/audio/Oscillator.h"
#include "tools/packgen/audio/Pitch.h"
#include "tools/packgen/audio/Random.h"

namespace packgen::audio {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
// The RMS every singer is brought to while it sings, before its preset's gain.
constexpr double kSingingLevel = 0.1;

struct Formants {
    double hz[4], bandwidth[4], gain[4];
};

// Average formants of an adult voice; a preset's scale moves them for larger or smaller tracts.
const Formants& vowel(char v) {
    // The tables are static because render() keeps a pointer to the last note's vowel across loop
    // turns; a temporary would be gone by then.
    static const Formants a{{730, 1090, 2440, 3400}, {90, 100, 120, 140}, {1.0, 0.55, 0.3, 0.12}};
    static const Formants e{{530, 1840, 2480, 3500}, {70, 100, 120, 140}, {1.0, 0.45, 0.3, 0.12}};
    static const Formants i{{290, 2290, 3010, 3600}, {60, 100, 120, 140}, {1.0, 0.3, 0.25, 0.12}};
    static const Formants o{{570, 840, 2410, 3400}, {80, 90, 120, 140}, {1.0, 0.5, 0.15, 0.08}};
    static const Formants u{{320, 870, 2240, 3300}, {60, 90, 110, 130}, {1.0, 0.3, 0.1, 0.05}};
    switch (v) {
        case 'a': return a;
        case 'e': return e;
        case 'i': return i;
        case 'o': return o;
        default: return u;
    }
}

// `seconds` is the time at full strength; render() then lets the burst fade for as long again
// before cutting it.
struct Consonant {
    Biquad::Type type;
    double hz, q, seconds, level;
};

Consonant consonant(char c) {
    switch (c) {
        case 't': return {Biquad::Type::BandPass, 4500, 1.4, 0.018, 1.0};
        case 'd': return {Biquad::Type::BandPass, 3000, 1.6, 0.012, 0.7};
        case 'k': return {Biquad::Type::BandPass, 2200, 2.0, 0.024, 0.9};
        case 'p': return {Biquad::Type::LowPass, 1300, 0.8, 0.012, 0.8};
        case 's': return {Biquad::Type::HighPass, 5200, 0.7, 0.06, 0.55};
        case 'x': return {Biquad::Type::BandPass, 2800, 1.0, 0.055, 0.6};  // "sh"
        default: return {Biquad::Type::BandPass, 1500, 0.6, 0.035, 0.5};   // "h": breathy
    }
}

double number(const platform::Dynamic& v, const std::string& key, const std::string& where) {
    if (!v.is_number()) throw platform::Error(where + ": voice field \"" + key + "\" is not a number");
    return v.get<double>();
}

}  // namespace

// Fields the record leaves out keep the defaults of VoicePreset. `where` only prefixes the error
// texts.
VoicePreset VoicePreset::from(const platform::Dynamic& r, const std::string& where) {
    if (!r.is_object()) throw platform::Error(where + ": a voice is a record");
    VoicePreset p;
    for (const auto& [k, v] : r.items()) {
        if (k == "vowels" || k == "consonants") {
            // Empty texts are refused because render() takes an index modulo the text's size,
            // which would divide by zero.
            if (!v.is_string() || v.get<std::string>().empty())
                throw platform::Error(where + ": voice field \"" + k + "\" is a non-empty text");
            const std::string s = v.get<std::string>();
            // These letters must match the cases of vowel() and consonant(), which turn any other
            // letter into their default without an error. A repeated consonant is allowed and is
            // drawn more often.
            const std::string allowed = k == "vowels" ? "aeiou" : "tdkpsxh";
            for (char c : s)
                if (allowed.find(c) == std::string::npos)
                    throw platform::Error(where + ": '" + std::string(1, c) + "' is not one of the " + k +
                                          " " + allowed);
            (k == "vowels" ? p.vowels : p.consonants) = s;
            continue;
        }
        const double d = number(v, k, where);
        if (k == "formantScale")
            p.formantScale = std::clamp(d, 0.5, 2.0);
        else if (k == "pulseWidth")
            p.pulseWidth = d;
        else if (k == "brightness")
            p.brightness = d;
        else if (k == "breath")
            p.breath = d;
        else if (k == "nasal")
            p.nasal = d;
        else if (k == "rough")
            p.rough = d;
        else if (k == "sub")
            p.sub = d;
        else if (k == "jitter")
            p.jitter = d;
        else if (k == "vibratoRate")
            p.vibratoRate = d;
        else if (k == "vibratoDepth")
            p.vibratoDepth = d;
        else if (k == "vibratoDelay")
            p.vibratoDelay = d;
        else if (k == "glide")
            p.glide = d;
        else if (k == "attack")
            p.attack = std::max(d, 0.002);
        else if (k == "release")
            p.release = std::clamp(d, 0.005, 0.1);
        else if (k == "consonantLevel")
            p.consonantLevel = d;
        else if (k == "gain")
            p.gain = d;
        else if (k == "pan")
            p.pan = std::clamp(d, -1.0, 1.0);
        else
            throw platform::Error(where + ": unknown voice field \"" + k + "\"");
    }
    return p;
}

double VocalRenderer::soundingSeconds(const MelodyNote& note) const {
    // A singer without a voice gets the default release here, while render() throws for it. The
    // 0.025 repeats the default in VoicePreset, so change both together.
    const auto found = voices_.find(note.singer);
    const double release = found == voices_.end() ? 0.025 : found->second.release;
    // Six release times match the tail in render(). Two steps of 0.125 s with a release of 0.025 s
    // give 0.25 + 0.15 = 0.4 s.
    return note.length * stepSeconds_ + release * 6.0;
}

AudioBuffer VocalRenderer::render(const std::vector<MelodyNote>& notes, size_t frames, uint64_t seed) const {
    AudioBuffer out(frames);
    // The pointers refer into `notes` and keep its order within each singer.
    std::map<std::string, std::vector<const MelodyNote*>> bySinger;
    for (const MelodyNote& n : notes) bySinger[n.singer].push_back(&n);

    for (const auto& [singer, list] : bySinger) {
        const auto found = voices_.find(singer);
        if (found == voices_.end()) throw platform::Error("no voice for the singer \"" + singer + "\"");
        const VoicePreset& v = found->second;
        // Each singer has its own generator, so adding or removing another singer does not change
        // this one's consonants or noise.
        Random rng(seed ^ Random::hash(singer));
        std::vector<double> mono(frames, 0.0);
        Biquad formant[4], nasal;
        Biquad consonantFilter;
        Oscillator source(Wave::Pulse), subSource(Wave::Pulse);
        source.setPulseWidth(v.pulseWidth);
        subSource.setPulseWidth(v.pulseWidth);
        double tilt = 0;
        const double tiltCoef = 1.0 - std::exp(-kTau * 4000.0 * v.brightness / kSampleRate);
        const Formants* previous = nullptr;
        // A negative previousEnd means that no note has been sung yet.
        double previousEnd = -1, previousHz = 0, level = 0, roughPhase = 0;
        size_t syllable = 0;
        // The level falls to 37% after one release time and to about 0.25% after six, where the
        // note's loop stops.
        const double releaseCoef = std::exp(-1.0 / (v.release * kSampleRate));
        const double attackStep = 1.0 / (v.attack * kSampleRate);

        for (size_t ni = 0; ni < list.size(); ++ni) {
            const MelodyNote* n = list[ni];
            const double start = n->step * stepSeconds_;
            const double length = n->length * stepSeconds_;
            // A short breath between notes articulates them; the hold fills the rest of the note.
            const double gate = std::max(0.05, length - std::min(0.045, 0.25 * length));
            // The gate leaves at most 45 ms of a note of normal length open, so notes that touch
            // always count as legato, while a rest of 60 ms or more does not. A 0.5 s note is
            // gated at 0.455 s, a 0.1 s note at 0.075 s.
            const bool legato = previousEnd >= 0 && start - previousEnd < 0.06;
            const char vowelName = v.vowels[syllable % v.vowels.size()];
            // The vowel goes round by note count, but the consonant is drawn at random. With
            // "aoeiu" the sixth note sings "a" again.
            const char consonantName = v.consonants[rng.next() % v.consonants.size()];
            ++syllable;
            const Formants& target = vowel(vowelName);
            const Formants& from = legato && previous ? *previous : target;
            // After a full release the filters start afresh; after a short gap they ring on.
            if (previousEnd < 0 || start - previousEnd > v.release * 6.0) {
                for (Biquad& f : formant) f.reset();
                nasal.reset();
                tilt = 0;
                level = 0;
            }
            const Consonant c = consonant(consonantName);
            // A new filter for each note keeps the previous consonant's ringing out of this one;
            // the formant filters are retuned instead, so that they can ring on.
            consonantFilter = Biquad(c.type, c.hz, c.q);
            nasal.set(Biquad::Type::BandPass, 260 * v.formantScale, 3.0);
            const double hz = noteHz(n->pitch);
            const double glideFrom = legato ? previousHz : hz;
            // The vowel follows the consonant, except where it runs on from the previous note.
            const double voiceDelay = legato ? 0.0 : std::min(0.03, c.seconds * 0.5);
            const double wobblePhase = rng.uniform();
            const double driftRate = 0.7 + rng.uniform();

            const size_t first = framesOf(start);
            size_t last = std::min(frames, first + framesOf(gate + v.release * 6.0));
            // A note stops where the singer's next one starts, even in the middle of its release.
            // The level and filters left over then carry into that note.
            if (ni + 1 < list.size()) last = std::min(last, framesOf(list[ni + 1]->step * stepSeconds_));
            for (size_t i = 0; first + i < last; ++i) {
                const double t = double(i) / kSampleRate;
                // Retuning every 32 frames saves work, and frame 0 is included, so the filters are
                // tuned before they process the note's first sample.
                if ((i & 31) == 0) {
                    // Formants slide from the previous vowel over 50 ms on legato notes.
                    const double k = std::min(1.0, t / 0.05);
                    for (int f = 0; f < 4; ++f) {
                        // From "a" to "i" the first formant is at 510 Hz after 25 ms, halfway
                        // between 730 and 290. At a pitch of 440 Hz the next step lifts it to 506
                        // Hz if it is lower.
                        double fhz = (from.hz[f] + (target.hz[f] - from.hz[f]) * k) * v.formantScale;
                        // High notes lift the first formant above the fundamental, as singers do.
                        if (f == 0) fhz = std::max(fhz, hz * 1.15);
                        const double bw = from.bandwidth[f] + (target.bandwidth[f] - from.bandwidth[f]) * k;
                        formant[f].set(Biquad::Type::BandPass, fhz, fhz / bw);
                    }
                }
                // The pitch covers 63% of the way in one glide time: from 220 to 330 Hz with 0.035
                // s it is near 290 Hz after 35 ms. Without legato both ends are equal and it stays
                // put.
                double f0 = glideFrom + (hz - glideFrom) * (1.0 - std::exp(-t / std::max(v.glide, 0.001)));
                // Notes too short to show the vibrato stay straight. The 150 ms ramp starts at
                // zero depth, so the pitch does not jump when the vibrato sets in.
                if (t > v.vibratoDelay && length > v.vibratoDelay + 0.05) {
                    const double ramp = std::min(1.0, (t - v.vibratoDelay) / 0.15);
                    f0 *= std::pow(2.0, v.vibratoDepth * ramp *
                                            std::sin(kTau * (v.vibratoRate * t + wobblePhase)) / 12.0);
                }
                f0 *= std::pow(2.0, v.jitter * std::sin(kTau * driftRate * t + wobblePhase * 7.0) / 12.0);

                const double tv = t - voiceDelay;
                // In terms of t the level rises from voiceDelay until the gate. Before that the
                // other branch lets what is left of the last note fade under the consonant.
                if (tv >= 0 && tv < gate - voiceDelay)
                    level = std::min(1.0, level + attackStep);
                else
                    level *= releaseCoef;
                double src = source.next(f0);
                // The sub-octave is added before the low-pass and the formants, so it takes on the
                // same vowel.
                if (v.sub > 0) src += v.sub * subSource.next(f0 * 0.5);
                if (v.rough > 0) {
                    // Every other glottal pulse is weaker: a subharmonic rasp.
                    roughPhase += f0 * 0.5 / kSampleRate;
                    // The factor swings between 1 and 1 - rough, so a rough of 0.6 dips to 0.4
                    // once in every two periods.
                    src *= 1.0 - v.rough * 0.5 * (1.0 + std::sin(kTau * roughPhase));
                }
                tilt += (src - tilt) * tiltCoef;
                const double excitation = (tilt + v.breath * rng.bipolar()) * level;
                double voiced = 0;
                for (int f = 0; f < 4; ++f) voiced += formant[f].process(excitation) * target.gain[f];
                if (v.nasal > 0)
                    voiced = voiced * (1.0 - 0.4 * v.nasal) + nasal.process(excitation) * v.nasal * 1.5;

                double cons = 0;
                // The burst holds for c.seconds, then decays to about 2% by twice that time, where
                // it is cut. For "t" that is 18 ms full and gone at 36 ms. The first 2 ms fade in
                // to avoid a click.
                if (t < c.seconds * 2.0) {
                    const double shape =
                        t < c.seconds ? 1.0 : std::exp(-(t - c.seconds) / (c.seconds * 0.25));
                    cons = consonantFilter.process(rng.bipolar()) * shape * c.level * v.consonantLevel *
                           std::min(1.0, t / 0.002);
                }
                mono[first + i] += (voiced + cons * 0.45) * v.gain;
            }
            previous = &target;
            previousEnd = start + gate;
            previousHz = hz;
        }

        // Voices differ in loudness by their shape (a growl with a sub-octave is far louder than a
        // clear voice): every singer is brought to one level while it sings, then its gain applies.
        double energy = 0;
        // Only samples that are not zero count, so long rests do not make a singer seem quiet and
        // get boosted. A singer with no sound at all keeps the factor 1.
        size_t sounding = 0;
        for (double x : mono)
            if (x != 0.0) energy += x * x, ++sounding;
        const double loudness = sounding > 0 ? kSingingLevel / std::sqrt(energy / double(sounding)) : 1.0;
        // Equal-power panning: the squares of both sides add up to 2 before the loudness factor.
        // Pan 0 gives 1 on each side, pan -1 gives about 1.41 on the left and 0 on the right.
        const double angle = (v.pan + 1.0) * std::numbers::pi / 4.0;
        const double gl = std::cos(angle) * std::sqrt(2.0) * loudness,
                     gr = std::sin(angle) * std::sqrt(2.0) * loudness;
        for (size_t i = 0; i < frames; ++i) {
            out.left[i] += float(mono[i] * gl);
            out.right[i] += float(mono[i] * gr);
        }
    }
    return out;
}

}  // namespace packgen::audio
