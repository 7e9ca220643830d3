/*
 * Turns a preset record into the settings of a synth voice and renders single notes from them into
 * a stereo buffer. The constructor walks the record once on top of the header's defaults, so a
 * field left out keeps its default. play() is const and holds its running state in locals: for
 * each unison voice it builds fresh oscillators and a filter, then takes every frame through
 * pitch, source, filter, drive and level. Samples are added to what the buffer already holds, so
 * notes and voices can overlap.
 */
#include "tools/packgen/audio/Instrument.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "tools/packgen/audio/Pitch.h"
#include "tools/packgen/audio/Random.h"
#include "tools/packgen/audio/StateVariableFilter.h"

namespace packgen::audio {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// The key serves the message only; callers reading nested records pass a dotted one such as
// "amp.attack", so the error points at the exact field.
double number(const platform::Dynamic& v, const std::string& key) {
    if (!v.is_number()) throw platform::Error("instrument field \"" + key + "\" is not a number");
    return v.get<double>();
}

// Takes the current envelope by value and returns it with the named fields replaced, so a record
// holding just "release" leaves attack, decay and sustain as they were. The floors on attack and
// release keep play() from dividing by zero when it derives its per-frame factors; decay needs
// none, as play() tests it first.
Envelope envelope(const platform::Dynamic& v, const std::string& key, Envelope e) {
    if (!v.is_object()) throw platform::Error("instrument field \"" + key + "\" is not an envelope record");
    for (const auto& [k, x] : v.items()) {
        const double d = number(x, key + "." + k);
        if (k == "attack")
            e.attack = std::max(d, 0.0005);
        else if (k == "decay")
            e.decay = d;
        else if (k == "sustain")
            e.sustain = std::clamp(d, 0.0, 1.0);
        else if (k == "release")
            e.release = std::max(d, 0.001);
        else
            throw platform::Error("unknown envelope field \"" + key + "." + k + "\"");
    }
    return e;
}

}  // namespace

Instrument::Instrument(const platform::Dynamic& preset) {
    if (!preset.is_object()) throw platform::Error("an instrument preset is a record");
    for (const auto& [key, v] : preset.items()) {
        if (key == "osc") {
            if (!v.is_array() || v.empty() || v.size() > 2 || !v[0].is_string())
                throw platform::Error("instrument field \"osc\" is a list of one or two wave names");
            wave1_ = waveNamed(v[0].get<std::string>());
            wave2_ = v.size() > 1 ? waveNamed(v[1].get<std::string>()) : wave1_;
            // With two waves named and the mix still 0 the second would be silent, so both start
            // out equal. A nonzero mix read earlier is kept, and one read later overwrites this.
            if (v.size() > 1 && mix2_ == 0) mix2_ = 0.5;
        } else if (key == "mix")
            mix2_ = std::clamp(number(v, key), 0.0, 1.0);
        else if (key == "detune")
            detuneCents_ = number(v, key);
        else if (key == "octave2")
            octave2_ = number(v, key);
        else if (key == "width")
            width_ = number(v, key);
        else if (key == "sub")
            sub_ = number(v, key);
        else if (key == "noise")
            noise_ = number(v, key);
        else if (key == "unison")
            unison_ = std::clamp(int(number(v, key)), 1, 7);
        else if (key == "spread")
            spread_ = std::clamp(number(v, key), 0.0, 1.0);
        else if (key == "unisonDetune")
            unisonDetune_ = number(v, key);
        else if (key == "fm") {
            if (!v.is_object()) throw platform::Error("instrument field \"fm\" is a record");
            // The record's presence alone switches the voice to FM, even when it is empty; play()
            // then doesn't read the two oscillators, while sub, noise and filter still apply.
            fm_ = true;
            for (const auto& [k, x] : v.items()) {
                if (k == "ratio")
                    fmRatio_ = number(x, "fm.ratio");
                else if (k == "index")
                    fmIndex_ = number(x, "fm.index");
                else if (k == "decay")
                    fmDecay_ = std::max(number(x, "fm.decay"), 0.001);
                else
                    throw platform::Error("unknown instrument field \"fm." + k + "\"");
            }
        } else if (key == "filter") {
            if (!v.is_string()) throw platform::Error("instrument field \"filter\" is a text");
            const std::string f = v.get<std::string>();
            if (f == "none")
                filter_ = FilterKind::None;
            else if (f == "lp")
                filter_ = FilterKind::LowPass;
            else if (f == "bp")
                filter_ = FilterKind::BandPass;
            else if (f == "hp")
                filter_ = FilterKind::HighPass;
            else
                throw platform::Error("unknown filter \"" + f + "\"");
        } else if (key == "cutoff")
            cutoff_ = number(v, key);
        else if (key == "resonance")
            resonance_ = number(v, key);
        else if (key == "envAmount")
            envAmount_ = number(v, key);
        else if (key == "keyTrack")
            keyTrack_ = number(v, key);
        else if (key == "filterEnv")
            filterEnv_ = envelope(v, key, filterEnv_);
        else if (key == "amp")
            amp_ = envelope(v, key, amp_);
        else if (key == "vibrato") {
            if (!v.is_array() || v.size() != 3)
                throw platform::Error("instrument field \"vibrato\" is [rate, depth, delay]");
            vibratoRate_ = number(v[0], key), vibratoDepth_ = number(v[1], key),
            vibratoDelay_ = number(v[2], key);
        } else if (key == "drive")
            drive_ = number(v, key);
        else if (key == "glide")
            glideDown_ = number(v, key);
        else if (key == "glideTime")
            glideTime_ = std::max(number(v, key), 0.001);
        else if (key == "gain")
            gain_ = number(v, key);
        else if (key == "pan")
            pan_ = std::clamp(number(v, key), -1.0, 1.0);
        else if (key == "reverb")
            reverb_ = number(v, key);
        else if (key == "delay")
            delay_ = number(v, key);
        else if (key == "preset")
            continue;  // the name a part chose its preset by
        else
            throw platform::Error("unknown instrument field \"" + key + "\"");
    }
}

