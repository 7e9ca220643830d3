/*
 * Checks the chart editor's waveform twice over: the numbers it takes from a track, and the bars
 * it draws from them. A slow, plain scan of the sample bytes serves as the yardstick; the table it
 * returns is compared with WaveformPeaks::rows, with and without a summary, and expectedBar turns
 * the same values into pixel columns to compare with the editor's bitmap. In the drawing tests a
 * save flag selects a track, but the bitmap is looked at only after a call that redraws. Summaries
 * are made on a worker thread, so tests that depend on them poll or run frames until they have
 * arrived.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "platform/assets/Assets.h"
#include "platform/core/Num.h"
#include "platform/display/BitmapData.h"
#include "platform/media/Sound.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/editor/ChartingState.h"
#include "source/editor/EditorAssets.h"
#include "source/editor/WaveformPeaks.h"
#include "source/editor/WaveformWorker.h"
#include "support/SaveFields.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

using namespace game;
using platform::PcmBuffer;
using Table = WaveformPeaks::Table;
using vexel::VxG;

namespace {

constexpr double FRAME_MS = 1000.0 / 120;

// The analysis as the chart editor's waveform defines it, over the little-endian bytes of
// the buffer, a byte past the end reading as 0.
Table reference(const PcmBuffer& pcm, Float time, Float endTime, Float multiply, Table table, Int steps) {
    // Two bytes per sample, low byte first, with the channels interleaved as in the buffer.
    std::vector<uint8_t> bytes;
    for (int16_t s : pcm.samples) {
        bytes.push_back(uint8_t(uint16_t(s) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(s) >> 8));
    }
    auto byte = [&](int64_t o) {
        return o >= 0 && o < int64_t(bytes.size()) ? Float(bytes[size_t(o)]) : 0.0;
    };
    const Float khz = Float(pcm.sampleRate) / 1000;
    const int channels = pcm.channels;
    // This counts frames, not samples or bytes. A negative time gives a negative index, whose
    // frames are not read but still count towards rows.
    int64_t index = platform::num::toInt(time * khz);
    const Float samples = (endTime - time) * khz;
    // The fraction is dropped: 2400 ms at 44.1 kHz over 640 rows is 165.375 frames a row, used as
    // 165. Rows therefore drift slightly against time, which the click test allows for.
    const int64_t perRowInt = platform::num::toInt(samples / steps);
    Float lmin = 0, lmax = 0, rmin = 0, rmax = 0;
    size_t rows = 0;
    // Subtracting 65535 rather than 65536 and dividing by 65535 keeps full scale just below 0.5:
    // 32767 gives about 0.49999. The minimum stays zero or negative and the maximum zero or
    // positive.
    auto read = [&](int64_t offset, Float& mn, Float& mx) {
        Float v = byte(offset) + 256 * byte(offset + 1);
        if (v > 32767.5) v -= 65535;
        const Float s = v / 65535;
        if (s > 0) mx = std::max(mx, s);
        if (s < 0) mn = std::min(mn, s);
    };
    // Appends while the list is shorter than the row count, otherwise adds to the entry already
    // there. Passing the table of one track into the scan of the next thus sums the two row by
    // row.
    auto put = [&](std::vector<Float>& list, Float v) {
        if (list.size() < rows)
            list.push_back(v);
        else
            list[rows - 1] += v;
    };
    // The bound is in bytes while index counts frames, so the scan goes on past the last frame and
    // yields rows of zeros: 100 mono samples let index reach 198. The signed cast keeps the bound
    // of an empty buffer at -1 instead of wrapping.
    while (index < int64_t(bytes.size()) - 1) {
        if (index >= 0) {
            const int64_t offset = index * channels * 2;
            read(offset, lmin, lmax);
            if (channels >= 2) read(offset + 2, rmin, rmax);
        }
        // Testing perRowInt first avoids a modulo by zero. Rows end at multiples of the absolute
        // frame index, not a fixed distance from the start: from frame 0 the first row holds one
        // frame, and with 3 frames a row a start at frame 100 ends it at 102.
        if (perRowInt >= 1 && index % perRowInt == 0) {
            ++rows;
            const Float a = std::fabs(lmin) * multiply, b = lmax * multiply;
            // A mono track has no second channel to read, so the first channel's values fill both
            // halves of the table.
            const Float c = channels < 2 ? a : std::fabs(rmin) * multiply;
            const Float d = channels < 2 ? b : rmax * multiply;
            put(table[0][0], a);
            put(table[0][1], b);
            put(table[1][0], c);
            put(table[1][1], d);
            lmin = lmax = rmin = rmax = 0;
        }
        ++index;
        // Stops only once there are more rows than steps, so a long enough track gives steps + 1
        // rows, such as 641 for 640.
        if (steps < Int(rows)) break;
    }
    return table;
}

// About one sample in ten spans the full range and the rest stay within -512..511, so a row's peak
// often hangs on a single sample that a faulty summary would miss.
PcmBuffer noise(int channels, int rate, int64_t frames, std::mt19937& random) {
    PcmBuffer pcm;
    pcm.channels = channels;
    pcm.sampleRate = rate;
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::uniform_int_distribution<int> quiet(0, 9);
    for (int64_t i = 0; i < frames * channels; ++i)
        pcm.samples.push_back(int16_t(quiet(random) == 0 ? sample(random) : sample(random) / 64));
    return pcm;
}

// The table is taken by value, so the caller's copy stays as it was. A null summary makes this the
// direct scan.
Table rowsOf(const PcmBuffer& pcm, const WaveformPeaks* summary, Float time, Float end, Float multiply,
             Int steps, Table table = WaveformPeaks::emptyTable()) {
    WaveformPeaks::rows(pcm, summary, time, end, multiply, table, steps);
    return table;
}

// The columns each row of the drawing covers in the bar colour: [first, end) or (0, 0).
std::vector<std::pair<int, int>> bars(const platform::BitmapData& b) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < b.get_height(); ++y) {
        int first = -1, end = -1;
        for (int x = 0; x < b.get_width(); ++x)
            if (b.getPixel32(x, y) == 0xFF0000FFu) {
                if (first < 0) first = x;
                // Moves on with each matching pixel, so the result spans the first to the last one
                // and a gap inside a bar does not show.
                end = x + 1;
            }
        out.push_back(first < 0 ? std::pair<int, int>{0, 0} : std::pair<int, int>{first, end});
    }
    return out;
}

// The bar of one row by the drawing's maths (w 320, h 160, scale w / 1.12).
std::pair<int, int> expectedBar(Float a, Float b, Float c, Float d) {
    // The arguments are the minimum and maximum sizes of the first channel, then of the second.
    // Minimums extend the bar left of the centre at 160, maximums right.
    const Float h = 160, scale = 320 / 1.12;
    // Each value is limited to 160 before halving, so one channel adds at most 80 px to a side.
    auto half = [&](Float v) { return std::clamp(v * scale, -h, h) / 2; };
    const Float x = h - (half(a) + half(c));
    const Float w = (half(a) + half(c)) + (half(b) + half(d));
    const int x0 = std::max(0, platform::num::toInt(x));
    // Position and width are cut to whole pixels separately, as the drawing does. Two minimums of
    // 0.49999 give x 17.1 and width 142.9, so the bar is 17..159 and stops one pixel short of the
    // centre.
    const int x1 = std::min(320, platform::num::toInt(x) + platform::num::toInt(w));
    return x1 > x0 ? std::pair<int, int>{x0, x1} : std::pair<int, int>{0, 0};
}

}  // namespace

// [SECTION] The analysis

TEST(WaveformPeaks, RowsFromTheSummaryEqualTheDirectScan) {
    // The fixed seed repeats the same cases on each run with the same standard library.
    std::mt19937 random(2465);
    std::uniform_real_distribution<Float> unit(0, 1);
    const Int stepsChoices[] = {0, 1, 7, 64, 640, 15360};
    for (int round = 0; round < 300; ++round) {
        const int channels = 1 + round % 3;
        const int rate = round % 2 ? 44100 : 8000;
        const PcmBuffer pcm =
            noise(channels, rate, std::uniform_int_distribution<int64_t>(0, 6000)(random), random);
        const std::shared_ptr<const WaveformPeaks> summary = WaveformPeaks::summarise(pcm);
        const Float lengthMs = Float(pcm.frames()) / rate * 1000;
        // Starts lie between 20% of the length before the track and 20% after its end, and every
        // seventh round can span up to three lengths, so reads outside the samples are covered.
        const Float time = (unit(random) * 1.4 - 0.2) * lengthMs;
        const Float end = time + unit(random) * lengthMs * (round % 7 == 0 ? 3 : 1);
        const Int steps = stepsChoices[size_t(round) % std::size(stepsChoices)];
        const Float multiply = round % 5 == 0 ? 0.5 : 1;
        SCOPED_TRACE(::testing::Message()
                     << "channels " << channels << " rate " << rate << " frames " << pcm.frames() << " span "
                     << time << ".." << end << " steps " << steps);
        const Table want = reference(pcm, time, end, multiply, WaveformPeaks::emptyTable(), steps);
        // The tables are compared exactly, without a tolerance, so even a change in the order of
        // the floating-point steps can fail here.
        EXPECT_EQ(rowsOf(pcm, nullptr, time, end, multiply, steps), want);
        EXPECT_EQ(rowsOf(pcm, summary.get(), time, end, multiply, steps), want);
        // Rows go into the table given, entry by entry.
        const Table twice = reference(pcm, time, end, multiply, want, steps);
        EXPECT_EQ(rowsOf(pcm, summary.get(), time, end, multiply, steps, want), twice);
    }
}

TEST(WaveformPeaks, SampleWordsReadAsTheAnalysisReadsThem) {
    struct Case {
        int16_t sample;
        // Both are sizes: the minimum is stored as its absolute value, so -2 reads as -1 and is
        // expected as 1/65535.
        Float minimum, maximum;
    } cases[] = {
        {0x7FFF, 0, 32767.0 / 65535},
        {int16_t(0x8000), 32767.0 / 65535, 0},  // 32768 reads as -32767
        {-1, 0, 0},                             // 0xFFFF reads as 0
        {-2, 1.0 / 65535, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        PcmBuffer mono;
        mono.sampleRate = 1000;  // one frame per millisecond
        mono.samples = {c.sample, 0, 0, 0};
        // One frame a row and one row asked: the analysis ends after the second row.
        const Table t = rowsOf(mono, nullptr, 0, 1, 1, 1);
        ASSERT_EQ(t[0][0].size(), 2u) << c.sample;
        EXPECT_DOUBLE_EQ(t[0][0][0], c.minimum) << c.sample;
        EXPECT_DOUBLE_EQ(t[0][1][0], c.maximum) << c.sample;
        EXPECT_EQ(t[1], t[0]) << "a mono track gives both channels its values";
    }
    // A span shorter than its rows in frames (no frame per row) gives no rows.
    PcmBuffer pcm;
    pcm.sampleRate = 1000;
    pcm.samples.assign(100, 20000);
    // 50 frames over 640 rows is 0.08 frames a row, which becomes 0.
    EXPECT_EQ(rowsOf(pcm, nullptr, 0, 50, 1, 640), WaveformPeaks::emptyTable());
}

TEST(WaveformPeaks, TheWorkerHandsOverEverySummaryAndStopsWhenAsked) {
    std::mt19937 random(7);
    auto a = std::make_shared<const PcmBuffer>(noise(2, 44100, 44100, random));
    auto b = std::make_shared<const PcmBuffer>(noise(1, 8000, 8000, random));
    WaveformWorker worker;
    // The null entry yields no result: two summaries come back, in the order of the list.
    worker.start({a, nullptr, b});
    std::vector<WaveformWorker::Done> done;
    // The limit on the polls turns a stuck worker into a failed check below instead of an endless
    // wait.
    for (int i = 0; i < 10000 && done.size() < 2; ++i) {
        worker.poll(done);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].pcm, a);
    EXPECT_EQ(done[0].peaks->source(), a.get());
    // Whole-number division: a last, partly filled block is not counted.
    EXPECT_EQ(done[0].peaks->blocks(), 44100 / WaveformPeaks::BLOCK);
    EXPECT_EQ(done[1].pcm, b);
    // A long job is cancelled and joined.
    auto big = std::make_shared<const PcmBuffer>(noise(2, 44100, 44100 * 60, random));
    worker.start({big, big, big});
    // After stop() the worker is idle and has nothing left to hand over, even though three long
    // jobs had just been queued. The same worker had already finished an earlier list, so start()
    // must work more than once.
    worker.stop();
    EXPECT_FALSE(worker.busy());
    EXPECT_FALSE(worker.poll(done));
}

// [SECTION] The drawing

namespace {

// Runs the real editor state in the test engine, frame by frame, and reads the waveform sprite's
// bitmap directly.
class ChartWaveformTest : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    std::unique_ptr<note_sheets::Libraries> libraries;
    // Set by open() and not owned here; it must not be used once another state has replaced the
    // editor.
    ChartingState* editor = nullptr;

    void SetUp() override {
        libraries = std::make_unique<note_sheets::Libraries>();
        editor_assets::add(*libraries->defaults);
        editor_assets::resetStatics();
    }
    void TearDown() override {
        // The waveform flags live in the save, so erasing it keeps them from leaking into the next
        // test.
        if (VxG::save) VxG::save->erase();
        editor_assets::resetStatics();
    }
    void open(const Ref<Song>& song) {
        // The song has to be handed over before the editor state is created. The engine starts
        // once, on an empty state, and the frame after switchState lets the switch take place
        // before the state is fetched.
        PlayHandOver::game.song = song;
        if (!engine.game) {
            engine.start([] { return platform::makeRef<vexel::VxState>(); });
            engine.frame(FRAME_MS);
        }
        VxG::switchState(platform::makeRef<ChartingState>());
        engine.frame(FRAME_MS);
        editor = dynamic_cast<ChartingState*>(VxG::get_state());
        ASSERT_NE(editor, nullptr);
    }
    const platform::BitmapData& drawing() { return *editor->waveformSprite->get_pixels(); }
    // Waits for the worker's summaries.
    void settle() {
        // Frames are run because they let the editor collect finished summaries. The wait gives up
        // after 2000 frames without failing, so a test that needs the summary checks for it
        // itself.
        for (int i = 0; i < 2000 && editor->waveformSummaryPending(); ++i) engine.frame(FRAME_MS);
    }
};

}  // namespace

// 100 BPM: a 16-step section is 2400 ms, 640 rows at zoom 1 (3.75 ms a row). Clicks on the
// beats (rows 0, 160, 320, 480) of an Ogg track at 44.1 kHz.
TEST_F(ChartWaveformTest, AClickTrackHasItsBarsAtTheClickRows) {
    const int rate = 44100;
    std::vector<float> samples(size_t(rate * 3), 0.0f);
    // Beats are 26460 samples apart, which is 600 ms or 160 rows. Each click is 16 samples of
    // alternating sign, so its bar reaches to both sides; the fifth falls at 2400 ms, just past
    // the section.
    for (int beat = 0; beat < 5; ++beat)
        for (int i = 0; i < 16; ++i)
            samples[size_t(beat) * rate * 6 / 10 + size_t(i)] = 0.9f * (i % 2 ? -1 : 1);
    // The track must be in the library before open(), since the editor loads it along with the
    // song.
    ASSERT_TRUE(platform::Assets::getLibrary("songs")->addBytes(
        "assets/songs/walk/Inst.ogg", "MUSIC", testing_support::encodeOgg(samples, 1, rate, 0.6f)));
    open(editor_assets::emptyChart("walk", 100, 2));
    testing_support::save::setBool("chart_waveformInst", true);
    editor->updateWaveform();
    // Ogg is lossy, so the expected bars come from the decoded samples and not from the ones
    // generated above.
    const auto& pcm = *VxG::sound->music->get_sound()->buffer();

    const std::vector<std::pair<int, int>> drawn = bars(drawing());
    ASSERT_EQ(drawn.size(), 640u);
    // Every row's bar by the drawing's maths from the analysis of the decoded track.
    const Table t = reference(pcm, 0, 2400, 1, Table{{{}, {}}, {{}, {}}}, 640);
    for (size_t row = 0; row < drawn.size(); ++row) {
        const auto at = [&](const std::vector<Float>& l) { return row < l.size() ? l[row] : 0.0; };
        ASSERT_EQ(drawn[row], expectedBar(at(t[0][0]), at(t[0][1]), at(t[1][0]), at(t[1][1])))
            << "row " << row;
    }
    // With 165 frames a row instead of 165.375, later clicks land slightly lower: the one at frame
    // 79380 falls in row 482, not 480. Hence the window from two rows above to three below.
    for (int click : {0, 160, 320, 480}) {
        int widest = 0;
        for (int row = std::max(0, click - 2); row <= click + 3; ++row)
            widest = std::max(widest, drawn[size_t(row)].second - drawn[size_t(row)].first);
        EXPECT_GT(widest, 150) << "click row " << click;
        // Keeps 20 rows clear of the clicks on both sides and allows 4 px for what the encoder
        // leaves in the silence.
        for (int row = click + 20; row < click + 140; ++row)
            EXPECT_LE(drawn[size_t(row)].second - drawn[size_t(row)].first, 4) << "silent row " << row;
    }
}

TEST_F(ChartWaveformTest, BarsFollowTheDrawingsMathsAndTracksAddUp) {
    open(editor_assets::emptyChart("walk", 100, 2));
    // 1000 frames a second: a row of 3.75 ms holds 3 frames; full-scale samples at rows 10
    // (positive), 20 (negative) and 30 (both).
    std::vector<int16_t> samples(3000, 0);
    // Row r holds frames 3r - 2 to 3r, so sample 30 is the last of row 10, and 89 and 90 both fall
    // in row 30.
    samples[30] = 32767;
    samples[60] = -32768;
    samples[89] = 32767;
    samples[90] = -32768;
    VxG::sound->playMusic(platform::Sound::fromSamples(samples, 1, 1000));
    editor->vocals->loadEmbedded(platform::Sound::fromSamples(samples, 1, 1000));

    struct Case {
        bool inst, voices;
        std::pair<int, int> row10, row20, row30;
    } cases[] = {
        // 32767 / 65535 × 320 / 1.12 / 2 = 71.4 px each side of the centre, both channels.
        {true, false, {160, 302}, {17, 159}, {17, 302}},
        {false, true, {160, 302}, {17, 159}, {17, 302}},
        // Two tracks add to just under 1.0: clamped to 160, halved, 80 px per channel.
        {true, true, {160, 320}, {0, 160}, {0, 320}},
    };
    for (const Case& c : cases) {
        testing_support::save::setBool("chart_waveformInst", c.inst);
        testing_support::save::setBool("chart_waveformVoices", c.voices);
        editor->updateWaveform();
        const auto drawn = bars(drawing());
        EXPECT_EQ(drawn[10], c.row10);
        EXPECT_EQ(drawn[20], c.row20);
        EXPECT_EQ(drawn[30], c.row30);
        // Row 15 holds only silence, so a bar there would come from a neighbouring row or an
        // earlier case.
        EXPECT_EQ(drawn[15], (std::pair<int, int>{0, 0}));
    }

    // Both off: the drawing is cleared once and nothing is analysed.
    testing_support::save::setBool("chart_waveformInst", false);
    testing_support::save::setBool("chart_waveformVoices", false);
    editor->updateWaveform();
    EXPECT_EQ(bars(drawing())[30], (std::pair<int, int>{0, 0}));
    // An unchanged version after the next call shows that the bitmap was not even cleared again.
    const uint64_t cleared = drawing().get_version();
    editor->updateWaveform();
    EXPECT_EQ(drawing().get_version(), cleared);
}

TEST_F(ChartWaveformTest, TheDrawingChangesOnlyWithTheSectionZoomTracksOrFlags) {
    open(editor_assets::emptyChart("walk", 100, 3));
    testing_support::save::setBool("chart_waveformInst", true);
    editor->updateWaveform();
    settle();
    // Read after settle(), so that a summary arriving late cannot be what changes the version.
    const uint64_t version = drawing().get_version();
    editor->updateWaveform();
    editor->updateWaveform();
    EXPECT_EQ(drawing().get_version(), version) << "the same section is not drawn again";

    editor->changeSection(1);
    // No updateWaveform() call is needed here: changing the section redraws by itself, and so does
    // updateZoom() below.
    EXPECT_NE(drawing().get_version(), version);
    EXPECT_EQ(drawing().get_height(), 640);
    editor->curZoom = 3;
    editor->updateZoom();
    EXPECT_EQ(drawing().get_height(), 1280) << "one analysis row per grid row";
    // One more than the bitmap's height, because the analysis ends only after passing the number
    // of rows asked for.
    EXPECT_EQ(editor->wavData[0][0].size(), 1281u);
}

TEST_F(ChartWaveformTest, TheSummaryArrivesOnAWorkerAndGivesTheSameRows) {
    open(editor_assets::emptyChart("walk", 100, 2));
    testing_support::save::setBool("chart_waveformInst", true);
    const std::shared_ptr<const PcmBuffer>& pcm = VxG::sound->music->get_sound()->buffer();
    // Taken before waiting for the worker, to compare with the rows obtained once the summary is
    // there.
    const Table direct = editor->waveformData(pcm, 0, 2400, 1, nullptr, 640);
    settle();
    // Summaries are looked up by the buffer's address. Without this check the comparison below
    // could pass by scanning directly both times.
    ASSERT_NE(editor->waveformSummary(pcm.get()), nullptr);
    EXPECT_EQ(editor->waveformData(pcm, 0, 2400, 1, nullptr, 640), direct);
    EXPECT_EQ(editor->waveformData(nullptr, 0, 2400), WaveformPeaks::emptyTable());

    // Leaving the editor while a summary is made stops the worker.
    editor->loadSong();
    // loadSong() has just given the worker something to do, so the switch happens with a summary
    // possibly still under way. The check goes through get_state() because the editor pointer is
    // stale by then.
    VxG::switchState(platform::makeRef<vexel::VxState>());
    engine.frame(FRAME_MS);
    EXPECT_EQ(dynamic_cast<ChartingState*>(VxG::get_state()), nullptr);
}
