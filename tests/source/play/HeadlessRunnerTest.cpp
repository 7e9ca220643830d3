/*
 * Exercises a scripted run of the play screen from its command line to its report. Arguments
 * become runner options, key events come from JSON or are worked out from a list of notes, and the
 * runner steps the application while handing it those keys at their song times. A recorder goes
 * the other way: keys that reach the stage become a file that loads back as input. The run tests
 * share static state such as the song clock, the platform clock and the current screen, so the
 * chart is written first, then the screen is started, and the input is set before the first step.
 */
#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PlayFixture.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/display/Stage.h"
#include "source/play/HeadlessRunner.h"
#include "source/play/PlayInput.h"
#include "source/play/PlayInputRecorder.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using vexel::VxKey;

// [SECTION] Arguments

TEST(HeadlessRunnerArguments, AWholeRunIsNamedAndEveryBadArgumentIsRefusedWithItsReason) {
    // The capital in "Tutorial" shows that the song name is lowered, and "-7" shows that a value
    // may begin with a dash without being taken for an option.
    const auto ok =
        HeadlessRunner::parse({"--headless", "--play", "Tutorial", "--difficulty", "2", "--autoplay",
                               "--seed", "-7", "--frame-ms", "16.5", "--report", "out.json"});
    EXPECT_EQ(ok.song, "tutorial");
    EXPECT_EQ(ok.difficulty, 2);
    EXPECT_TRUE(ok.autoplay);
    EXPECT_EQ(ok.seed, -7);
    EXPECT_DOUBLE_EQ(ok.frameMs, 16.5);
    EXPECT_EQ(ok.reportPath, "out.json");
    // The options may come in another order. With no --frame-ms the frame falls back to 1000 /
    // 120, about 8.33 ms.
    const auto file =
        HeadlessRunner::parse({"--headless", "--input", "keys.json", "--play", "x", "--difficulty", "0"});
    EXPECT_FALSE(file.autoplay);
    EXPECT_EQ(file.inputPath, "keys.json");
    EXPECT_NEAR(file.frameMs, 1000.0 / 120, 1e-9);

    struct Case {
        std::vector<String> args;
        const char* reason;
    };
    // Each row has a single fault, so the expected reason cannot be hidden by another one. "1x"
    // and "8ms" show that the whole text has to be a number, and "nan" that being readable as a
    // double is not enough.
    const Case bad[] = {
        {{"--headless", "--difficulty", "1", "--autoplay"}, "--play <song> is needed"},
        {{"--headless", "--play", "x", "--autoplay"}, "--difficulty <0..3> is needed"},
        {{"--headless", "--play", "x", "--difficulty", "1"}, "one of --autoplay and --input"},
        {{"--headless", "--play", "x", "--difficulty", "1", "--autoplay", "--input", "f"},
         "one of --autoplay"},
        {{"--headless", "--play", "x", "--difficulty", "4", "--autoplay"}, "--difficulty takes 0 to 3"},
        {{"--headless", "--play", "x", "--difficulty", "1x", "--autoplay"}, "--difficulty takes 0 to 3"},
        {{"--headless", "--play", "x", "--difficulty", "1", "--autoplay", "--seed", "1.5"}, "--seed takes"},
        {{"--headless", "--play", "x", "--difficulty", "1", "--autoplay", "--frame-ms", "0"},
         "--frame-ms takes"},
        {{"--headless", "--play", "x", "--difficulty", "1", "--autoplay", "--frame-ms", "nan"}, "--frame-ms"},
        {{"--headless", "--play", "x", "--difficulty", "1", "--autoplay", "--frame-ms", "8ms"}, "--frame-ms"},
        {{"--headless", "--play", "x", "--difficulty", "1", "--autoplay", "--report"},
         "--report needs a value"},
        {{"--headless", "--play", "", "--difficulty", "1", "--autoplay"}, "--play needs a song name"},
        {{"--headless", "--play", "x", "--difficulty", "1", "--autoplay", "--window-width=9"},
         "unknown option"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.reason);
        try {
            HeadlessRunner::parse(c.args);
            // A non-fatal failure, so the remaining rows still run. An exception that is not a
            // platform::Error leaves the loop and fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const platform::Error& e) {
            EXPECT_NE(String(e.what()).find(c.reason), String::npos) << e.what();
        }
    }
    // The flag counts wherever it stands, here after the song's name.
    EXPECT_TRUE(HeadlessRunner::wanted({"--play", "x", "--headless"}));
    EXPECT_FALSE(HeadlessRunner::wanted({"--play", "x"}));
}

