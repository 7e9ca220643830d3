// Songs played through the headless runner on a small fixture chart: the keys go in as SDL
// events at their own times, the play screen judges them, the report says what came of it.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "platform/core/Dynamic.h"
#include "platform/core/SlabHeap.h"
#include "source/data/Highscore.h"
#include "source/data/Ratings.h"
#include "source/menus/FreeplayState.h"
#include "source/play/HeadlessRunner.h"
#include "source/play/PlayInput.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using vexel::VxKey;

namespace {

class HeadlessPlay : public PlayFixture {
protected:
    // The player's first key of each lane, as the screen has them.
    Int LEFT = 0, DOWN = 0, UP = 0, RIGHT = 0;

    void song(const std::string& notes, int ms = 3000) {
        chart("fixture", "fixture", fields("fixture"),
              R"({"mustHitSection": true, "sectionNotes": [)" + notes + "]}");
        write("assets/data/fixture/0.offset", "");
        tracks("fixture", ms);
    }
    // Plays the chart on the game's own road (the route's start-up work, then the play
    // screen) with the input made once the screen is there (autoplay without one), at 60
    // frames a second unless told otherwise. The save's fields are set once the route has
    // filled in its defaults.
    platform::Dynamic play(std::function<PlayInput()> input = nullptr, double fps = 60) {
        load();
        HeadlessRunner::Options o;
        o.song = songName;
        o.difficulty = difficulty;
        o.autoplay = !input;
        o.frameMs = 1000.0 / fps;
        engine->start(HeadlessRunner::firstState(o));
        saved.write();
        HeadlessRunner runner(engine->app, o);
        runner.step();
        EXPECT_TRUE(PlayState::instance);
        if (!PlayState::instance) return {};
        const auto& keys = PlayState::instance->judge().keysArray();
        Int* lanes[] = {&LEFT, &DOWN, &UP, &RIGHT};
        for (size_t i = 0; i < 4; ++i) *lanes[i] = i < keys.size() && !keys[i].empty() ? keys[i][0] : 0;
        if (input) runner.setInput(input());
        code = runner.run();
        return runner.report();
    }
    static PlayInput keys(std::vector<PlayInput::Event> events) {
        PlayInput in;
        in.events = std::move(events);
        in.sort();
        return in;
    }
    static std::vector<String> ratings(const platform::Dynamic& r) {
        std::vector<String> out;
        for (const auto& j : r["judgements"]) out.push_back(j["rating"].get<String>());
        return out;
    }
    int code = -1;
    // The song and difficulty play() runs.
    String songName = "fixture";
    Int difficulty = 1;
};

}  // namespace

TEST_F(HeadlessPlay, PerfectPlayHitsEveryNoteAtItsTimeAndSavesTheScore) {
    // Taps in every lane, two in one 60 fps frame, a hold and a stacked pair.
    song("[600, 0, 0], [1000, 1, 0], [1010, 2, 0], [1400, 3, 400], [2000, 0, 0], [2000.5, 0, 0]");
    const platform::Dynamic r = play();
    EXPECT_EQ(code, HeadlessRunner::ENDED);
    EXPECT_EQ(r["notes"], 6);
    EXPECT_EQ(r["notesNotHit"], 0);
    EXPECT_EQ(r["sustainPiecesNotHit"], 0);
    EXPECT_EQ(r["misses"], 0);
    // Every head at its time; the held pieces are taken as they become hittable.
    const double heads[] = {600, 1000, 1010, 1400, 2000, 2000.5};
    for (const auto& j : r["judgements"]) {
        const double t = j["time"].get<double>();
        if (std::find(std::begin(heads), std::end(heads), t) == std::end(heads)) {
            EXPECT_NE(j["rating"], "miss") << j.dump();
            continue;
        }
        EXPECT_EQ(j["rating"], "sick") << j.dump();
        EXPECT_NEAR(j["diff"].get<double>(), t == 2000.5 ? 0.5 : 0, 0.01) << j.dump();
    }
    EXPECT_EQ(r["ratings"]["sick"], 6);
    EXPECT_EQ(r["score"], 6 * 350);
    EXPECT_EQ(r["maxCombo"], 6);
    EXPECT_EQ(r["savedScore"], r["score"]);
}

