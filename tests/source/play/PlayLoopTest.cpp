#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_timer.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "platform/app/Application.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Event.h"
#include "platform/display/Stage.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/controls/Controls.h"
#include "source/controls/KeyboardScheme.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Highscore.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/FreeplayState.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/DeathSubState.h"
#include "source/play/PlayReport.h"
#include "source/play/SpammingSubState.h"
#include "vexel/VxSubState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

using namespace game;
using vexel::VxKey;

namespace {

// Every judgement and death the loop reports.
struct Recorder : PlayReport {
    struct Judged {
        double time;
        int lane;
        std::string rating;
        double diff;
    };
    std::vector<Judged> judged;
    std::vector<std::string> deaths;
    void noteJudged(double t, int lane, std::string_view rating, double diff) override {
        judged.push_back({t, lane, std::string(rating), diff});
    }
    void death(std::string_view reason) override { deaths.emplace_back(reason); }
    size_t count(const std::string& rating) const {
        return std::count_if(judged.begin(), judged.end(),
                             [&](const Judged& j) { return j.rating == rating; });
    }
};

const Int laneKeys[] = {VxKey::LEFT, VxKey::DOWN, VxKey::UP, VxKey::RIGHT};

// A song at 120 BPM (500 ms a beat) whose one section is the player's, played with the
// arrow keys on the manual clock. Presses happen between frames at chosen moments.
class PlayLoop : public PlayFixture {
protected:
    Recorder recorder;
    Ref<vexel::VxSubState> opened;
    std::string openedBy;

    void SetUp() override {
        PlayFixture::SetUp();
        // Free-play songs on the classic bar; the heart tests choose the hearts.
        FreeplayState::useTerravoxHealth = false;
        PlayReport::install(&recorder);
        PlayState::deathScreen = [this](Float, Float, Int, const std::optional<String>&) {
            openedBy = "death";
            return opened = platform::makeRef<vexel::VxSubState>();
        };
        PlayState::spammingScreen = [this] {
            openedBy = "kick";
            return opened = platform::makeRef<vexel::VxSubState>();
        };
    }
    void TearDown() override {
        PlayReport::install(nullptr);
        PlayFixture::TearDown();
    }

    // Notes as "[time, lane, sustain]" entries of one player section, and tracks of ms.
    void song(const std::string& entries, int ms = 4000, const std::string& extra = "") {
        chart("fixture", "fixture", fields("fixture", extra),
              R"({"mustHitSection": true, "sectionNotes": [)" + entries + "]}");
        write("assets/data/fixture/0.offset", "");
        tracks("fixture", ms);
        start("fixture");
        // Player 1's controls, as the title screen makes them: held lanes come from them.
        PlayerSettings::init();
        if (PlayerSettings* p = PlayerSettings::get_player1(); p && p->controls)
            p->controls->setKeyboardScheme(KeyboardScheme::Duo(true), true);
    }
    // Frames of 10 ms until the song clock has passed the time.
    void playUntil(Float songMs, double frameMs = 10) {
        ASSERT_TRUE(framesUntil([&] { return Conductor::songPosition >= songMs; }, frameMs, 5000));
    }
    // The platform clock at which the song clock reads songMs (it runs at the clock's pace).
    double clockAt(Float songMs) const {
        const double now = platform::Clock::nowMs();
        return now + (songMs - screen->judge().songTimeAt(now));
    }
    void key(const char* type, Int code, double at, bool repeat = false) {
        platform::Clock::set(std::max(at, platform::Clock::nowMs()));
        platform::KeyboardEvent e(type);
        e.keyCode = static_cast<uint32_t>(code);
        // Letters come with their character, as the platform sends them.
        if (code >= VxKey::A && code <= VxKey::Z) e.charCode = static_cast<uint32_t>(code - VxKey::A + 'a');
        e.repeat = repeat;
        e.timestamp = at;
        engine->app.stage().dispatchEvent(e);
    }
    // A key pressed at a song time between frames, optionally released later.
    void press(Int lane, Float songMs) {
        key(platform::KeyboardEvent::KEY_DOWN, laneKeys[lane], clockAt(songMs));
    }
    void release(Int lane, Float songMs) {
        key(platform::KeyboardEvent::KEY_UP, laneKeys[lane], clockAt(songMs));
    }
    // The next frame at an exact clock time.
    void frameAt(double clockMs) { frame(clockMs - platform::Clock::nowMs()); }
    Ref<vexel::VxSound> music() const { return vexel::VxG::sound->music; }
};

}  // namespace