// [SECTION] Input files

TEST(PlayInputFile, EventsSurviveTheFileInTimeOrderAndBadFilesSayWhatIsWrong) {
    PlayInput in;
    in.song = "fixture";
    in.difficulty = 3;
    // Deliberately out of time order. A negative time lies before the song's zero and has to
    // survive too; the fractions .25 and .5 are exact in binary, so the events can be compared for
    // equality.
    in.events = {{1200.25, VxKey::LEFT, true, false},
                 {1250, VxKey::LEFT, true, true},
                 {-300.5, VxKey::D, false, false},
                 {1400, VxKey::LEFT, false, false}};
    const PlayInput back = PlayInput::parse(in.toJson());
    EXPECT_EQ(back.song, "fixture");
    EXPECT_EQ(back.difficulty, 3);
    // Sorted only now, after toJson has taken the unsorted list, so the comparison shows that the
    // way through the text puts the events in order.
    in.sort();
    EXPECT_EQ(back.events, in.events);
    EXPECT_DOUBLE_EQ(back.events.front().timeMs, -300.5);

    // Equal times keep the file's order (a release and a press of one key).
    const PlayInput tie = PlayInput::parse(
        R"({"format": "pellox-input", "version": 1, "events": [{"t": 5, "key": "A", "down": false},
            {"t": 5, "key": "a", "down": true}, {"t": 1, "key": "S", "down": false, "repeat": true}]})");
    ASSERT_EQ(tie.events.size(), 3u);
    // The S release at 1 ms stood last in the file and comes first here; its "repeat": true is
    // dropped.
    EXPECT_FALSE(tie.events[0].repeat);  // a release is never a repeat
    // A sort that swapped equal times would put the press before the release and leave the key up
    // instead of down.
    EXPECT_FALSE(tie.events[1].down);
    EXPECT_TRUE(tie.events[2].down);
    // The press was written as "a": key names are read in either case.
    EXPECT_EQ(tie.events[2].keyCode, VxKey::A);

    struct Case {
        const char* text;
        const char* reason;
    };
    // The rows go from the outside in: the text, the root, the header fields, then a single event.
    // Types are not converted: "5" is no time and 1 is no true. A missing version is told apart
    // from a wrong one, and events are counted from 0 in the message.
    const Case bad[] = {
        {"{", "not JSON"},
        {"[]", "not a JSON object"},
        {R"({"format": "other", "version": 1, "events": []})", "\"format\" is not"},
        {R"({"format": "pellox-input", "version": 2, "events": []})", "version 2 is not 1"},
        {R"({"format": "pellox-input", "events": []})", "version missing"},
        {R"({"format": "pellox-input", "version": 1})", "\"events\" is not a list"},
        {R"({"format": "pellox-input", "version": 1, "difficulty": 7, "events": []})", "\"difficulty\""},
        {R"({"format": "pellox-input", "version": 1, "song": 3, "events": []})", "\"song\" is not a text"},
        {R"({"format": "pellox-input", "version": 1, "events": [1]})", "event 0 is not an object"},
        {R"({"format": "pellox-input", "version": 1, "events": [{"key": "A", "down": true}]})",
         "event 0: \"t\""},
        {R"({"format": "pellox-input", "version": 1, "events": [{"t": "5", "key": "A", "down": true}]})",
         "\"t\" is not a finite"},
        {R"({"format": "pellox-input", "version": 1, "events": [{"t": 1, "key": "NOKEY", "down": true}]})",
         "\"NOKEY\" is not a key"},
        {R"({"format": "pellox-input", "version": 1, "events": [{"t": 1, "key": "A", "down": 1}]})",
         "\"down\" is not true or false"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.text);
        try {
            PlayInput::parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const platform::Error& e) {
            EXPECT_NE(String(e.what()).find(c.reason), String::npos) << e.what();
        }
    }

    TempDir dir;
    in.save(dir.str() + "/keys.json");
    // The events were sorted above, so the loaded list must equal them as it stands.
    EXPECT_EQ(PlayInput::load(dir.str() + "/keys.json").events, in.events);
    // No temporary file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(dir.str() + "/keys.json.tmp"));
    EXPECT_THROW(PlayInput::load(dir.str() + "/missing.json"), platform::Error);
    // A folder that does not exist: nothing is written, the error says so.
    EXPECT_THROW(in.save(dir.str() + "/no/such/folder/keys.json"), platform::Error);
}