TEST_F(HeadlessPlay, PressesAreRatedByTheirOwnTimeAtAnyOffset) {
    song("[600, 0, 0], [1000, 1, 0], [1400, 2, 0], [1800, 3, 0], [2200, 0, 0], [2208, 1, 0]");
    // Late, early, later, very late; then two presses 8 ms apart inside one frame.
    const double offsets[] = {30, -60, 100, 140, 0, 0};
    const double times[] = {600, 1000, 1400, 1800, 2200, 2208};
    const platform::Dynamic r = play([&] {
        const Int lanes[] = {LEFT, DOWN, UP, RIGHT, LEFT, DOWN};
        std::vector<PlayInput::Event> ev;
        for (int i = 0; i < 6; ++i) {
            ev.push_back({times[i] + offsets[i], lanes[i], true, false});
            ev.push_back({times[i] + offsets[i] + 20, lanes[i], false, false});
        }
        return keys(ev);
    });
    ASSERT_EQ(r["judgements"].size(), 6u) << r.dump();
    for (int i = 0; i < 6; ++i) {
        const auto& j = r["judgements"][i];
        SCOPED_TRACE(j.dump());
        EXPECT_NEAR(j["diff"].get<double>(), -offsets[i], 0.01);
        EXPECT_EQ(j["rating"], Ratings::CalculateRating(std::abs(offsets[i])));
    }
}

// A press exactly on a rating's edge, or a microsecond past it, gets the same rating at every
// frame rate, on note times that are no round numbers.
TEST_F(HeadlessPlay, WindowEdgesRateAlikeAtEveryFrameRate) {
    struct Edge {
        double offset;  // press time - note time
        const char* rating;
    };
    // Early presses reach only to the note's early window (83 ms at the default setting).
    const Edge edges[] = {{45, "sick"}, {45.001, "good"},  {90, "good"},  {90.001, "bad"},
                          {135, "bad"}, {135.001, "shit"}, {-45, "sick"}, {-45.001, "good"}};
    std::string notes;
    std::vector<double> times;
    for (size_t i = 0; i < std::size(edges); ++i) {
        times.push_back(600.571428 + 350.0 * i + 0.333 * i);
        notes += (i ? ", [" : "[") + std::to_string(times.back()) + ", " + std::to_string(i % 4) + ", 0]";
        times.back() = std::stod(std::to_string(times.back()));
    }
    song(notes, 5000);
    for (double fps : {30.0, 60.0, 120.0, 144.0, 250.0}) {
        SCOPED_TRACE(testing::Message() << fps << " fps");
        const platform::Dynamic r = play(
            [&] {
                const Int lanes[] = {LEFT, DOWN, UP, RIGHT};
                std::vector<PlayInput::Event> ev;
                for (size_t i = 0; i < std::size(edges); ++i) {
                    ev.push_back({times[i] + edges[i].offset, lanes[i % 4], true, false});
                    ev.push_back({times[i] + edges[i].offset + 20, lanes[i % 4], false, false});
                }
                return keys(ev);
            },
            fps);
        ASSERT_EQ(r["judgements"].size(), std::size(edges)) << r.dump();
        for (size_t i = 0; i < std::size(edges); ++i) {
            const auto& j = r["judgements"][i];
            EXPECT_EQ(j["rating"], edges[i].rating) << edges[i].offset << ": " << j.dump();
            EXPECT_DOUBLE_EQ(j["diff"].get<double>(), -edges[i].offset) << j.dump();
        }
        // Every press is rated at its event's own song time, in frames with and without a step.
        ASSERT_EQ(r["presses"].size(), std::size(edges)) << r.dump();
        for (size_t i = 0; i < std::size(edges); ++i) {
            const auto& p = r["presses"][i];
            EXPECT_DOUBLE_EQ(p["time"].get<double>(), std::round((times[i] + edges[i].offset) * 1000) / 1000)
                << p.dump();
            EXPECT_EQ(p["latency"].get<double>(), 0.0) << p.dump();
        }
    }
}

