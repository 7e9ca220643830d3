/*
 * Checks the song clock: the hit window taken from the saved frame count, beat and step lengths,
 * the map of tempo changes built from a chart, and the way the position follows the music.
 * Conductor is static state, so a value set by one call carries into the next, and several tests
 * rely on the tempo or map left by the lines before. The clock tests run against a manually pumped
 * sound output, which lets them decide when a fresh position snapshot arrives and when only frame
 * time passes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "DataFixture.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/SoundMixer.h"
#include "source/data/Conductor.h"
#include "source/data/Song.h"
#include "support/SaveFields.h"

using namespace game;

namespace {

class ConductorTest : public DataFixture {};

// Both arguments are pasted in as raw JSON, so a test can supply a tempo of 0, sections lacking
// fields, or entries that are no sections.
Ref<Song> chart(const std::string& notes, const std::string& bpm = "100") {
    return Song::fromText(R"({"song": {"song": "x", "bpm": )" + bpm + R"(, "notes": )" + notes + "}}");
}

}  // namespace

TEST_F(ConductorTest, TheWindowComesFromTheSavedFrames) {
    struct Case {
        std::variant<std::monostate, Int, Float, std::string> frames;  // none: missing
        Int safeFrames;
        Float safeZone;
        bool traced;
    };
    // The window is the frame count at 60 per second, cut to whole milliseconds: 10 frames are
    // 166.67 and give 166. A fraction such as 10.9 is cut to 10 without a trace. 25 is limited to
    // 20, but 0, negatives, text, a missing value and even 1e300 all end at 1.
    const Case cases[] = {
        {10, 10, 166, false}, {1, 1, 16, false},    {20, 20, 333, false}, {10.9, 10, 166, false},
        {{}, 1, 16, true},    {0, 1, 16, true},     {-3, 1, 16, true},    {25, 20, 333, true},
        {"10", 1, 16, true},  {1e300, 1, 16, true}, {15, 15, 250, false},
    };
    for (const Case& c : cases) {
        traces.clear();
        std::visit(
            [](const auto& v) {
                namespace save = testing_support::save;
                using V = std::decay_t<decltype(v)>;
                // The branch is picked at compile time, so each stored type goes through its own
                // setter and the save really holds an integer, a float or text.
                if constexpr (std::is_same_v<V, std::monostate>)
                    save::remove("frames");
                else if constexpr (std::is_same_v<V, Int>)
                    save::setInt("frames", v);
                else if constexpr (std::is_same_v<V, Float>)
                    save::setFloat("frames", v);
                else
                    save::setString("frames", v);
            },
            c.frames);
        // Taken before the call, so a failure message shows the value that went in.
        const std::string frames = testing_support::save::text("frames");
        Conductor::recalculateTimings();
        EXPECT_EQ(Conductor::safeFrames, c.safeFrames) << frames;
        EXPECT_EQ(Conductor::safeZoneOffset, c.safeZone) << frames;
        // The scale is relative to the ten-frame window: 166 gives exactly 1.
        EXPECT_DOUBLE_EQ(Conductor::timeScale, c.safeZone / 166) << frames;
        EXPECT_EQ(tracesWith("is outside 1..20"), c.traced ? 1u : 0u) << frames;
    }
}

TEST_F(ConductorTest, ChangeBPMSetsTheBeatAndStepAndRefusesTempoThatIsNoTempo) {
    Conductor::changeBPM(150);
    // A beat lasts 60000 / 150 = 400 ms, and a step is a quarter of it, 100 ms.
    EXPECT_EQ(Conductor::crochet, 400);
    EXPECT_EQ(Conductor::stepCrochet, 100);
    Conductor::changeBPM(100);
    EXPECT_EQ(Conductor::crochet, 600);
    EXPECT_EQ(Conductor::stepCrochet, 150);
    // 1e-320 is positive, yet dividing 60000 by it overflows to infinity, so it has to be refused
    // like the others. After each refusal the earlier tempo and step length stay in force.
    for (Float bad : {0.0, -120.0, std::nan(""), std::numeric_limits<Float>::infinity(), 1e-320}) {
        Conductor::changeBPM(bad);
        EXPECT_EQ(Conductor::bpm, 100);
        EXPECT_EQ(Conductor::stepCrochet, 150);
    }
    EXPECT_EQ(tracesWith("is not a positive number; keeping 100"), 5u);
}

TEST_F(ConductorTest, TheTempoMapFollowsTheSectionsThatChangeTempo) {
    struct Case {
        const char* what;
        std::string notes;
        std::string trace;
    };
    // Each songTime adds up the steps so far at the tempo then in force. In the third row 8 steps
    // at 120 take 8 * 125 = 1000 ms, and 8 more at 60 take 8 * 250 = 2000, giving 3000. A change
    // to the tempo already running adds no entry. In the last row the section without a length
    // counts zero steps, so the next change falls at 16 * 300 = 4800.
    const Case cases[] = {
        {"one change", R"([{"lengthInSteps": 16}, {"lengthInSteps": 16, "changeBPM": true, "bpm": 200}])",
         "new BPM map BUDDY [{stepTime: 16, songTime: 2400, bpm: 200}]"},
        {"changes to the tempo in force",
         R"([{"lengthInSteps": 16, "changeBPM": true, "bpm": 100}, {"lengthInSteps": 16, "changeBPM": true, "bpm": 100.0}])",
         "new BPM map BUDDY []"},
        {"the first section changes",
         R"([{"lengthInSteps": 8, "changeBPM": true, "bpm": 120}, {"lengthInSteps": 8, "changeBPM": true, "bpm": 60}, {"lengthInSteps": 4, "changeBPM": true, "bpm": 240.5}])",
         "new BPM map BUDDY [{stepTime: 0, songTime: 0, bpm: 120}, {stepTime: 8, songTime: 1000, bpm: 60}, "
         "{stepTime: 16, songTime: 3000, bpm: 240.5}]"},
        {"a bpm without changeBPM", R"([{"lengthInSteps": 16, "bpm": 300}, {"changeBPM": false, "bpm": 50}])",
         "new BPM map BUDDY []"},
        {"sections without steps and non-records",
         R"([{"changeBPM": true, "bpm": 50}, 7, {"lengthInSteps": 16}, {"lengthInSteps": 4, "changeBPM": true, "bpm": 100}])",
         "new BPM map BUDDY [{stepTime: 0, songTime: 0, bpm: 50}, {stepTime: 16, songTime: 4800, bpm: 100}]"},
    };
    for (const Case& c : cases) {
        // Several rows expect the same empty map line, so traces from an earlier row must not be
        // counted.
        traces.clear();
        Conductor::mapBPMChanges(chart(c.notes));
        EXPECT_EQ(tracesWith(c.trace), 1u) << c.what << ": " << (traces.empty() ? "" : traces.back());
    }
}

TEST_F(ConductorTest, ASectionAskingForNoTempoKeepsTheTempoInForce) {
    Conductor::mapBPMChanges(chart(R"([
        {"lengthInSteps": 16, "changeBPM": true},
        {"lengthInSteps": 16, "changeBPM": true, "bpm": 0},
        {"lengthInSteps": 16, "changeBPM": true, "bpm": -60},
        {"lengthInSteps": 16, "changeBPM": true, "bpm": "fast"},
        {"lengthInSteps": 16, "changeBPM": true, "bpm": 200}])"));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    // The four refused sections still take up time: 4 * 16 = 64 steps, each section lasting 2400
    // ms at the song's 100.
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 64);
    EXPECT_EQ(Conductor::bpmChangeMap[0].songTime, 4 * 2400);
    // One summary line covers all four sections and quotes just the first.
    EXPECT_EQ(tracesWith("4 sections ask for a tempo that is missing or not a positive number; the tempo is "
                         "kept (first: section 0, bpm null)"),
              1u);

    // A song tempo that is no tempo: the clock's own is used.
    traces.clear();
    Conductor::changeBPM(120);
    Conductor::mapBPMChanges(
        chart(R"([{"lengthInSteps": 16}, {"lengthInSteps": 16, "changeBPM": true, "bpm": 60}])", "0"));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    // 16 steps at the clock's 120 last 16 * 125 = 2000 ms, which shows the chart's 0 was not used.
    EXPECT_EQ(Conductor::bpmChangeMap[0].songTime, 2000);
    EXPECT_EQ(tracesWith("song bpm 0 is not a positive number; using 120"), 1u);
}

TEST_F(ConductorTest, StepsAndBeatsFindTheTempoInForce) {
    // With no changes mapped, even a far step gets the clock's current tempo.
    EXPECT_EQ(Conductor::getBPMFromStep(1000).bpm, 100);
    // The result is in milliseconds: 5 beats of 600 each.
    EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(5), 3000);
    Conductor::changeBPM(150);
    EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(3), 3 * 60000.0 / 150);

    Conductor::changeBPM(100);
    Conductor::mapBPMChanges(
        chart(R"([{"lengthInSteps": 16}, {"lengthInSteps": 16, "changeBPM": true, "bpm": 200}])"));
    // Before the first mapped change, the answer is an entry at step 0 and time 0 with the clock's
    // tempo.
    const BpmChange before = Conductor::getBPMFromStep(15.9);
    EXPECT_EQ(before.stepTime, 0);
    EXPECT_EQ(before.songTime, 0);
    EXPECT_EQ(before.bpm, 100);
    // A change applies from its own step onwards, so step 16 already has the new tempo.
    const BpmChange at = Conductor::getBPMFromStep(16);
    EXPECT_EQ(at.stepTime, 16);
    EXPECT_EQ(at.songTime, 2400);
    EXPECT_EQ(at.bpm, 200);
    // Beat 5 is step 20: 2400 ms up to the change, then 4 steps of 75 ms.
    EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(5), 2700);
    EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(2), 1200);

    // Three tempos: 120 for 16 steps, 60 for 8, then 240.
    Conductor::mapBPMChanges(chart(
        R"([{"lengthInSteps": 16, "changeBPM": true, "bpm": 120}, {"lengthInSteps": 8, "changeBPM": true, "bpm": 60}, {"lengthInSteps": 16, "changeBPM": true, "bpm": 240}])"));
    EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(4), 2000);
    EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(5), 3000);
    // Beat 7 is step 28: 2000 ms for the first 16 steps, 2000 for the next 8, then 4 steps of 62.5
    // ms, 4250 together.
    EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(7), 4250);
}

namespace {
// A sound output whose snapshots the test takes, one per frame.
class ClockFollowing : public ConductorTest {
protected:
    void SetUp() override {
        ConductorTest::SetUp();
        platform::ManualAudioBackend::Config c;
        c.followClock = false;
        platform::SoundMixer::start(std::make_unique<platform::ManualAudioBackend>(c));
    }
    void TearDown() override {
        // The mixer was started after the base setup, so it is stopped before the base is taken
        // down.
        platform::SoundMixer::stop();
        ConductorTest::TearDown();
    }
    // The pump makes a new snapshot available first, so followMusic sees it as fresh. Calling
    // followMusic without this stands for a further update within the same frame.
    void frame(Float elapsed, Float heard) {
        platform::SoundMixer::pump();
        Conductor::followMusic(elapsed, heard);
    }
};
}  // namespace

TEST_F(ClockFollowing, TakesEachSnapshotAdvancesBetweenThemAndNeverStepsBack) {
    frame(16, 20);
    EXPECT_EQ(Conductor::songPosition, 20);
    // A second update in the same frame: frame time alone.
    Conductor::followMusic(8, 20);
    EXPECT_EQ(Conductor::songPosition, 28);
    // The next snapshot is behind the game: it waits, without stepping back.
    frame(16, 25);
    EXPECT_EQ(Conductor::songPosition, 28);
    Conductor::followMusic(10, 25);
    // Frame time is counted from the last snapshot: 25 + 10 = 35, not 28 + 10. The wait is thereby
    // paid back without the position ever moving backwards.
    EXPECT_EQ(Conductor::songPosition, 35);
    // Ahead of the game: pulled onto it.
    frame(16, 60);
    EXPECT_EQ(Conductor::songPosition, 60);
    // Music that does not move (paused, ended, not heard yet): the clock waits.
    frame(16, 60);
    frame(16, 60);
    EXPECT_EQ(Conductor::songPosition, 60);
    // Elapsed times and positions that are no numbers move nothing.
    frame(std::nan(""), 61);
    // The bad elapsed time is dropped, but the fresh snapshot at 61 is still taken.
    EXPECT_EQ(Conductor::songPosition, 61);
    frame(-50, 61);
    Conductor::followMusic(std::numeric_limits<Float>::infinity(), 61);
    EXPECT_EQ(Conductor::songPosition, 61);
    frame(10, std::nan(""));
    // Without a usable music position the clock goes on with frame time, 61 + 10.
    EXPECT_EQ(Conductor::songPosition, 71);
}

TEST_F(ClockFollowing, SeeksJumpAtOnceEitherWay) {
    frame(16, 60000);
    Conductor::seek(5000);
    EXPECT_EQ(Conductor::songPosition, 5000);
    // In the same frame the old snapshot is not taken for the new place.
    Conductor::followMusic(8, 5000);
    // Not even the 8 ms are added: the clock holds the target until a snapshot taken after the
    // seek arrives.
    EXPECT_EQ(Conductor::songPosition, 5000);
    frame(16, 5016);
    EXPECT_EQ(Conductor::songPosition, 5016);
    Conductor::seek(90000);
    // The jump forward is met by a snapshot at the same place, so nothing pulls the clock back to
    // the earlier position.
    frame(16, 90000);
    EXPECT_EQ(Conductor::songPosition, 90000);
    // A target that is no number is ignored and the position stays.
    Conductor::seek(std::nan(""));
    EXPECT_EQ(Conductor::songPosition, 90000);
}

TEST_F(ClockFollowing, WithoutMusicTheClockRunsOnFrameTime) {
    Conductor::seek(-3000);
    for (int i = 0; i < 10; ++i) Conductor::advance(16);
    // Ten advances of 16 ms from -3000. The negative position is the countdown before the music
    // starts.
    EXPECT_EQ(Conductor::songPosition, -2840);
    // The music starts at 0 while the countdown is short of it: onto the music.
    frame(16, 0);
    EXPECT_EQ(Conductor::songPosition, 0);
}