// [SECTION] Whole songs

TEST_F(PlayLoop, PerfectPlayHitsEveryNoteSickAndTheSongEndsWithItsScoreSaved) {
    song("[600, 0, 0], [900, 1, 0], [1200, 2, 0], [1500, 3, 0], [1800, 0, 0]", 2500);
    for (Float t : {600.0, 900.0, 1200.0, 1500.0, 1800.0}) {
        playUntil(t - 40);
        const Int lane = static_cast<Int>(recorder.judged.size() % 4);
        press(lane, t);
        release(lane, t + 30);
    }
    ASSERT_EQ(recorder.judged.size(), 5u);
    for (const auto& j : recorder.judged) {
        EXPECT_EQ(j.rating, "sick");
        EXPECT_NEAR(j.diff, 0, 1e-6);
    }
    EXPECT_EQ(screen->judge().score().songScore, 5 * 350);
    EXPECT_EQ(PlayState::combo, 5);
    EXPECT_EQ(PlayState::misses, 0);
    EXPECT_DOUBLE_EQ(screen->judge().score().accuracy, 100);
    EXPECT_EQ(screen->judge().saveNotes().size(), 5u);
    // The music's end ends the song and stores the score.
    ASSERT_TRUE(framesUntil([&] { return screen->flow().songFinished; }, 10, 1000));
    EXPECT_EQ(Highscore::getScore(Highscore::formatSong("fixture", 1), 1), 5 * 350);
}

TEST_F(PlayLoop, NoInputMissesEveryNoteWhenItLeavesAndCostsHealth) {
    song("[600, 0, 0], [900, 1, 0], [1200, 2, 0]");
    const Float before = screen->vitals().health;
    // A note is missed once it is 350 / speed ms late, not when it passes the receptor.
    playUntil(900);
    EXPECT_EQ(PlayState::misses, 0);
    playUntil(960);
    EXPECT_EQ(PlayState::misses, 1);
    playUntil(1600);
    EXPECT_EQ(PlayState::misses, 3);
    ASSERT_EQ(recorder.count("miss"), 3u);
    EXPECT_LT(recorder.judged[0].diff, -350);
    EXPECT_EQ(screen->judge().score().songScore, -30);
    EXPECT_EQ(PlayState::combo, 0);
    EXPECT_NEAR(screen->vitals().health, std::min<Float>(2, before) - 3 * 0.03, 1e-9);
    EXPECT_EQ(screen->judge().score().totalPlayed, 3);
    EXPECT_DOUBLE_EQ(screen->judge().score().accuracy, 0);
    EXPECT_EQ(screen->judge().notes->length, 0);
}

// A poison or wither note is one to leave alone: passing unhit it costs nothing, while a press
// on it counts as a miss (and breaks the combo).
TEST_F(PlayLoop, HarmfulNotesLeftAloneAreNoMissesAndHitOnesAre) {
    song("[600, 0, 0], [900, 1, 0, 2], [1200, 2, 0, 3], [1500, 3, 0, 2]");
    playUntil(560);
    press(0, 600);
    release(0, 630);
    playUntil(1460);
    press(3, 1500);
    release(3, 1530);
    playUntil(2000);
    EXPECT_EQ(screen->judge().notes->length, 0);
    EXPECT_EQ(PlayState::misses, 1);
    EXPECT_EQ(recorder.count("miss"), 0u);
    EXPECT_EQ(PlayState::combo, 1);
}