void Instrument::play(AudioBuffer& out, double start, double gate, double note, double velocity,
                      uint64_t seed) const {
    const size_t first = framesOf(start);
    if (first >= out.frames()) return;
    // Clips the note at the end of the buffer, so every write at first + i stays in range. The
    // return above must come first, or the unsigned subtraction could wrap.
    const size_t n = std::min(out.frames() - first, framesOf(gate + tail()));
    // One generator serves the start phases and the noise of all unison voices in turn, so adding
    // or reordering a draw shifts every later one and changes the rendered sound.
    Random rng(seed);
    const double baseHz = noteHz(note);
    // Key tracking is measured from note 60: with keyTrack_ at 1, note 72 doubles the cutoff, and
    // at 0 the cutoff ignores the note.
    const double cutoffBase = cutoff_ * std::pow(2.0, keyTrack_ * (note - 60.0) / 12.0);
    // What the tanh shaper below yields for an input of 1; dividing by it maps full scale back to
    // full scale, whatever the drive.
    const double drive = drive_ > 0 ? std::tanh(1.0 + drive_) : 1.0;

    for (int u = 0; u < unison_; ++u) {
        // Unison voices fan out in pitch and across the stereo field around the pan position.
        const double offset = unison_ == 1 ? 0.0 : (double(u) / (unison_ - 1)) * 2.0 - 1.0;
        // Detune is in cents and reaches its full value at the outermost voices: three voices at
        // the default 8 play at -8, 0 and +8 cents.
        const double ratio = std::pow(2.0, offset * unisonDetune_ / 1200.0);
        const double pan = std::clamp(pan_ + offset * spread_, -1.0, 1.0);
        const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
        // Equal-power panning, scaled so that the centre has gain 1 on both sides (cos 45° times
        // the root of 2) and a hard pan gives 1.41 and 0. Dividing by the root of the voice count
        // keeps the summed power roughly level as voices are added.
        const double gl = std::cos(angle) * std::sqrt(2.0) / std::sqrt(double(unison_));
        const double gr = std::sin(angle) * std::sqrt(2.0) / std::sqrt(double(unison_));

        // The offset of 100 keeps the seeds of the two oscillators apart, since u stays below 7.
        Oscillator o1(wave1_, seed + u), o2(wave2_, seed + 100 + u), subOsc(Wave::Sine);
        o1.setPulseWidth(width_);
        o2.setPulseWidth(width_);
        o1.setPhase(rng.uniform());
        o2.setPhase(rng.uniform());
        // None also lands on LowPass here, which has no effect because the frame loop skips the
        // filter for it.
        const StateVariableFilter::Mode mode =
            filter_ == FilterKind::HighPass   ? StateVariableFilter::Mode::HighPass
            : filter_ == FilterKind::BandPass ? StateVariableFilter::Mode::BandPass
                                              : StateVariableFilter::Mode::LowPass;
        StateVariableFilter svf(mode);
        double carrier = 0, modulator = 0;
        const double hz2ratio = std::pow(2.0, octave2_ + detuneCents_ / 1200.0);
        // The envelopes advance by a factor a frame instead of evaluating exponentials.
        double level = 0.0, fmIndex = fmIndex_;
        // The attack is a straight ramp that reaches 1 after attack seconds; decay and release are
        // exponential, with their times as time constants, the time to cover all but 1/e of the
        // way.
        const double attackStep = 1.0 / (amp_.attack * kSampleRate);
        // A decay of 0 gives the factor 0, so the level drops to the sustain on the frame after
        // the attack peaks.
        const double decayCoef = amp_.decay > 0 ? std::exp(-1.0 / (amp_.decay * kSampleRate)) : 0.0;
        const double releaseCoef = std::exp(-1.0 / (amp_.release * kSampleRate));
        const double fmCoef = std::exp(-1.0 / (fmDecay_ * kSampleRate));
        const size_t gateFrames = framesOf(gate);
        bool attacking = true;
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / kSampleRate;
            if (i < gateFrames) {
                if (attacking) {
                    level += attackStep;
                    if (level >= 1.0) level = 1.0, attacking = false;
                } else {
                    level = amp_.sustain + (level - amp_.sustain) * decayCoef;
                }
            } else {
                // Release starts from whatever level was reached, so a gate that closes during the
                // attack causes no jump.
                level *= releaseCoef;
                // Ends this unison voice only. From a level of 0.8 with a release of 0.08 s it
                // comes after about 0.53 s (ln 800 is 6.7 time constants), unless n runs out
                // first.
                if (level < 1e-3) break;  // -60 dB: lost under the mix
            }
            double hz = baseHz * ratio;
            // Starts glideDown_ semitones off the note and closes in on it: 12 begins an octave
            // above and is still about 4.4 semitones up after glideTime_ seconds.
            if (glideDown_ != 0) hz *= std::exp2(glideDown_ * std::exp(-t / glideTime_) / 12.0);
            if (vibratoDepth_ > 0 && t > vibratoDelay_) {
                // Fades the vibrato in over 0.2 s. The sine runs from the start of the note, so it
                // can be anywhere in its cycle when the delay ends, and the ramp from 0 avoids a
                // pitch jump.
                const double ramp = std::min(1.0, (t - vibratoDelay_) / 0.2);
                hz *= std::exp2(vibratoDepth_ * ramp * std::sin(kTau * vibratoRate_ * t) / 12.0);
            }
            double v;
            if (fm_) {
                modulator += hz * fmRatio_ / kSampleRate;
                carrier += hz / kSampleRate;
                // Phases count in cycles. One subtraction is enough to wrap them as long as a step
                // stays under one cycle per frame.
                if (modulator >= 1.0) modulator -= 1.0;
                if (carrier >= 1.0) carrier -= 1.0;
                // The modulator shifts the carrier's phase by up to fmIndex radians; as the index
                // decays, the tone falls back towards a plain sine.
                v = std::sin(kTau * carrier + fmIndex * std::sin(kTau * modulator));
                fmIndex *= fmCoef;
            } else {
                v = o1.next(hz) * (1.0 - mix2_) + (mix2_ > 0 ? o2.next(hz * hz2ratio) * mix2_ : 0.0);
            }
            if (sub_ > 0) v += sub_ * subOsc.next(hz * 0.5);
            if (noise_ > 0) v += noise_ * rng.bipolar();
            if (filter_ != FilterKind::None) {
                // The cutoff is refreshed every 16 frames to save the pow and the filter setup.
                // Frame 0 is included, so the filter is set before it processes its first sample.
                if ((i & 15) == 0) {
                    const double env = filterEnv_.at(t, gate);
                    // The envelope moves the cutoff in octaves: an amount of 2 with the envelope
                    // at 0.5 doubles it.
                    svf.set(cutoffBase * std::pow(2.0, envAmount_ * env), resonance_);
                }
                v = svf.process(v);
            }
            if (drive_ > 0) v = std::tanh(v * (1.0 + drive_)) / drive;
            v *= level * velocity * gain_;
            out.left[first + i] += float(v * gl);
            out.right[first + i] += float(v * gr);
        }
    }
}

}  // namespace packgen::audio