TEST_F(HeadlessPlay, WithoutInputEveryNoteIsMissedAndADeathLeavesTheScoreUnsaved) {
    std::string notes;
    for (int i = 0; i < 60; ++i)
        notes += (i ? ", [" : "[") + std::to_string(400 + i * 40) + ", " + std::to_string(i % 4) + ", 0]";
    song(notes, 5000);
    // On the classic bar, which the free-play list's H chooses.
    FreeplayState::useTerravoxHealth = false;
    const platform::Dynamic r = play([] { return keys({}); });
    EXPECT_EQ(code, HeadlessRunner::DIED);
    EXPECT_EQ(r["outcome"], "died");
    EXPECT_EQ(r["death"], "health");
    EXPECT_EQ(r["subState"], "DeathSubState");
    EXPECT_TRUE(r["nextState"].is_null());
    EXPECT_LE(r["health"].get<double>(), 0);
    for (const String& rating : ratings(r)) EXPECT_EQ(rating, "miss");
    EXPECT_GT(r["misses"].get<int>(), 30);
    EXPECT_TRUE(r["savedScore"].is_null() || r["savedScore"] == 0);
    // Health fell over time.
    const auto& samples = r["samples"];
    ASSERT_GE(samples.size(), 2u);
    EXPECT_GT(samples[0]["health"].get<double>(), samples.back()["health"].get<double>());
}

TEST_F(HeadlessPlay, AHeldKeyRepeatedByTheSystemHitsOnce) {
    saved["ghost"] = false;  // an empty press would be a miss
    song("[1000, 0, 0]");
    const platform::Dynamic r = play([&] {
        return keys({{1000, LEFT, true, false},
                     {1030, LEFT, true, true},
                     {1060, LEFT, true, true},
                     {1200, LEFT, false, false}});
    });
    EXPECT_EQ(ratings(r), std::vector<String>{"sick"});
    EXPECT_EQ(r["misses"], 0);
}

TEST_F(HeadlessPlay, MashingAWrongLaneWhileANoteIsDueGetsThePlayerKicked) {
    song("[1500, 0, 0], [2500, 0, 0]");
    const platform::Dynamic r = play([&] {
        std::vector<PlayInput::Event> ev;
        // Thirteen presses on the right while the left note is hittable.
        for (int i = 0; i < 13; ++i) {
            ev.push_back({1430 + i * 6.0, RIGHT, true, false});
            ev.push_back({1433 + i * 6.0, RIGHT, false, false});
        }
        return keys(ev);
    });
    EXPECT_EQ(code, HeadlessRunner::KICKED);
    EXPECT_EQ(r["death"], "kick");
    EXPECT_EQ(r["subState"], "SpammingSubState");
}

TEST_F(HeadlessPlay, TheResetKeyKillsWhereTheSaveAllowsIt) {
    saved["resetButton"] = true;
    song("[1000, 0, 0], [2000, 1, 0]");
    const platform::Dynamic r = play([] {
        return keys({{500, VxKey::R, true, false}, {520, VxKey::R, false, false}});
    });
    EXPECT_EQ(code, HeadlessRunner::DIED);
    EXPECT_EQ(r["death"], "reset");
    EXPECT_TRUE(r["judgements"].empty());
}

TEST_F(HeadlessPlay, AHoldReleasedEarlyMissesItsLastPieces) {
    song("[1000, 0, 1000]");
    const platform::Dynamic r = play([&] {
        return keys({{1000, LEFT, true, false}, {1300, LEFT, false, false}});
    });
    EXPECT_EQ(r["notesNotHit"], 0);
    EXPECT_GT(r["sustainPiecesNotHit"].get<int>(), 0);
    EXPECT_GT(r["misses"].get<int>(), 0);
    EXPECT_EQ(ratings(r).front(), "sick");
    EXPECT_EQ(ratings(r).back(), "miss");
}

// Deep dark's warden strikes four beats after each of its nine charges and crushes the player
// unless a snowball (the action key) was thrown in between. Autoplay throws on every
// difficulty (on the easiest the game throws for the player), so the song ends with the last
// charge's outro instead of the death screen.
TEST_F(HeadlessPlay, AutoplayBlocksEveryStrikeOfTheWarden) {
    songName = "deep dark";
    // At 1200 BPM the charges (beats 164 to 484) come between 8.2 and 24.2 s.
    for (Int d = 0; d <= 3; ++d)
        chart(songName, Highscore::formatSong(songName, d),
              R"("song": "deep dark", "bpm": 1200, "speed": 1, "needsVoices": true, "player1": "bf", )"
              R"("player2": "dad", "gfVersion": "gf", "stage": "deep-dark")",
              R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 0], [9000, 1, 0], [20000, 2, 0]]})");
    write("assets/data/deep dark/0.offset", "");
    tracks(songName, 30000);
    for (Int d = 0; d <= 3; ++d) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d);
        // The run stops once the song asks for the next screen, before this one is left: a
        // new engine, so its key listeners go with the old stage.
        freshEngine();
        difficulty = d;
        const platform::Dynamic r = play();
        EXPECT_EQ(code, HeadlessRunner::ENDED) << r["outcome"] << " at " << r["songPosition"];
        EXPECT_TRUE(r["death"].is_null()) << r["death"];
        EXPECT_EQ(r["misses"], 0);
        // Ended by the outro (the last throw, then a 2.5 s fade), before the music's end.
        EXPECT_GT(r["songPosition"].get<double>(), 24200);
        EXPECT_LT(r["songPosition"].get<double>(), 28000);
    }
}