// [SECTION] Timing

TEST_F(PlayLoop, APressIsRatedByItsOffsetFromTheNote) {
    struct Case {
        Float offset;
        const char* rating;
        Int score;
    };
    // Early presses count from 83 ms before the note (half the window), late ones up to 166 ms.
    const Case cases[] = {{0, "sick", 350},   {-40, "sick", 350}, {44, "sick", 350},  {60, "good", 200},
                          {-70, "good", 200}, {100, "bad", 0},    {150, "shit", -300}};
    std::string entries;
    Float t = 600;
    for (size_t i = 0; i < std::size(cases); ++i, t += 400)
        entries += (i ? ", [" : "[") + std::to_string(int(t)) + ", 0, 0]";
    song(entries, 5000);
    t = 600;
    for (const Case& c : cases) {
        playUntil(t + std::min<Float>(c.offset, 0) - 30);
        press(0, t + c.offset);
        release(0, t + c.offset + 10);
        t += 400;
    }
    ASSERT_EQ(recorder.judged.size(), std::size(cases));
    Int total = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(recorder.judged[i].rating, cases[i].rating) << "offset " << cases[i].offset;
        EXPECT_NEAR(recorder.judged[i].diff, -cases[i].offset, 1e-6);
        total += cases[i].score;
    }
    EXPECT_EQ(screen->judge().score().songScore, total);
    EXPECT_EQ(PlayState::sicks, 3);
    EXPECT_EQ(PlayState::goods, 2);
    EXPECT_EQ(PlayState::bads, 1);
    EXPECT_EQ(PlayState::shits, 1);
}

TEST_F(PlayLoop, APressIsJudgedAfterTheKeyManagerHasSeenItWhicheverListensFirst) {
    song("[1000, 0, 0]");
    // A key manager that starts listening after the screen did (as one made anew would).
    vexel::VxKeyboard* before = vexel::VxG::keys.get();
    vexel::VxG::keys =
        vexel::VxG::inputs->replace(before, platform::makeRef<vexel::VxKeyboard>(&engine->app.stage()));
    playUntil(970);
    press(0, 1000);
    release(0, 1010);
    ASSERT_EQ(recorder.judged.size(), 1u);
    EXPECT_EQ(recorder.judged[0].rating, "sick");
    EXPECT_EQ(PlayState::misses, 0);
}

TEST_F(PlayLoop, HeldLanesAreReadByNameFromTheControls) {
    song("[1000, 0, 0]");
    playUntil(500);
    press(0, 510);
    press(2, 510);
    playUntil(530);
    EXPECT_EQ(screen->judge().parseKeys(), (std::vector<Bool>{true, false, true, false}));
    EXPECT_EQ(screen->judge().parseKeys("_R"), (std::vector<Bool>(4, false)));
    // A suffix that names no member reads as not held.
    EXPECT_EQ(screen->judge().parseKeys("_NONE"), (std::vector<Bool>(4, false)));
    EXPECT_EQ(screen->judge().parseKeys(std::nullopt), (std::vector<Bool>{true, false, true, false}));
    release(0, 540);
    release(2, 540);
}

TEST_F(PlayLoop, TwoPressesInOneFrameAreRatedEachAtItsOwnTime) {
    song("[1000, 0, 0], [1060, 1, 0]");
    // 60 frames a second: both presses fall between the same two frames, 12 ms apart.
    playUntil(980, 1000.0 / 60);
    const Float p = Conductor::songPosition;
    const double nextFrame = platform::Clock::nowMs() + 1000.0 / 60;
    press(0, p + 2);
    press(1, p + 14);
    ASSERT_LT(platform::Clock::nowMs(), nextFrame);
    frameAt(nextFrame);
    ASSERT_EQ(recorder.judged.size(), 2u);
    EXPECT_EQ(recorder.judged[0].rating, "sick");
    EXPECT_NEAR(recorder.judged[0].diff, 1000 - (p + 2), 5e-4);  // rated on a microsecond grid
    EXPECT_EQ(recorder.judged[1].rating, "good");
    EXPECT_NEAR(recorder.judged[1].diff, 1060 - (p + 14), 5e-4);
}

