/*
 * Synthesises drum hits sample by sample, shaping oscillators and filtered noise with exponential
 * decays and a short closing fade. The first request for a piece renders its whole set of
 * variants, which the kit keeps and then hands out in rotation. Rendering picks the generator for
 * the piece, gives it a random source built from the seed, and copies the mono result into both
 * channels. Settings act as factors inside the generators, so they must be final before the first
 * hit.
 */
#include "tools/packgen/audio/DrumKit.h"

#include <cmath>
#include <numbers>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "tools/packgen/audio/Biquad.h"
#include "tools/packgen/audio/Oscillator.h"
#include "tools/packgen/audio/Random.h"

namespace packgen::audio {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// Six square waves at inharmonic ratios: the metallic core of hats and cymbals.
struct Metal {
    Oscillator osc[6];
    double hz[6];
    explicit Metal(double base) {
        static const double kRatios[6] = {2.0, 3.0, 4.16, 5.43, 6.79, 8.21};
        for (int i = 0; i < 6; ++i) {
            osc[i] = Oscillator(Wave::Square);
            // Start phases from 0 to 0.85 keep the six waves from switching together at the onset.
            osc[i].setPhase(0.17 * i);
            hz[i] = base * kRatios[i];
        }
    }
    double next() {
        double v = 0;
        for (int i = 0; i < 6; ++i) v += osc[i].next(hz[i]);
        return v / 6.0;
    }
};

// The sine falls from 196 Hz towards 46 Hz at stock pitch; after 32 ms it is near 101 Hz. A 2.5 ms
// burst of high-passed noise adds the beater's tick.
std::vector<float> kick(const DrumKit::Settings& s, double pitch, Random& rng) {
    const double len = 0.5 * s.kickDecay;
    const size_t n = framesOf(len);
    std::vector<float> out(n);
    Biquad click(Biquad::Type::HighPass, 2500, 0.7);
    double phase = 0;
    const double drive = 1.2 * s.kickDrive;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        const double hz = (46.0 + 150.0 * std::exp(-t / 0.032)) * s.kickPitch * pitch;
        // The frequency changes with every sample, so the phase is summed step by step rather than
        // computed from `t`.
        phase += hz / kSampleRate;
        const double body = std::sin(kTau * phase) * std::exp(-t / (0.16 * s.kickDecay));
        const double tick = click.process(rng.bipolar()) * std::exp(-t / 0.0025) * 0.5;
        // Dividing by tanh(drive) maps an input of 1 back to 1, so more drive thickens the sound
        // without raising that peak.
        double v = std::tanh(drive * (body + tick)) / std::tanh(drive);
        // A short fade at the end avoids a click where the buffer stops.
        if (t > len - 0.02) v *= (len - t) / 0.02;
        out[i] = float(v);
    }
    return out;
}

// Two sines, bent upwards at the onset, form the body under a layer of noise. `snareDecay`
// stretches the noise and the buffer, while the body keeps its 45 ms time constant.
std::vector<float> snare(const DrumKit::Settings& s, double pitch, Random& rng) {
    const double len = 0.35 * s.snareDecay;
    const size_t n = framesOf(len);
    std::vector<float> out(n);
    Biquad hp(Biquad::Type::HighPass, 1200, 0.7);
    Biquad peak(Biquad::Type::Peak, 5200, 0.8, 6);
    const double f1 = 180 * s.snarePitch * pitch, f2 = 330 * s.snarePitch * pitch;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        const double bend = 1.0 + 0.4 * std::exp(-t / 0.01);
        const double body =
            (std::sin(kTau * f1 * bend * t) + 0.6 * std::sin(kTau * f2 * bend * t)) * std::exp(-t / 0.045);
        const double noise = peak.process(hp.process(rng.bipolar())) * std::exp(-t / (0.075 * s.snareDecay));
        double v = 0.55 * body + 0.75 * s.snareNoise * noise;
        if (t > len - 0.02) v *= (len - t) / 0.02;
        out[i] = float(v);
    }
    return out;
}