TEST(PlayInputPerfect, EveryNoteIsPressedAtItsTimeAndReleasedAfterItsHoldBeforeTheLanesNextPress) {
    const std::array<Int, 4> keys = {VxKey::A, VxKey::S, VxKey::W, VxKey::D};
    // Notes are given as time, lane and hold length. In lane 0 the tap at 1000 would be held 40
    // ms, to 1040, but the next press is at 1015, so it is let go halfway, at 1007.5. In lane 2
    // the hold from 2000 would last to 3000, but the press at 2600 ends it 10 ms earlier, at 2590.
    // Without such a gap the key would still be down when its next press comes.
    const PlayInput p = PlayInput::perfect(
        {
            {1000, 0, 0},     // a tap: held tapMs
            {500, 1, 300},    // a hold, listed out of order
            {1000.5, 0, 0},   // stacked on the first: no press of its own
            {1015, 0, 0},     // close behind: the first is released halfway
            {2000, 2, 1000},  // a hold cut short by the next press of its lane
            {2600, 2, 0},
            {3000, 5, 0},  // no such lane
        },
        keys);
    using E = PlayInput::Event;
    // All lanes are merged by time, so S at 500 leads although its note was listed second. The
    // stacked note and the one in lane 5 add nothing.
    const std::vector<E> expected = {
        {500, VxKey::S, true, false},     {800, VxKey::S, false, false},  {1000, VxKey::A, true, false},
        {1007.5, VxKey::A, false, false}, {1015, VxKey::A, true, false},  {1055, VxKey::A, false, false},
        {2000, VxKey::W, true, false},    {2590, VxKey::W, false, false}, {2600, VxKey::W, true, false},
        {2640, VxKey::W, false, false},
    };
    EXPECT_EQ(p.events, expected);
}

// [SECTION] Runs of the play screen

namespace {

// Gives the run tests a small song of their own and one call that plays it through to its report.
class HeadlessRun : public PlayFixture {
protected:
    // A 3-second song at 120 BPM with the given player notes.
    void song(const std::string& notes, int ms = 3000) {
        // The notes are pasted into the JSON as text, so they must be comma-separated arrays of
        // time, lane and hold length.
        chart("fixture", "fixture", fields("fixture"),
              R"({"mustHitSection": true, "sectionNotes": [)" + notes + "]}");
        write("assets/data/fixture/0.offset", "");
        tracks("fixture", ms);
        countdownSounds();
    }
    HeadlessRunner::Options options(bool autoplay = true) {
        HeadlessRunner::Options o;
        o.song = "fixture";
        o.difficulty = 1;
        o.autoplay = autoplay;
        o.frameMs = 1000.0 / 60;
        return o;
    }
    // Starts the screen and runs it to its end; the report.
    platform::Dynamic play(const HeadlessRunner::Options& o, std::optional<PlayInput> input = std::nullopt,
                           int* code = nullptr) {
        // The runner drives an application whose screen is already started, so this comes first;
        // the input has to be in place before run() begins to step.
        start("fixture");
        HeadlessRunner runner(engine->app, o);
        if (input) runner.setInput(*input);
        const int exit = runner.run();
        if (code) *code = exit;
        return runner.report();
    }
};

}  // namespace

TEST_F(HeadlessRun, ASongPlaysToItsEndAndTheReportSaysWhatHappened) {
    song("[1000, 0, 0], [1500, 1, 500], [2000, 3, 0]");
    int code = -1;
    const platform::Dynamic r = play(options(), std::nullopt, &code);
    EXPECT_EQ(code, HeadlessRunner::ENDED);
    EXPECT_EQ(r["outcome"], "ended");
    EXPECT_EQ(r["song"], "fixture");
    // The hold at 1500 counts as one note here; the pieces of its tail are counted apart, in
    // sustainPieces.
    EXPECT_EQ(r["notes"], 3);
    EXPECT_GT(r["sustainPieces"].get<int>(), 0);
    // The screen asked for what follows the song, at its end.
    EXPECT_FALSE(r["nextState"].is_null());
    // The tracks last 3000 ms; the bound leaves 100 ms for where the last frames fall.
    EXPECT_GT(r["songPosition"].get<double>(), 2900);
    // The countdown's ticks and both tracks were heard, in order.
    std::vector<String> ids;
    for (const auto& s : r["sounds"]) ids.push_back(s["id"].get<String>());
    ASSERT_GE(ids.size(), 6u);
    EXPECT_EQ(ids[0], "assets/sounds/intro3.ogg");
    EXPECT_NE(std::find(ids.begin(), ids.end(), "songs:assets/songs/fixture/Inst.ogg"), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), "songs:assets/songs/fixture/Voices.ogg"), ids.end());
    // Combo and health every quarter second of the song.
    const auto& samples = r["samples"];
    // Samples are 250 ms apart, so index 4 is 4 * 250 = 1000 ms, and eleven of them reach 2500 ms.
    ASSERT_GE(samples.size(), 11u);
    EXPECT_EQ(samples[0]["time"], 0.0);
    EXPECT_EQ(samples[4]["time"], 1000.0);
    EXPECT_EQ(samples[0]["heartHealth"], 20);
}