// Two lanes held for 1.5 s, their pieces cut at the receptors frame by frame and removed as
// they are taken: once the hold is under way, the frames take no block of the slab heap (the
// engine's shared objects come from it).
TEST_F(HeadlessPlay, HoldingASustainTakesNoBlocks) {
    song("[1000, 0, 1500], [1000, 2, 1500]", 4000);
    load();
    HeadlessRunner::Options o;
    o.song = "fixture";
    o.autoplay = true;
    o.frameMs = 1000.0 / 60;
    engine->start(HeadlessRunner::firstState(o));
    HeadlessRunner runner(engine->app, o);
    while (!runner.over() && Conductor::songPosition < 1300) runner.step();
    std::vector<std::pair<double, int64_t>> taken;
    while (!runner.over() && Conductor::songPosition < 2400) {
        const int64_t before = platform::SlabHeap::allocations();
        runner.step();
        if (const int64_t n = platform::SlabHeap::allocations() - before)
            taken.emplace_back(Conductor::songPosition, n);
    }
    for (const auto& [at, n] : taken) ADD_FAILURE() << n << " blocks in the frame at " << at << " ms";
    EXPECT_EQ(runner.run(), HeadlessRunner::ENDED);
    const platform::Dynamic r = runner.report();
    EXPECT_EQ(r["sustainPiecesNotHit"], 0);
    EXPECT_GT(r["sustainPieces"].get<int>(), 20);
}

// A song whose instrumental is missing, or is no Ogg data, has no music to complete: the screen
// ends it after its last note and the tail, the score is saved, and the run ends.
TEST_F(HeadlessPlay, ASongWithoutItsInstrumentalEndsAfterItsLastNote) {
    const struct {
        const char* name;
        const char* inst;  // null: no file
    } cases[] = {{"no instrumental in the pack", nullptr},
                 {"an instrumental that is not Ogg data", "not ogg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshEngine();
        song("[600, 0, 0], [1000, 1, 300]");
        if (c.inst)
            write("assets/songs/fixture/Inst.ogg", c.inst);
        else
            std::filesystem::remove(dir.path() / "assets/songs/fixture/Inst.ogg");
        const platform::Dynamic r = play();
        EXPECT_EQ(code, HeadlessRunner::ENDED) << r.dump();
        EXPECT_EQ(r["notesNotHit"], 0);
        EXPECT_GT(r["score"], 0);
        EXPECT_EQ(r["savedScore"], r["score"]);
        const double end = r["songPosition"].get<double>();
        EXPECT_GE(end, 1000 + SongFlow::TAIL_WITHOUT_MUSIC);
        EXPECT_LT(end, 1300 + SongFlow::TAIL_WITHOUT_MUSIC + 50);
    }
}

// A song without length that the screen does not end counts as stalled once the song clock is
// that far past its last note.
TEST_F(HeadlessPlay, ASongWithoutLengthThatRunsOnStallsTheRun) {
    song("[600, 0, 0]");
    std::filesystem::remove(dir.path() / "assets/songs/fixture/Inst.ogg");
    load();
    HeadlessRunner::Options o;
    o.song = songName;
    o.difficulty = difficulty;
    o.autoplay = true;
    engine->start(HeadlessRunner::firstState(o));
    saved.write();
    HeadlessRunner runner(engine->app, o);
    while (runner.step() && !(PlayState::instance && PlayState::instance->flow().songStarted)) {
    }
    ASSERT_TRUE(PlayState::instance);
    EXPECT_EQ(PlayState::instance->flow().songLength, 0);
    // As if the screen had no end for it.
    PlayState::instance->flow().endWithoutMusic = 0;
    EXPECT_EQ(runner.run(), HeadlessRunner::STALLED);
    const double end = runner.report()["songPosition"].get<double>();
    EXPECT_GT(end, 600 + HeadlessRunner::stallMs);
    EXPECT_LT(end, 600 + HeadlessRunner::stallMs + 100);
}