// One noise stream is gated by three bursts 10.5 ms apart, followed by a longer tail. Each burst
// has dropped to about 5% when the next begins, which keeps them distinct.
std::vector<float> clap(const DrumKit::Settings& s, double pitch, Random& rng) {
    const double len = 0.3 * s.snareDecay;
    const size_t n = framesOf(len);
    std::vector<float> out(n);
    Biquad bp(Biquad::Type::BandPass, 1300 * pitch, 1.2);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        double env = 0;
        for (int b = 0; b < 3; ++b) {
            const double tb = t - b * 0.0105;
            // Taking the maximum instead of the sum keeps overlapping bursts from pushing the
            // envelope above 1.
            if (tb >= 0) env = std::max(env, std::exp(-tb / 0.0035));
        }
        // The tail starts with the third burst at 0.85 and overtakes it about 0.6 ms later at
        // stock decay.
        if (t >= 0.021) env = std::max(env, 0.85 * std::exp(-(t - 0.021) / (0.085 * s.snareDecay)));
        double v = bp.process(rng.bipolar()) * env * 2.2;
        if (t > len - 0.02) v *= (len - t) / 0.02;
        out[i] = float(v);
    }
    return out;
}

// Serves the closed hat, open hat and crash. `crash` overrides `open` and takes its decay from
// `crashDecay` instead of `hatDecay`, but `hatPitch` still shifts it.
std::vector<float> hat(const DrumKit::Settings& s, double pitch, Random& rng, bool open, bool crash) {
    const double decay = (crash ? 0.55 * s.crashDecay : open ? 0.14 : 0.018) * (crash ? 1 : s.hatDecay);
    // Six time constants leave about 0.25% of the level. At stock settings a closed hat lasts
    // 0.118 s, while the open hat (0.85 s) and crash (3.31 s) are capped at 0.7 s and 2.2 s.
    const double len = std::min(crash ? 2.2 : 0.7, decay * 6 + 0.01);
    const size_t n = framesOf(len);
    std::vector<float> out(n);
    // A stock hat's fundamentals lie between 80 and 328 Hz, far below the high-pass cutoff, so
    // mainly their upper harmonics are heard.
    Metal metal((crash ? 52 : 40) * s.hatPitch * pitch);
    Biquad hp1(Biquad::Type::HighPass, crash ? 4200 : 7000, 0.7);
    // A second filter in series steepens the cut; each needs its own object because a filter
    // carries state between samples.
    Biquad hp2(Biquad::Type::HighPass, crash ? 4200 : 7000, 0.7);
    Biquad bright(Biquad::Type::Peak, 10000, 0.7, 4);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        const double raw = 0.75 * metal.next() + (crash ? 0.5 : 0.3) * rng.bipolar();
        const double attack = std::min(1.0, t / 0.0008);
        double v = bright.process(hp2.process(hp1.process(raw))) * std::exp(-t / decay) * attack * 1.6;
        if (t > len - 0.01) v *= (len - t) / 0.01;
        out[i] = float(v);
    }
    return out;
}

// The pitch starts at 1.5 times `base` and settles on it, so 150 falls from 225 Hz. The length is
// fixed, as no setting scales a tom's decay.
std::vector<float> tom(const DrumKit::Settings& s, double pitch, Random& rng, double base) {
    const double len = 0.45;
    const size_t n = framesOf(len);
    std::vector<float> out(n);
    double phase = 0;
    Biquad lp(Biquad::Type::LowPass, 3000, 0.7);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        const double hz = base * s.tomPitch * pitch * (1.0 + 0.5 * std::exp(-t / 0.05));
        phase += hz / kSampleRate;
        double v = std::sin(kTau * phase) * std::exp(-t / 0.14) +
                   lp.process(rng.bipolar()) * 0.2 * std::exp(-t / 0.01);
        if (t > len - 0.02) v *= (len - t) / 0.02;
        out[i] = float(v);
    }
    return out;
}

// Tuned by `snarePitch`, since the rim has no setting of its own. The pitch is constant, so the
// sine's phase can come straight from `t`.
std::vector<float> rim(const DrumKit::Settings& s, double pitch, Random& rng) {
    const size_t n = framesOf(0.08);
    std::vector<float> out(n);
    Biquad bp(Biquad::Type::BandPass, 1800 * pitch, 3);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        const double v = std::sin(kTau * 820 * s.snarePitch * pitch * t) * std::exp(-t / 0.008) +
                         bp.process(rng.bipolar()) * 1.5 * std::exp(-t / 0.006);
        // Full level until 70 ms, then a linear fade over the last 10 ms.
        out[i] = float(v * std::min(1.0, (0.08 - t) / 0.01));
    }
    return out;
}

}  // namespace

