#include "tools/packgen/audio/JointMaster.h"

#include <algorithm>

#include "platform/media/PcmBuffer.h"
#include "tools/packgen/audio/Limiter.h"
#include "tools/packgen/audio/Loudness.h"

namespace packgen::audio {

AudioBuffer JointMaster::sum(const AudioBuffer& a, const AudioBuffer& b) {
    AudioBuffer out(std::max(a.frames(), b.frames()));
    out.mix(a);
    out.mix(b);
    return out;
}

AudioBuffer JointMaster::fromPcm(const platform::PcmBuffer& pcm) {
    const size_t n = size_t(pcm.frames());
    AudioBuffer out(n);
    const size_t step = pcm.channels >= 2 ? 2 : 1;
    for (size_t i = 0; i < n; ++i) {
        out.left[i] = float(pcm.samples[i * step]) / 32768.0f;
        out.right[i] = float(pcm.samples[i * step + step - 1]) / 32768.0f;
    }
    return out;
}

JointMaster::Levels JointMaster::levels(const AudioBuffer& sum) {
    return {loudness::toDb(loudness::truePeak(sum)), loudness::integrated(sum)};
}

JointMaster::Report JointMaster::process(AudioBuffer& inst, AudioBuffer& voices) const {
    Report report;
    AudioBuffer both = sum(inst, voices);
    report.before = levels(both);
    {
        // What the game's mixer made of it: the sum clamped to full scale.
        AudioBuffer heard = both;
        for (float& v : heard.left) v = std::clamp(v, -1.0f, 1.0f);
        for (float& v : heard.right) v = std::clamp(v, -1.0f, 1.0f);
        report.before.loudness = loudness::integrated(heard);
    }
    const double ceiling = loudness::fromDb(ceilingDb);
    Limiter limiter;
    limiter.lookaheadSeconds = lookaheadSeconds;
    limiter.releaseSeconds = releaseSeconds;

    // Limiting the peaks takes some loudness with it; a gain in front (up to the most the
    // material stands) makes most of it up, so the pair is heard about as loud as before.
    const AudioBuffer rawInst = inst, rawVoices = voices;
    double makeupDb = 0;
    for (int round = 0;; ++round) {
        inst = rawInst;
        voices = rawVoices;
        const float makeup = float(loudness::fromDb(makeupDb));
        inst.scale(makeup);
        voices.scale(makeup);
        both = sum(inst, voices);
        std::vector<float> need = loudness::truePeakPerFrame(both);
        for (float& p : need) p = p > ceiling ? float(ceiling / p) : 1.0f;
        const std::vector<float> gain = limiter.envelope(need);
        for (AudioBuffer* track : {&inst, &voices, &both})
            for (size_t i = 0; i < track->frames() && i < gain.size(); ++i) {
                track->left[i] *= gain[i];
                track->right[i] *= gain[i];
            }
        // The gain moves slowly next to the signal, so the limited sum can overshoot the
        // need by a hair between samples: a static trim puts it under the ceiling.
        if (const double peak = loudness::truePeak(both); peak > ceiling) {
            const float trim = float(ceiling / peak);
            inst.scale(trim);
            voices.scale(trim);
            both.scale(trim);
        }
        const double lost = report.before.loudness - loudness::integrated(both);
        if (lost <= kLoudnessKeptDb - 0.25 || makeupDb >= kMostMakeupDb || round == 3) break;
        makeupDb = std::min(kMostMakeupDb, makeupDb + lost * 1.5);
    }
    report.makeupDb = makeupDb;
    report.after = levels(both);
    return report;
}

}  // namespace packgen::audio