TEST_F(PlayLoop, APressBeforeTheFirstFrameThatShowsTheNoteStillHitsIt) {
    // The note enters the window between frames: the frame's clock alone would find it too
    // early to hit, the press's own time does not.
    song("[1000, 2, 0]");
    playUntil(900, 1000.0 / 30);
    press(2, 1000 - 20);
    ASSERT_EQ(recorder.judged.size(), 1u);
    EXPECT_EQ(recorder.judged[0].rating, "sick");
    EXPECT_NEAR(recorder.judged[0].diff, 20, 1e-6);
}

// [SECTION] Presses that hit more or less than one note

TEST_F(PlayLoop, StackedNotesFallToOnePressAndNotesAMillisecondApartDoNot) {
    song("[800, 0, 0], [800, 0, 0], [1400, 1, 0], [1401, 1, 0]");
    playUntil(780);
    press(0, 800);
    release(0, 820);
    frame(10);
    // The doubled note is hit with the first.
    EXPECT_EQ(recorder.judged.size(), 2u);
    EXPECT_EQ(screen->judge().notes->length, 2);
    EXPECT_EQ(PlayState::combo, 2);
    playUntil(1380);
    press(1, 1400);
    release(1, 1420);
    frame(10);
    EXPECT_EQ(recorder.judged.size(), 3u);
    // The note a millisecond later is still there, to be hit or missed on its own.
    ASSERT_EQ(screen->judge().notes->length, 1);
    EXPECT_DOUBLE_EQ(screen->judge().notes->members[0]->strumTime, 1401);
}

TEST_F(PlayLoop, AKeyHeldByTheSystemsRepeatHitsOneNoteOnly) {
    song("[800, 0, 0], [850, 0, 0]");
    playUntil(780);
    press(0, 800);
    frame(10);
    key(platform::KeyboardEvent::KEY_DOWN, VxKey::LEFT, clockAt(840), true);
    frame(10);
    key(platform::KeyboardEvent::KEY_DOWN, VxKey::LEFT, clockAt(852), true);
    EXPECT_EQ(recorder.judged.size(), 1u);
    EXPECT_EQ(PlayState::misses, 0);
}

TEST_F(PlayLoop, GhostTappingForgivesEmptyPressesButCountsWrongLanesWhileANoteIsHittable) {
    struct Case {
        bool ghost;
        Float at;
        Int misses, violations;
    };
    // At 100 ms no note is hittable; at 590 the note in lane 0 is, but the press is in lane 3.
    const Case cases[] = {{true, 100, 0, 0}, {true, 590, 0, 1}, {false, 100, 1, 0}, {false, 590, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ghost) + " at " + std::to_string(int(c.at)));
        saved["ghost"] = c.ghost;
        TearDown();
        SetUp();
        saved["ghost"] = c.ghost;
        song("[600, 0, 0]");
        playUntil(c.at - 20);
        press(3, c.at);
        EXPECT_EQ(PlayState::misses, c.misses);
        EXPECT_EQ(screen->judge().mashViolations(), c.violations);
        EXPECT_TRUE(recorder.judged.empty());
    }
}

// [SECTION] Holds