// The index found is cast to the enum, so the names must stay in the order of `Piece`. Matching is
// exact, including case.
DrumKit::Piece DrumKit::pieceNamed(const std::string& name) {
    static const char* kNames[kPieces] = {"kick", "snare",  "clap", "hat",  "openhat",
                                          "tom",  "lowtom", "rim",  "crash"};
    for (int i = 0; i < kPieces; ++i)
        if (name == kNames[i]) return Piece(i);
    throw platform::Error("unknown drum \"" + name + "\"");
}

// A null record gives the stock kit, and absent keys keep their factor of 1. The first unknown key
// or non-numeric value throws, so a partly read kit is never returned.
DrumKit::Settings DrumKit::Settings::from(const platform::Dynamic& record) {
    Settings s;
    if (record.is_null()) return s;
    if (!record.is_object()) throw platform::Error("a drum kit is a record of factors");
    for (const auto& [key, value] : record.items()) {
        if (!value.is_number()) throw platform::Error("drum kit field \"" + key + "\" is not a number");
        const double v = value.get<double>();
        if (key == "kickPitch")
            s.kickPitch = v;
        else if (key == "kickDecay")
            s.kickDecay = v;
        else if (key == "kickDrive")
            s.kickDrive = v;
        else if (key == "snarePitch")
            s.snarePitch = v;
        else if (key == "snareDecay")
            s.snareDecay = v;
        else if (key == "snareNoise")
            s.snareNoise = v;
        else if (key == "hatPitch")
            s.hatPitch = v;
        else if (key == "hatDecay")
            s.hatDecay = v;
        else if (key == "tomPitch")
            s.tomPitch = v;
        else if (key == "crashDecay")
            s.crashDecay = v;
        else
            throw platform::Error("unknown drum kit field \"" + key + "\"");
    }
    return s;
}

DrumKit::DrumKit(const Settings& settings, uint64_t seed) : settings_(settings), seed_(seed) {}

// The reference points into the kit's own storage, so it must not outlive the kit. Rendered
// variants are not written again, so later hits leave its samples unchanged.
const AudioBuffer& DrumKit::hit(Piece piece) {
    Rendered& r = pieces_[size_t(piece)];
    if (!r.ready) {
        for (int v = 0; v < kVariants; ++v) {
            // Each variant is a hair off in pitch as well as in noise.
            const double detune = 1.0 + 0.006 * (v - 1.5);
            // The detune runs 0.991, 0.997, 1.003, 1.009, centred on stock pitch. Pieces are 7
            // apart in the seed and variants number 4, so no two renders in a kit share a seed.
            r.variants[v] = render(piece, settings_, detune, seed_ * 31 + uint64_t(piece) * 7 + uint64_t(v));
        }
        // Set after the loop, so a render that throws is tried again on the next hit.
        r.ready = true;
    }
    const AudioBuffer& out = r.variants[r.next];
    r.next = (r.next + 1) % kVariants;
    return out;
}

AudioBuffer DrumKit::render(Piece piece, const Settings& s, double pitch, uint64_t seed) {
    Random rng(seed);
    std::vector<float> mono;
    switch (piece) {
        case Piece::Kick: mono = kick(s, pitch, rng); break;
        case Piece::Snare: mono = snare(s, pitch, rng); break;
        case Piece::Clap: mono = clap(s, pitch, rng); break;
        case Piece::ClosedHat: mono = hat(s, pitch, rng, false, false); break;
        case Piece::OpenHat: mono = hat(s, pitch, rng, true, false); break;
        case Piece::Tom: mono = tom(s, pitch, rng, 150); break;
        case Piece::LowTom: mono = tom(s, pitch, rng, 95); break;
        case Piece::Rim: mono = rim(s, pitch, rng); break;
        case Piece::Crash: mono = hat(s, pitch, rng, true, true); break;
    }
    AudioBuffer out(mono.size());
    // Copy first, move second: the move empties `mono`.
    out.left = mono;
    out.right = std::move(mono);
    return out;
}

}  // namespace packgen::audio
