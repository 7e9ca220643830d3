/*
 * Turns a sound recipe into audio. The constructor checks the structure and then renders once, so
 * render() can index the layers and waves without checking again. Rendering expands each layer
 * into timed events, adds each event to one shared buffer as a drum hit or a synthesized tone, and
 * then applies reverb, delay, end fade and limiter to the sum. One random generator runs through
 * all layers in order, so the result depends on the recipe and the seed.
 */
#include "tools/packgen/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "tools/packgen/audio/Biquad.h"
#include "tools/packgen/audio/Delay.h"
#include "tools/packgen/audio/DrumKit.h"
#include "tools/packgen/audio/Limiter.h"
#include "tools/packgen/audio/Oscillator.h"
#include "tools/packgen/audio/Pitch.h"
#include "tools/packgen/audio/Random.h"
#include "tools/packgen/audio/Reverb.h"

namespace packgen::audio {

namespace {

using platform::Dynamic;
using platform::Error;

constexpr double kTau = 2.0 * std::numbers::pi;

// The constructor refuses layer keys that are not listed here, so a new key read by the renderer
// must be added as well.
const std::set<std::string> kLayerKeys = {
    "wave",    "at",      "freq",    "note",  "to",    "glide", "notes", "step",  "attack", "hold",
    "decay",   "sustain", "release", "lp",    "hp",    "bp",    "lpTo",  "hpTo",  "bpTo",   "q",
    "vibrato", "tremolo", "fm",      "width", "drive", "gain",  "pan",   "repeat"};
const std::set<std::string> kRecipeKeys = {"length", "peak", "reverb", "room", "delay", "layers"};

// Reads typed values and puts `where` in front of every error. It holds a reference, so the string
// must outlive it; callers pass a named variable.
struct Ctx {
    const std::string& where;
    // A missing key gives the fallback, but a key of the wrong type is an error and does not fall
    // back.
    double num(const Dynamic& r, const char* key, double fallback) const {
        if (!r.contains(key)) return fallback;
        if (!r[key].is_number()) throw Error(where + ": \"" + key + "\" is not a number");
        return r[key].get<double>();
    }
    // A pitch given as Hz or as a note name.
    double pitch(const Dynamic& v, const char* key) const {
        if (v.is_number()) return v.get<double>();
        if (v.is_string()) {
            try {
                return noteHz(noteNumber(v.get<std::string>()));
            } catch (const Error& e) {
                throw Error(where + ": \"" + key + "\": " + e.what());
            }
        }
        throw Error(where + ": \"" + key + "\" is a frequency or a note name");
    }
    std::pair<double, double> pair(const Dynamic& r, const char* key) const {
        // A missing pair means depth 0, which the renderer takes as the effect being off.
        if (!r.contains(key)) return {0, 0};
        const Dynamic& v = r[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            throw Error(where + ": \"" + key + "\" is [rate, depth]");
        return {v[0].get<double>(), v[1].get<double>()};
    }
};

// One sounding event of a layer: a start, a duration of its hold, a start and end pitch.
struct Event {
    double at, hold, hz, toHz, gain;
};

// Adds one event to `out`. It takes one value from `rng` per call, whatever the wave, so adding an
// event or a layer changes the seeds of those after it.
void renderTone(const Dynamic& layer, const Ctx& c, const Event& e, Wave wave, AudioBuffer& out,
                Random& rng) {
    // The lower limit keeps the ramp from dividing by zero and from starting with a hard step.
    const double attack = std::max(0.0005, c.num(layer, "attack", 0.002));
    const double decay = c.num(layer, "decay", 0.1);
    const double sustain = c.num(layer, "sustain", 0.0);
    const double release = std::max(0.002, c.num(layer, "release", 0.03));
    const double glide = c.num(layer, "glide", e.hold + decay);
    const auto [vibRate, vibDepth] = c.pair(layer, "vibrato");
    const auto [tremRate, tremDepth] = c.pair(layer, "tremolo");
    const double drive = c.num(layer, "drive", 0.0);
    const double pan = std::clamp(c.num(layer, "pan", 0.0), -1.0, 1.0);
    // Equal-power panning: the angle runs from 0 to a quarter turn. The factor sqrt(2) makes the
    // centre unity, as cos(45°) * 1.414 = 1, while hard left gives 1.414 and 0.
    const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
    const double gl = std::cos(angle) * std::sqrt(2.0), gr = std::sin(angle) * std::sqrt(2.0);
    const double q = c.num(layer, "q", 0.707);

    // Filters, each optionally sweeping from its start to its end corner over the sound.
    struct Sweep {
        Biquad filter;
        Biquad::Type type;
        double from = 0, to = 0;
    };
    std::vector<Sweep> filters;
    // The filters run in series in this order, whatever the order of the keys in the recipe.
    for (const auto& [key, type] :
         {std::pair{"lp", Biquad::Type::LowPass}, std::pair{"hp", Biquad::Type::HighPass},
          std::pair{"bp", Biquad::Type::BandPass}}) {
        if (!layer.contains(key)) continue;
        Sweep s;
        s.type = type;
        s.from = c.num(layer, key, 1000);
        // Without an end corner the sweep goes from a value to itself, so the filter stands still.
        s.to = c.num(layer, (std::string(key) + "To").c_str(), s.from);
        s.filter.set(type, s.from, q);
        filters.push_back(s);
    }

    bool fm = layer.contains("fm");
    double fmRatio = 1, fmIndex = 0, fmDecay = 1;
    if (fm) {
        const Dynamic& f = layer["fm"];
        if (!f.is_object()) throw Error(c.where + ": \"fm\" is a record");
        fmRatio = c.num(f, "ratio", 1), fmIndex = c.num(f, "index", 1),
        fmDecay = std::max(0.001, c.num(f, "decay", 1));
    }

    Oscillator osc(wave, rng.next());
    osc.setPulseWidth(c.num(layer, "width", 0.5));
    osc.setPhase(0);
    const double decayT = std::max(decay, 1e-3);
    // The fall never starts before the attack has finished, even when the hold is shorter.
    const double top = std::max(attack, e.hold);
    // Seven time constants bring the tail down to exp(-7), about 0.001 of its level, before it
    // stops. With the default envelope and no hold this is 0.002 + 0.1 * 7 = 0.702 s.
    const double total = top + (sustain > 0 ? release : decayT) * 7.0;
    const size_t first = framesOf(e.at);
    const size_t n = framesOf(total);
    double carrier = 0, modulator = 0;
    // Stops at the end of the buffer, so a tail longer than the recipe's length is cut and an
    // event starting past the end adds nothing.
    for (size_t i = 0; i < n && first + i < out.frames(); ++i) {
        const double t = double(i) / kSampleRate;
        // Exponential sweep from the start pitch to the end pitch.
        const double k = glide > 0 ? std::min(1.0, t / glide) : 1.0;
        // Equal times give equal musical intervals: from 440 to 880 Hz, half the glide is at 622
        // Hz, not 660. The start pitch must be above zero, as it divides.
        double hz = e.hz * std::pow(e.toHz / e.hz, k);
        // The depth is in semitones, so 1 swings the pitch a semitone up and down.
        if (vibDepth != 0) hz *= std::pow(2.0, vibDepth * std::sin(kTau * vibRate * t) / 12.0);
        double env;
        if (t < attack) {
            env = t / attack;
        } else if (sustain <= 0) {
            // Without a sustain level the sound stays at full level until `top` and then falls
            // with the decay time; "release" plays no part.
            env = t < top ? 1.0 : std::exp(-(t - top) / decayT);
        } else {
            // Starts at 1 when the attack ends and falls towards the sustain level. Time is held
            // at `top`, so the release carries on from the level actually reached, without a jump.
            const double held = sustain + (1 - sustain) * std::exp(-(std::min(t, top) - attack) / decayT);
            env = t < top ? held : held * std::exp(-(t - top) / release);
        }
        // Tremolo only lowers the level: a depth of 0.4 moves it between 0.6 and 1.
        if (tremDepth != 0) env *= 1.0 - tremDepth * 0.5 * (1.0 + std::sin(kTau * tremRate * t));
        double v;
        if (fm) {
            // The phases are accumulated rather than computed as hz * t, which would make them
            // jump whenever glide or vibrato changes the pitch.
            carrier += hz / kSampleRate;
            modulator += hz * fmRatio / kSampleRate;
            // The modulation fades with its own decay, so the tone starts bright and ends near a
            // plain sine. The layer's wave is not heard in this branch, though its name must still
            // be valid.
            v = std::sin(kTau * carrier + fmIndex * std::exp(-t / fmDecay) * std::sin(kTau * modulator));
        } else {
            v = osc.next(hz);
        }
        // Corners are updated every 16 samples, which spares a power and a coefficient update on
        // the others. The sweep is exponential, like the pitch, but spans the whole sound
        // including its tail.
        if (!filters.empty() && (i & 15) == 0) {
            const double p = std::min(1.0, t / std::max(total, 1e-3));
            for (Sweep& s : filters) s.filter.set(s.type, s.from * std::pow(s.to / s.from, p), q);
        }
        for (Sweep& s : filters) v = s.filter.process(v);
        // Dividing by tanh(1 + drive) maps a full-scale input of 1 back to 1. The envelope comes
        // afterwards, so the amount of distortion does not change as the sound fades.
        if (drive > 0) v = std::tanh(v * (1 + drive)) / std::tanh(1 + drive);
        v *= env * e.gain;
        out.left[first + i] += float(v * gl);
        out.right[first + i] += float(v * gr);
    }
}

}  // namespace

SoundRecipe::SoundRecipe(const Dynamic& recipe, const std::string& name) : recipe_(recipe), name_(name) {
    if (!recipe.is_object()) throw Error(name + ": a sound recipe is a record");
    for (const auto& [key, v] : recipe.items())
        if (!kRecipeKeys.count(key)) throw Error(name + ": unknown recipe key \"" + key + "\"");
    const Ctx c{name};
    // Must be set before the trial render below, which sizes its buffer from it.
    length_ = c.num(recipe, "length", 0.5);
    if (length_ <= 0 || length_ > 30)
        throw Error(name + ": \"length\" must be above 0 and at most 30 seconds");
    if (!recipe.contains("layers") || !recipe["layers"].is_array() || recipe["layers"].empty())
        throw Error(name + ": \"layers\" is a list of layers");
    for (size_t i = 0; i < recipe["layers"].size(); ++i) {
        const Dynamic& layer = recipe["layers"][i];
        const std::string where = name + ": layer " + std::to_string(i + 1);
        if (!layer.is_object()) throw Error(where + " is not a record");
        for (const auto& [key, v] : layer.items())
            if (!kLayerKeys.count(key)) throw Error(where + ": unknown layer key \"" + key + "\"");
        if (!layer.contains("wave") || !layer["wave"].is_string()) throw Error(where + ": no \"wave\"");
    }
    // A trial render reports bad values (unknown waves, notes, drums) when the recipe is read.
    render(1);
}

AudioBuffer SoundRecipe::render(uint64_t seed) const {
    AudioBuffer out(framesOf(length_));
    // Shared by all layers, with one draw per event, so the order of layers and events is part of
    // the result.
    Random rng(seed);
    for (size_t li = 0; li < recipe_["layers"].size(); ++li) {
        const Dynamic& layer = recipe_["layers"][li];
        const std::string where = name_ + ": layer " + std::to_string(li + 1);
        const Ctx c{where};
        const std::string waveName = layer["wave"].get<std::string>();
        const double at = c.num(layer, "at", 0.0);
        const double gain = c.num(layer, "gain", 1.0);
        const double hold = c.num(layer, "hold", 0.0);

        std::vector<Event> events;
        double hz = 440;
        if (layer.contains("freq")) hz = c.pitch(layer["freq"], "freq");
        // Read after "freq", so "note" wins when a layer has both.
        if (layer.contains("note")) hz = c.pitch(layer["note"], "note");
        const double toHz = layer.contains("to") ? c.pitch(layer["to"], "to") : hz;
        if (layer.contains("notes")) {
            // A sequence: "C5/2 r/1 E5/1", in units of "step" seconds.
            if (!layer["notes"].is_string()) throw Error(where + ": \"notes\" is a text");
            const double step = c.num(layer, "step", 0.1);
            std::string seq = layer["notes"].get<std::string>();
            double t = at;
            size_t pos = 0;
            while (pos < seq.size()) {
                while (pos < seq.size() && seq[pos] == ' ') ++pos;
                if (pos >= seq.size()) break;
                size_t end = seq.find(' ', pos);
                if (end == std::string::npos) end = seq.size();
                const std::string token = seq.substr(pos, end - pos);
                pos = end;
                const size_t slash = token.find('/');
                // A token without a slash lasts one unit.
                double units = 1;
                if (slash != std::string::npos) {
                    try {
                        units = std::stod(token.substr(slash + 1));
                    } catch (const std::exception&) {
                        throw Error(where + ": bad length in \"" + token + "\"");
                    }
                }
                const std::string head = token.substr(0, slash);
                if (head != "r") {
                    const double f = c.pitch(Dynamic(head), "notes");
                    // Holds the note for 90% of its slot, or for "hold" if that is longer, leaving
                    // a small gap before the next: "C5/2" with a step of 0.1 takes 0.2 s and is
                    // held for 0.18 s.
                    events.push_back({t, std::max(hold, units * step * 0.9), f, f, gain});
                }
                // Rests advance the time too; they only skip the event.
                t += units * step;
            }
        } else {
            events.push_back({at, hold, hz, toHz, gain});
        }

        // Repeats: copies later in time, each quieter or shifted in pitch.
        if (layer.contains("repeat")) {
            const Dynamic& r = layer["repeat"];
            if (!r.is_object()) throw Error(where + ": \"repeat\" is a record");
            // The count includes the original, so 1 adds nothing and 4 adds three copies.
            const int count = std::clamp(int(c.num(r, "count", 1)), 1, 256);
            const double every = c.num(r, "every", 0.1);
            const double gainStep = c.num(r, "gain", 1.0);
            const double pitchStep = c.num(r, "pitch", 0.0);
            // The loop appends to `events`, so it must walk a copy: appending could invalidate its
            // iterators, and copies would be copied again.
            const std::vector<Event> base = events;
            for (int k = 1; k < count; ++k)
                for (Event e : base) {
                    e.at += k * every;
                    // Computed from the original each time: a gain of 0.5 gives copies at 0.5,
                    // 0.25 and 0.125. The pitch step is in semitones, so 12 doubles the frequency
                    // with each copy.
                    e.gain *= std::pow(gainStep, k);
                    const double ratio = std::pow(2.0, pitchStep * k / 12.0);
                    e.hz *= ratio, e.toHz *= ratio;
                    events.push_back(e);
                }
        }

        bool drum = true;
        DrumKit::Piece piece = DrumKit::Piece::Kick;
        // Drum names are tried first, and an Error here only means that the name must be a wave.
        // The initial piece is not used in that case.
        try {
            piece = DrumKit::pieceNamed(waveName);
        } catch (const Error&) {
            drum = false;
        }
        if (drum) {
            const double pan = std::clamp(c.num(layer, "pan", 0.0), -1.0, 1.0);
            const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
            const double base = layer.contains("freq") || layer.contains("note") ? hz / 440.0 : 1.0;
            for (const Event& e : events) {
                // The factor works out as e.hz / 440: without a pitch it is 1 * 440 / 440 = 1, and
                // with "freq" 220 it is 0.5 * 220 / 220 = 0.5. Of the layer's shaping only pitch,
                // pan and gain reach a drum; the envelope and filter keys are not used.
                AudioBuffer h = DrumKit::render(piece, DrumKit::Settings{}, base * e.hz / hz, rng.next());
                for (size_t i = 0; i < h.frames(); ++i) {
                    h.left[i] *= float(std::cos(angle) * std::sqrt(2.0));
                    h.right[i] *= float(std::sin(angle) * std::sqrt(2.0));
                }
                out.mix(h, framesOf(e.at), float(e.gain));
            }
            continue;
        }
        Wave wave;
        try {
            wave = waveNamed(waveName);
        } catch (const Error& e) {
            throw Error(where + ": " + e.what());
        }
        for (const Event& e : events) renderTone(layer, c, e, wave, out, rng);
    }

    const Ctx c{name_};
    const double reverb = c.num(recipe_, "reverb", 0.0);
    if (reverb > 0) {
        // process() adds to its output, so the dry sound stays in `out` and the tail comes on top.
        AudioBuffer dry = out;
        Reverb::Settings rs;
        rs.size = c.num(recipe_, "room", 0.6);
        Reverb(rs).process(dry, out, float(reverb));
    }
    if (recipe_.contains("delay")) {
        const Dynamic& d = recipe_["delay"];
        Delay::Settings ds;
        ds.seconds = c.num(d, "seconds", 0.2);
        ds.feedback = c.num(d, "feedback", 0.35);
        // Taken after the reverb, so the echoes repeat the room as well as the dry sound.
        AudioBuffer dry = out;
        Delay(ds).process(dry, out, float(c.num(d, "mix", 0.4)));
    }
    // A short fade at the very end, so a tail cut by the length does not click.
    const size_t fade = std::min(out.frames(), framesOf(0.008));
    // Counts back from the last frame, which is multiplied by 0. A sound shorter than 8 ms is
    // faded over its whole length.
    for (size_t i = 0; i < fade; ++i) {
        const float g = float(i) / float(fade);
        out.left[out.frames() - 1 - i] *= g;
        out.right[out.frames() - 1 - i] *= g;
    }
    Limiter limiter;
    // The limiter runs last, so it works on the sum of all layers, reverb and echoes; "peak" sets
    // its ceiling in dB.
    limiter.ceilingDb = c.num(recipe_, "peak", -3.0);
    limiter.thresholdDb = 2.0;
    limiter.process(out);
    return out;
}

}  // namespace packgen::audio
