// Listening checks on the rendered songs, measured on what the game decodes: the instrumental
// carries a beat on the chart's tempo, and the vocals sound exactly where the chart has notes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "TestPaths.h"
#include "packgen/audio/Listening.h"
#include "platform/core/Dynamic.h"
#include "platform/media/VorbisDecoder.h"
#include "tools/packgen/audio/OggEncoder.h"
#include "tools/packgen/audio/PackSong.h"

using namespace packgen::audio;
using listening::db;
using listening::rms;

namespace {

platform::Dynamic readJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return platform::Dynamic::parse(s.str());
}

// A rendered song as the game hears it: both tracks encoded and decoded again, as mono floats.
struct Heard {
    std::unique_ptr<PackSong> song;
    std::vector<float> inst, voices;
    int64_t instFrames = 0, voicesFrames = 0;
    float instPeak = 0, voicesPeak = 0;
    platform::Dynamic chart;
};

std::vector<float> decodeMono(const AudioBuffer& audio, float quality, int64_t& frames, float& peak) {
    OggEncoder encoder;
    encoder.quality = quality;
    const std::vector<uint8_t> bytes = encoder.encode(audio);
    const auto pcm = platform::VorbisDecoder::decode(bytes.data(), bytes.size(), "test");
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->sampleRate, kSampleRate);
    frames = pcm->frames();
    std::vector<float> mono(static_cast<size_t>(frames));
    peak = 0;
    for (int64_t i = 0; i < frames; ++i) {
        const float l = pcm->samples[size_t(2 * i)] / 32768.0f,
                    r = pcm->samples[size_t(2 * i + 1)] / 32768.0f;
        mono[size_t(i)] = 0.5f * (l + r);
        peak = std::max({peak, std::abs(l), std::abs(r)});
    }
    return mono;
}

const Heard& heard(const std::string& name) {
    static std::map<std::string, Heard> cache;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    const std::string root = std::string(PELLOX_SOURCE_DIR) + "/tools/packgen";
    Heard h;
    h.song = std::make_unique<PackSong>(root + "/songs/" + name, readJson(root + "/audio/instruments.json"),
                                        readJson(root + "/audio/voices.json"), false);
    h.inst = decodeMono(h.song->instrumental(), 0.3f, h.instFrames, h.instPeak);
    h.voices = decodeMono(h.song->vocals(), 0.2f, h.voicesFrames, h.voicesPeak);
    h.chart = platform::Dynamic::parse(h.song->charts().text(Difficulty::Hard));
    return cache.emplace(name, std::move(h)).first->second;
}

// The chart's notes as the spans [start, end) in seconds where they may sound: a hold for its
// sustain plus the step of its head, a tap for as long as a tap can be (a step short of a beat).
std::vector<std::pair<double, double>> noteSpans(const platform::Dynamic& chart) {
    const double stepMs = 15000.0 / chart["song"]["bpm"].get<double>();
    std::vector<std::pair<double, double>> spans;
    for (const auto& section : chart["song"]["notes"])
        for (const auto& n : section["sectionNotes"]) {
            // Harmful and arrow notes are added to the chart, not sung.
            const int type = n.size() > 3 ? n[3].get<int>() : 0;
            if (type == 2 || type == 3 || (type >= 13 && type <= 15)) continue;
            const double t = n[0].get<double>(), sustain = n[2].get<double>();
            const double length = sustain > 0 ? sustain + stepMs : (ChartGenerator::kHoldFrom - 1) * stepMs;
            spans.push_back({t / 1000.0, (t + length) / 1000.0});
        }
    std::sort(spans.begin(), spans.end());
    return spans;
}

class SongListening : public ::testing::TestWithParam<std::string> {};

}  // namespace

// Sums the onset strength on a grid of the chart's beats shifted by every offset within half a
// beat: the strongest grid must be the chart's own, within 10 ms, and its beats must stand out
// clearly from the rest of the track.
TEST_P(SongListening, InstrumentalBeatSitsOnTheChartGrid) {
    const Heard& h = heard(GetParam());
    const listening::Beat beat = listening::findBeat(h.inst, 60000.0 / h.chart["song"]["bpm"].get<double>());
    EXPECT_LE(std::abs(beat.offsetMs), 10.0) << "the beat is " << beat.offsetMs << " ms off the chart's grid";
    EXPECT_GT(beat.strength, 3.0) << "no clear beat";
}

// Silent (below -55 dBFS) wherever the chart has no note for more than a beat, from 120 ms after
// the last note may end (the release) to 30 ms before the next one (the encoder's pre-echo);
// sounding (above -30 dBFS) at the start of every note.
TEST_P(SongListening, VocalsSoundOnlyWhereTheChartHasNotes) {
    const Heard& h = heard(GetParam());
    const double beat = 60.0 / h.chart["song"]["bpm"].get<double>();
    const auto spans = noteSpans(h.chart);
    ASSERT_FALSE(spans.empty());
    // The shortest note is sung for 50 ms after its consonant.
    for (const auto& [start, end] : spans) {
        const double level = db(rms(h.voices, start + 0.015, start + 0.045));
        EXPECT_GT(level, -30.0) << "the note at " << start << " s is not sung";
    }
    std::vector<std::pair<double, double>> gaps;
    double covered = 0;
    for (const auto& [start, end] : spans) {
        if (start - covered > beat) gaps.push_back({covered, start});
        covered = std::max(covered, end);
    }
    gaps.push_back({covered, double(h.voices.size()) / kSampleRate});
    ASSERT_GE(gaps.size(), 2u);
    for (const auto& [from, to] : gaps) {
        for (double t = from + 0.12; t + 0.02 <= to - 0.03; t += 0.02) {
            const double level = db(rms(h.voices, t, t + 0.02));
            ASSERT_LT(level, -55.0) << "the vocals sound at " << t << " s, in a gap from " << from << " to "
                                    << to;
        }
    }
}

TEST_P(SongListening, TracksMatchInLengthPeakAndBalance) {
    const Heard& h = heard(GetParam());
    EXPECT_EQ(h.instFrames, h.voicesFrames);
    EXPECT_EQ(size_t(h.instFrames), h.song->frames());
    const auto spans = noteSpans(h.chart);
    EXPECT_LT(spans.back().second, double(h.instFrames) / kSampleRate);
    for (float peak : {h.instPeak, h.voicesPeak}) {
        EXPECT_GT(db(peak), -2.0);
        EXPECT_LT(db(peak), -0.2);
    }
    // The vocals stand above the instrumental while they sing.
    double voice = 0, inst = 0, duration = 0;
    for (const auto& [start, end] : spans) {
        const double until = std::min(end, start + 0.1);
        voice += std::pow(rms(h.voices, start, until), 2) * (until - start);
        inst += std::pow(rms(h.inst, start, until), 2) * (until - start);
        duration += until - start;
    }
    EXPECT_GT(db(std::sqrt(voice / duration)), db(std::sqrt(inst / duration)) + 1.0);
}

INSTANTIATE_TEST_SUITE_P(Songs, SongListening,
                         ::testing::Values("tutorial", "pigomania", "onward", "raid", "spawners", "deep dark",
                                           "portal", "fortress", "bastion"));