TEST_F(HeadlessRun, KeysGoInBetweenFramesAtTheirOwnTimesThroughTheApplication) {
    song("[1000, 0, 0]");
    load();
    PlayState::SONG = Song::loadFromJson("fixture", "fixture");
    startScreen();
    // What the stage hears of each key: its type and the platform clock when it came.
    struct Heard {
        String type;
        uint32_t code;
        bool repeat;
        double clockMs, songMs;
    };
    std::vector<Heard> heard;
    auto listen = [&](platform::Event& e) {
        // The cast to a reference throws if the event is of another type, so a wrong event cannot
        // pass as a key.
        auto& k = dynamic_cast<platform::KeyboardEvent&>(e);
        heard.push_back({k.type, k.keyCode, k.repeat, platform::Clock::nowMs(), Conductor::songPosition});
    };
    // The last argument is the tag by which the listener is removed at the end; the two
    // registrations use different addresses.
    engine->app.stage().addEventListener(platform::KeyboardEvent::KEY_DOWN, listen, 0, &heard);
    engine->app.stage().addEventListener(platform::KeyboardEvent::KEY_UP, listen, 0, &listen);

    ASSERT_TRUE(framesUntil([&] { return Conductor::songPosition >= 0; }));
    PlayInput input;
    // Two presses and a repeat inside one 60 fps frame, a release in the next.
    const double t = std::floor(Conductor::songPosition) + 100;
    input.events = {{t + 2, VxKey::A, true, false},
                    {t + 6, VxKey::S, true, false},
                    {t + 9, VxKey::S, true, true},
                    {t + 20, VxKey::NUMPADFOUR, false, false}};
    HeadlessRunner::Options o = options(false);
    HeadlessRunner runner(engine->app, o);
    runner.setInput(input);
    // The clock and song position before each frame.
    struct Frame {
        double clockMs, songMs;
    };
    std::vector<Frame> frames;
    while (heard.size() < 4) {
        // Noted before the step, because the step moves both the clock and the song position.
        frames.push_back({platform::Clock::nowMs(), Conductor::songPosition});
        if (!runner.step()) break;
    }
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].type, "keyDown");
    EXPECT_EQ(heard[0].code, uint32_t(VxKey::A));
    EXPECT_EQ(heard[1].code, uint32_t(VxKey::S));
    EXPECT_FALSE(heard[1].repeat);
    EXPECT_TRUE(heard[2].repeat);
    EXPECT_EQ(heard[3].type, "keyUp");
    EXPECT_EQ(heard[3].code, uint32_t(VxKey::NUMPADFOUR));
    // Each key comes at the clock where the song reaches its time after the frame before it;
    // the first three share one frame.
    auto frameOf = [&](const Heard& h) {
        // Picks the last frame that began at or before the key's clock time.
        size_t i = 0;
        for (size_t j = 0; j < frames.size(); ++j)
            if (frames[j].clockMs <= h.clockMs) i = j;
        return i;
    };
    const double times[] = {t + 2, t + 6, t + 9, t + 20};
    for (size_t i = 0; i < heard.size(); ++i) {
        const Frame& f = frames[frameOf(heard[i])];
        // The song position moves with the frames, so between them a key still sees the value of
        // the frame before, while the platform clock has already gone on.
        EXPECT_DOUBLE_EQ(heard[i].songMs, f.songMs);
        // Song position at the frame plus the clock time since then gives the key's time: with the
        // song at 95, a key meant for 102 must come 7 ms later.
        EXPECT_NEAR(f.songMs + (heard[i].clockMs - f.clockMs), times[i], 1e-6);
    }
    EXPECT_EQ(frameOf(heard[0]), frameOf(heard[2]));
    EXPECT_LT(frameOf(heard[2]), frameOf(heard[3]));
    // The listener refers to locals of this test, so it has to go before they do.
    engine->app.stage().removeEventListener(platform::KeyboardEvent::KEY_DOWN, &heard);
    engine->app.stage().removeEventListener(platform::KeyboardEvent::KEY_UP, &listen);
}