TEST_F(PlayLoop, AHoldReleasedEarlyMissesThePiecesThatFollow) {
    // 120 BPM: a step is 125 ms, so a 500 ms hold has four pieces after its head.
    song("[800, 0, 500]", 3000);
    EXPECT_EQ(screen->judge().unspawnNotes.size(), 5u);
    playUntil(780);
    press(0, 800);
    // Held through the first two pieces (925, 1050), released before the third (1175).
    playUntil(1100);
    release(0, 1100);
    playUntil(1800);
    EXPECT_EQ(recorder.count("miss"), 2u);
    EXPECT_EQ(recorder.judged.size(), 5u);
    EXPECT_EQ(PlayState::misses, 2);
    // Pieces count for accuracy, not for score.
    EXPECT_EQ(screen->judge().score().songScore, 350 - 20);
}

// [SECTION] Ends of a run

TEST_F(PlayLoop, RunningOutOfHealthOpensTheGameOverAndSavesNoScore) {
    song("[600, 0, 0], [900, 0, 0]", 1500);
    playUntil(100);
    screen->vitals().health = 0.02;
    ASSERT_TRUE(framesUntil([&] { return !openedBy.empty(); }));
    EXPECT_EQ(openedBy, "death");
    EXPECT_EQ(PlayState::misses, 1);
    ASSERT_EQ(recorder.deaths.size(), 1u);
    EXPECT_EQ(recorder.deaths[0], "health");
    EXPECT_TRUE(screen->flow().paused);
    EXPECT_TRUE(PlayState::boyfriend->stunned);
    EXPECT_FALSE(screen->stage().camHUD()->visible);
    EXPECT_FALSE(music()->get_playing());
    for (int i = 0; i < 200; ++i) frame(10);
    EXPECT_FALSE(screen->flow().songFinished);
    EXPECT_EQ(Highscore::getScore(Highscore::formatSong("fixture", 1), 1), 0);
}

TEST_F(PlayLoop, TheResetKeyKillsOrRefusesWhereTheSongForbidsDamage) {
    saved["resetButton"] = true;
    struct Texts {
        String cantDie = Language::cantDie, deathReset = Language::deathReset;
        ~Texts() { Language::cantDie = cantDie, Language::deathReset = deathReset; }
    } keep;
    Language::cantDie = "Not here";
    Language::deathReset = "Reset";
    song("[2000, 0, 0]");
    playUntil(200);
    screen->vitals().canTakeDamage = false;
    key(platform::KeyboardEvent::KEY_DOWN, VxKey::R, platform::Clock::nowMs());
    frame(10);
    EXPECT_TRUE(openedBy.empty());
    EXPECT_EQ(tracesWith("no /kill here"), 1u);
    size_t refusals = 0;
    for (const auto& m : screen->members)
        if (auto* t = dynamic_cast<vexel::VxText*>(m.get()); t && t->exists && t->text == Language::cantDie) {
            ++refusals;
            EXPECT_DOUBLE_EQ(t->scale->x, 1.5);
        }
    EXPECT_EQ(refusals, 1u);
    key(platform::KeyboardEvent::KEY_UP, VxKey::R, platform::Clock::nowMs());
    frame(10);
    screen->vitals().canTakeDamage = true;
    screen->vitals().deathReason = "something else";
    key(platform::KeyboardEvent::KEY_DOWN, VxKey::R, platform::Clock::nowMs());
    frame(10);
    EXPECT_EQ(openedBy, "death");
    EXPECT_EQ(screen->vitals().deathReason, Language::deathReset);
    ASSERT_EQ(recorder.deaths.size(), 1u);
    EXPECT_EQ(recorder.deaths[0], "reset");
    EXPECT_FALSE(screen->vitals().regenTimer->active);
}

TEST_F(PlayLoop, ThirteenWrongLanePressesKickThePlayer) {
    saved["ghost"] = true;
    // A long note run keeps a note hittable in lane 0 while lane 3 is mashed.
    std::string entries;
    for (int t = 600; t <= 3000; t += 100) entries += (t > 600 ? ", [" : "[") + std::to_string(t) + ", 0, 0]";
    song(entries, 4000);
    playUntil(560);
    Float at = 570;
    for (int i = 0; i < 12; ++i, at += 2) {
        press(3, at);
        release(3, at + 1);
    }
    frame(10);
    EXPECT_EQ(screen->judge().mashViolations(), 12);
    EXPECT_TRUE(openedBy.empty());
    press(3, Conductor::songPosition + 1);
    frame(10);
    EXPECT_EQ(openedBy, "kick");
    ASSERT_EQ(recorder.deaths.size(), 1u);
    EXPECT_EQ(recorder.deaths[0], "kick");
    EXPECT_FALSE(screen->persistentDraw);
    EXPECT_TRUE(PlayState::boyfriend->stunned);
}

// [SECTION] The clock and the vocals

TEST_F(PlayLoop, VocalsThatDriftAreResyncedOnTheNextStep) {
    song("[3000, 0, 0]", 4000);
    playUntil(500);
    ASSERT_TRUE(screen->flow().vocals->get_playing());
    screen->flow().vocals->set_time(screen->flow().vocals->get_time() + 80);
    const size_t before = presences->seen.size();
    // The next step (a step is 125 ms) finds the drift and puts the vocals on the music.
    for (int i = 0; i < 14; ++i) frame(10);
    EXPECT_NEAR(screen->flow().vocals->get_time(), music()->get_time(), 12);
    EXPECT_GT(presences->seen.size(), before);
}

TEST_F(PlayLoop, NotesSpawnOneAFrameAndMoveWithTheClock) {
    song("[3600, 0, 0], [3600, 1, 0], [3600, 2, 0]", 5000);
    // Due within 3500 ms: they spawn at about 100 ms, one per frame.
    playUntil(95);
    const size_t first = screen->spawnedCount();
    frame(10);
    frame(10);
    EXPECT_LE(screen->spawnedCount(), first + 2);
    EXPECT_EQ(screen->judge().unspawnNotes.size(), 3u);
    playUntil(2600);
    ASSERT_EQ(screen->spawnedCount(), 3u);
    // Upward scroll at speed 1: 0.45 pixels a millisecond below the receptor.
    Note& n = *screen->judge().notes->members[0];
    StrumNote& r = *PlayState::playerStrums->members[size_t(n.noteData)];
    EXPECT_NEAR(n.distance, -0.45 * (Conductor::songPosition - n.strumTime), 1e-9);
    EXPECT_NEAR(n.y - r.y, 0.45 * (n.strumTime - Conductor::songPosition), 1e-6);
    EXPECT_NEAR(n.x, r.x, 1e-6);
}

TEST_F(PlayLoop, AChartWithoutASpeedStillRemovesItsLateNotes) {
    song("[600, 0, 0]", 2000, "\"speed\": 0");
    playUntil(1000);
    EXPECT_EQ(PlayState::misses, 1);
    EXPECT_DOUBLE_EQ(screen->judge().noteKillOffset(), 350);
    EXPECT_EQ(tracesWith("is not a positive number; playing at 1"), 1u);
}

TEST_F(PlayLoop, KeyEventsCarryTheirOwnTime) {
    song("[3000, 0, 0]");
    // On the manual clock an injected event happened at the clock's time.
    platform::Clock::set(platform::Clock::nowMs() + 3.25);
    double seen = std::nan("");
    engine->app.stage().addEventListener(
        platform::KeyboardEvent::KEY_DOWN,
        [&](platform::Event& e) { seen = static_cast<platform::KeyboardEvent&>(e).timestamp; }, 0, this);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_LEFT;
    e.key.keysym.sym = SDLK_LEFT;
    e.key.timestamp = 5;
    engine->app.handleSdlEvent(e);
    EXPECT_DOUBLE_EQ(seen, platform::Clock::nowMs());
    // On the real clock the event's age on SDL's tick is taken off now.
    platform::Clock::useReal();
    e.key.timestamp = SDL_GetTicks() - 40;
    const double before = platform::Clock::nowMs();
    engine->app.handleSdlEvent(e);
    EXPECT_NEAR(seen, before - 40, 2);
    platform::Clock::useManual(0);
    engine->app.stage().removeEventListener(platform::KeyboardEvent::KEY_DOWN, this);
}