TEST_F(HeadlessRun, TheSameInputGivesTheSameReport) {
    song("[1000, 0, 0], [1250, 2, 0], [1500, 1, 400]");
    const platform::Dynamic first = play(options());
    // The fixture is rebuilt by hand so that the second run starts from the same state as the
    // first; the song is then written again.
    TearDown();
    SetUp();
    song("[1000, 0, 0], [1250, 2, 0], [1500, 1, 400]");
    const platform::Dynamic second = play(options());
    // Comparing the whole text covers the sounds and samples as well as the outcome.
    EXPECT_EQ(first.dump(), second.dump());
}

TEST_F(HeadlessRun, AKeyNoSdlKeyGivesIsRefusedBeforeTheRun) {
    song("[1000, 0, 0]");
    start("fixture");
    HeadlessRunner runner(engine->app, options(false));
    PlayInput input;
    input.events = {{0, VxKey::ANY, true, false}};
    // Refused when the input is set, before a single step is taken.
    EXPECT_THROW(runner.setInput(input), platform::Error);
}

TEST_F(HeadlessRun, TheWindowsRecordingPlaysTheSameKeysAtTheSameSongTimes) {
    song("[1000, 0, 0], [2000, 3, 0]");
    const String path = dir.str() + "/keys.json";
    {
        // Made before the screen starts, and kept in a scope of its own so that it is gone when
        // the file is read back.
        PlayInputRecorder recorder(engine->app.stage(), path);
        start("fixture");
        ASSERT_TRUE(framesUntil([&] { return Conductor::songPosition >= 500; }));
        // Keys as the window delivers them: between frames, through the application.
        auto key = [&](SDL_Scancode sc, bool down) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = sc;
            // This macro gives the right key code for keys without a character, such as the
            // arrows. Letter keys have their character as key code and would need another mapping.
            e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(sc);
            engine->app.handleSdlEvent(e);
        };
        // Taken before the clock moves: the keys come 3 ms and 3 + 4 = 7 ms later with no frame
        // between, so the recorder must add the clock's advance to this position.
        const double songAtFrame = Conductor::songPosition;
        platform::Clock::advance(3);
        key(SDL_SCANCODE_LEFT, true);
        platform::Clock::advance(4);
        key(SDL_SCANCODE_LEFT, false);
        frame(10);
        EXPECT_EQ(recorder.recording().song, "fixture");
        ASSERT_EQ(recorder.recording().events.size(), 2u);
        EXPECT_NEAR(recorder.recording().events[0].timeMs, songAtFrame + 3, 1e-6);
        EXPECT_NEAR(recorder.recording().events[1].timeMs, songAtFrame + 7, 1e-6);
        EXPECT_FALSE(std::filesystem::exists(path));
        // The screen's end writes the file.
        ASSERT_TRUE(framesUntil([&] { return PlayState::instance != screen.get(); }, 10, 1000));
        // One more frame after the screen has gone, so that its end has been handled before the
        // file is looked for.
        frame(10);
        // Checked while the recorder still lives, so the file does not depend on its destructor.
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    const PlayInput back = PlayInput::load(path);
    EXPECT_EQ(back.song, "fixture");
    EXPECT_EQ(back.difficulty, PlayState::storyDifficulty);
    ASSERT_EQ(back.events.size(), 2u);
    EXPECT_EQ(back.events[0].keyCode, VxKey::LEFT);
    EXPECT_TRUE(back.events[0].down);
    EXPECT_FALSE(back.events[1].down);
    // A flag without its value is an error, whereas a missing flag simply means no recording.
    EXPECT_THROW(PlayInputRecorder::pathFromArguments({"--record"}), platform::Error);
    EXPECT_EQ(PlayInputRecorder::pathFromArguments({"--record", "a.json"}), std::optional<String>("a.json"));
    EXPECT_EQ(PlayInputRecorder::pathFromArguments({"--play", "x"}), std::nullopt);
}