// [SECTION] The opponent and the hooks

TEST_F(PlayLoop, TheOpponentsNotesAreSungAndDrainALittleHealth) {
    chart("fixture", "fixture", fields("fixture"),
          R"({"mustHitSection": false, "sectionNotes": [[600, 0, 0], [900, 3, 0]]})");
    write("assets/data/fixture/0.offset", "");
    tracks("fixture", 3000);
    start("fixture");
    const Float before = screen->vitals().health;
    playUntil(1400);
    // Difficulty 1 takes 0.001 a note, the default opponent 0.025.
    EXPECT_NEAR(screen->vitals().health, before - 2 * (0.001 + 0.025), 1e-9);
    EXPECT_TRUE(screen->stage().camZooming);
    EXPECT_EQ(PlayState::misses, 0);
    EXPECT_TRUE(recorder.judged.empty());
    EXPECT_EQ(screen->judge().notes->length, 0);
    // The floor: the opponent never takes the last of the health.
    screen->vitals().health = 0.01;
    screen->judge().EnemyHealthDamage();
    EXPECT_DOUBLE_EQ(screen->vitals().health, 0.001);
}

TEST_F(PlayLoop, TheBeatHookPulsesTheCamerasEveryFourthBeatAndOnlyOncePerBeat) {
    song("[3000, 0, 0]");
    playUntil(100);
    screen->stage().camZooming = true;
    auto zoomAfterBeat = [&](Int beat, Int last) {
        const Float game = vexel::VxG::get_camera()->zoom, hud = screen->stage().camHUD()->zoom;
        screen->curBeat = beat;
        screen->lastBeat = last;
        screen->beatHit();
        return std::pair{vexel::VxG::get_camera()->zoom - game, screen->stage().camHUD()->zoom - hud};
    };
    auto [g8, h8] = zoomAfterBeat(8, 7);
    EXPECT_NEAR(g8, 0.06, 1e-9);
    EXPECT_NEAR(h8, 0.03, 1e-9);
    auto [g9, h9] = zoomAfterBeat(9, 8);
    EXPECT_EQ(g9, 0);
    EXPECT_EQ(h9, 0);
    auto [again, hudAgain] = zoomAfterBeat(12, 12);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(hudAgain, 0);
}

TEST_F(PlayLoop, TheStepPresenceIsSentOnlyWhenItChanges) {
    song("[3500, 0, 0]", 5000);
    playUntil(200);
    const size_t before = presences->seen.size();
    // Sixteen steps and four beats later nothing new was to be said.
    playUntil(2200);
    EXPECT_LE(presences->seen.size(), before + 1);
    EXPECT_EQ(lastPresence().details, "Playing a song");
    ASSERT_TRUE(lastPresence().endTimestamp);
}

TEST_F(PlayLoop, ASongWithoutAnInstrumentalKeepsItsClockGoing) {
    chart("fixture", "fixture", fields("fixture"),
          R"({"mustHitSection": true, "sectionNotes": [[600, 0, 0]]})");
    write("assets/data/fixture/0.offset", "");
    start("fixture");
    // Every step compares the music with the clock; music with nothing to play is no drift.
    Float last = Conductor::songPosition;
    ASSERT_TRUE(framesUntil([&] {
        EXPECT_GE(Conductor::songPosition, last);
        last = Conductor::songPosition;
        return Conductor::songPosition >= 1200;
    }));
    EXPECT_EQ(PlayState::misses, 1);
}

// [SECTION] Faults kept away

TEST_F(PlayLoop, APressDuringTheCountdownIsRatedOnTheCountdownsClock) {
    // Before the music runs there is no music time to judge by: the frame's clock is used.
    song("[0, 0, 0]");
    playUntil(-100);
    ASSERT_TRUE(screen->flow().startingSong);
    press(0, -60);
    ASSERT_EQ(recorder.judged.size(), 1u);
    EXPECT_EQ(recorder.judged[0].rating, "good");
    EXPECT_NEAR(recorder.judged[0].diff, 60, 1e-6);
}

TEST_F(PlayLoop, VocalsThatHaveEndedAreNotResyncedOnEveryStep) {
    // Vocals of half a second under a four-second instrumental.
    chart("fixture", "fixture", fields("fixture"),
          R"({"mustHitSection": true, "sectionNotes": [[3500, 0, 0]]})");
    write("assets/data/fixture/0.offset", "");
    tracks("fixture", 4000);
    writeBytes("assets/songs/fixture/Voices.ogg",
               testing_support::encodeOgg(testing_support::sineTone(44100 / 2, 2, 44100, 440, 0.2f), 2, 44100,
                                          0.1f));
    start("fixture");
    playUntil(1000);
    const size_t before = presences->seen.size();
    const Float musicAt = music()->get_time();
    playUntil(2500);
    // Twelve steps later: no resync presence on each of them, and the music ran on.
    EXPECT_LE(presences->seen.size(), before + 2);
    EXPECT_GT(music()->get_time(), musicAt + 1400);
}

TEST_F(PlayLoop, ThePushBackOfTheWalkIsSkippedWithoutHealth) {
    chart("onward", "onward", fields("onward"),
          R"({"mustHitSection": true, "sectionNotes": [[3000, 0, 0]]})");
    write("assets/data/onward/0.offset", "");
    tracks("onward", 4000);
    start("onward");
    playUntil(100);
    SongEvents::properties().set(&screen->songEvents(), "hahaBoing", true);
    screen->vitals().canOpenDeath = false;
    SongEvents::properties().set(&screen->songEvents(), "oldBfPos", PlayState::boyfriend->x);
    screen->vitals().health = 0;
    frame(10);
    frame(10);
    EXPECT_TRUE(std::isfinite(PlayState::boyfriend->x));
    EXPECT_DOUBLE_EQ(PlayState::boyfriend->x, screen->songEvents().flags().oldBfPos);
    // With health the player is pushed back, the further the less is left.
    screen->vitals().health = 1;
    frame(10);
    EXPECT_LT(PlayState::boyfriend->x, screen->songEvents().flags().oldBfPos);
}

TEST_F(PlayLoop, WithoutAGameOverScreenADeathLeavesForTheMenus) {
    PlayState::deathScreen = nullptr;
    song("[3000, 0, 0]");
    playUntil(100);
    screen->vitals().health = 0;
    frame(10);
    EXPECT_EQ(tracesWith("no game-over screen yet"), 1u);
    EXPECT_TRUE(screen->flow().paused);
}

TEST_F(PlayLoop, ADeathOpensTheGameOverScreenAndAKickTheAntiMashScreen) {
    PlayState::deathScreen = gameDeathScreen;
    PlayState::spammingScreen = gameSpammingScreen;
    song("[3000, 0, 0]");
    playUntil(100);
    screen->vitals().health = 0;
    frame(10);
    EXPECT_TRUE(dynamic_cast<DeathSubState*>(screen->subState.get()));
    TearDown();
    SetUp();
    PlayState::deathScreen = gameDeathScreen;
    PlayState::spammingScreen = gameSpammingScreen;
    song("[3000, 0, 0]");
    playUntil(100);
    screen->propertyRegistry().set(screen->propertySelf(), "mashViolations", platform::Dynamic(13));
    frame(10);
    EXPECT_TRUE(dynamic_cast<SpammingSubState*>(screen->subState.get()));
}
