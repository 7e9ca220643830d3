/*
 * Runs the real play screen on small generated songs and checks what it builds, when things happen
 * and where it leads. A test writes charts, tracks and images, sets the saved options and static
 * fields, starts the screen and then steps frames by hand until a condition holds. Results are
 * read from the screen's stage, flow, HUD, vitals and judge parts and from the statics of
 * `PlayState`. Because those statics outlive a screen, tests that loop over cases call
 * `freshEngine` first and set options before starting. Where a static must be set after the assets
 * are in place, `load` and `startScreen` are called separately.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "PlayFixture.h"
#include "platform/assets/Assets.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/DeadCharacter.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Highscore.h"
#include "source/data/Language.h"
#include "source/menus/CreditsRoll.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/notes/StrumNote.h"
#include "source/options/OptionsMenu.h"
#include "source/play/DialogueBox.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSubState.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

using namespace game;

namespace {

// Adds song writing and lookups among the screen's members to the shared fixture. The lookups
// return plain pointers, counts or copies, so use them while the current screen still holds its
// members.
class PlayScreen : public PlayFixture {
protected:
    // A song of `ms` milliseconds with one note, at 120 BPM (500 ms a beat).
    void song(const std::string& name, int ms = 3000, const std::string& extra = "") {
        // The single note belongs to the player and is due at 1000 ms. A track shorter than that
        // ends before the note matters, which lets a test set the score by hand and find it
        // unchanged at the end.
        chart(name, name, fields(name, extra), R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 0]]})");
        write("assets/data/" + name + "/0.offset", "");
        tracks(name, ms);
    }
    // The sprites of the state whose graphic came from this image key.
    std::vector<vexel::VxSprite*> spritesAt(Float x, Float y) const {
        // Sprites are picked by exact position among the screen's direct members, so a caller
        // passes the very coordinates the stage assigned. Anything nested in a group is not found.
        std::vector<vexel::VxSprite*> out;
        for (const auto& m : screen->members)
            if (auto* s = dynamic_cast<vexel::VxSprite*>(m.get()); s && s->x == x && s->y == y)
                out.push_back(s);
        return out;
    }
    // Keeps the order of the group, so the result can be compared with a list running from the
    // first lane to the last.
    std::vector<Float> receptorX(const Ref<vexel::VxTypedGroup<StrumNote>>& group) const {
        std::vector<Float> xs;
        for (const auto& r : group->members) xs.push_back(r->x);
        return xs;
    }
    // A text that no longer exists is skipped even if it is still in the member list, so a title
    // card that has been destroyed counts as gone.
    size_t membersNamed(const std::string& text) const {
        size_t n = 0;
        for (const auto& m : screen->members)
            if (auto* t = dynamic_cast<vexel::VxText*>(m.get()); t && t->exists && t->text == text) ++n;
        return n;
    }
    Ref<vexel::VxSound> music() const { return vexel::VxG::sound->music; }
};

}  // namespace

// A stage name that is not known must give the same result as "stage" itself: the same zoom,
// scenery and singer positions, and the fallback name in `curStage`.
TEST_F(PlayScreen, TheDefaultStageStandsForEveryUnknownStageWithTheSingersInPlace) {
    for (const char* stage : {"stage", "no such stage"}) {
        SCOPED_TRACE(stage);
        // Starts from clean statics, so the second pass cannot succeed on singers or a stage name
        // left by the first.
        freshEngine();
        chart("fixture", "fixture",
              std::string(R"("song": "fixture", "bpm": 120, "player1": "bf", "player2": "dad", "stage": ")") +
                  stage + "\"",
              R"({"sectionNotes": []})");
        start("fixture");
        EXPECT_EQ(PlayState::curStage, "stage");
        EXPECT_DOUBLE_EQ(screen->get_defaultCamZoom(), 0.9);
        EXPECT_DOUBLE_EQ(PlayState::camGame->zoom, 0.9);
        // The three pieces of scenery are told apart by position, one sprite at each spot; a
        // second one there would mean the stage was built twice.
        EXPECT_EQ(spritesAt(-600, -200).size(), 1u);
        EXPECT_EQ(spritesAt(-650, 600).size(), 1u);
        EXPECT_EQ(spritesAt(-500, -300).size(), 1u);
        // The singers are optional references, so this stops the test before the position checks
        // read through an empty one.
        ASSERT_TRUE(PlayState::gf && PlayState::dad && PlayState::boyfriend && PlayState::bfDead);
        EXPECT_EQ(PlayState::gf->x, 400);
        EXPECT_EQ(PlayState::gf->y, 130);
        EXPECT_EQ(PlayState::dad->x, 100);
        EXPECT_EQ(PlayState::dad->y, 100);
        EXPECT_EQ(PlayState::boyfriend->x, 770);
        EXPECT_EQ(PlayState::boyfriend->y, 450);
        EXPECT_FALSE(PlayState::bfDead->visible);
        EXPECT_EQ(screen->stage().dadArray().size(), 1u);
        EXPECT_EQ(screen->stage().boyfriendArray().size(), 1u);
        // The overlays exist on every stage, transparent, on the overlay camera.
        for (vexel::VxSprite* s :
             {screen->stage().scenery().blackLow.get(), screen->stage().scenery().blackTop.get(),
              screen->stage().scenery().blackStuff.get(), screen->stage().scenery().whiteStuff.get()}) {
            ASSERT_TRUE(s);
            EXPECT_EQ(s->alpha, 0);
            EXPECT_EQ(s->get_camera(), screen->stage().camOther());
        }
    }
}

// Each row pairs an opponent with a stage, since both can shift the singers and the zoom used for
// the opponent's camera.
TEST_F(PlayScreen, OpponentsAndStagesMoveTheSingers) {
    struct Case {
        const char* player2;
        const char* stage;
        // "none" means no such singer is created at all: the reference stays empty, which the last
        // check in the loop compares with `gf`.
        const char* gfVersion;
        Float dadX, dadY, bfX, bfY;
        Float dadZoom;
        bool gf;
    };
    const Case cases[] = {
        {"skelly", "stage", "gf", 335, 566, 770, 450, 0.3, true},
        {"wither-skelly", "stage", "none", 0, 0, 770, 450, 1.4, false},
        {"pngPig", "pigo", "gf", -230, -200, 690, 260, 0.6, true},
        {"nobody", "raid", "gf", 0, 0, 0, 0, 1.05, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player2);
        freshEngine();
        chart("fixture", "fixture",
              std::string(R"("song": "fixture", "bpm": 120, "player1": "bf", "player2": ")") + c.player2 +
                  R"(", "gfVersion": ")" + c.gfVersion + R"(", "stage": ")" + c.stage + "\"",
              R"({"sectionNotes": []})");
        start("fixture");
        EXPECT_EQ(PlayState::dad->x, c.dadX);
        EXPECT_EQ(PlayState::dad->y, c.dadY);
        EXPECT_EQ(PlayState::boyfriend->x, c.bfX);
        EXPECT_EQ(PlayState::boyfriend->y, c.bfY);
        EXPECT_EQ(screen->stage().dadCamZoom, c.dadZoom);
        EXPECT_EQ(static_cast<bool>(PlayState::gf), c.gf);
    }
    // The skelly also moves the camera offsets; the raid hides the HUD for its events.
    EXPECT_EQ(screen->stage().posOffset, 13);
    // After the loop `screen` is the one opened by the last row, so these values are read with
    // "nobody" on the raid.
    EXPECT_EQ(screen->stage().bfCamZoom, 0.9);
    EXPECT_EQ(screen->stage().camHUD()->alpha, 0);
    EXPECT_EQ(screen->stage().scenery().blackStuff->alpha, 1);
}

// Covers position and fade together, since the middle layout changes both: it moves the receptors
// and keeps the opponent's at alpha 0.
TEST_F(PlayScreen, ReceptorsStandByScrollSettingsAndFadeIn) {
    struct Case {
        const char* name;
        bool down, middle;
        const char* song;
        Float y;
        // Neighbours stand 112 pixels apart, and in the usual layout the player's set is the
        // opponent's shifted by 640: 92 becomes 732. Middle scroll puts two opponent lanes past
        // the right edge of the 1280 pixel view, and "deep dark" opens a gap of 312 between the
        // player's second and third lanes.
        std::vector<Float> opponent, player;
        Float opponentAlpha;
    };
    const Case cases[] = {
        {"upscroll", false, false, "fixture", 60, {92, 204, 316, 428}, {732, 844, 956, 1068}, 1},
        {"downscroll", true, false, "fixture", 570, {92, 204, 316, 428}, {732, 844, 956, 1068}, 1},
        {"middle scroll", false, true, "fixture", 70, {510, 622, 1399, 1511}, {530, 642, 754, 866}, 0},
        {"deep dark", false, false, "deep dark", 60, {92, 204, 316, 428}, {322, 434, 746, 858}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshEngine();
        song(c.song);
        // Options left by the previous row are dropped before the new ones are set, and this must
        // happen before the start, when the receptors are laid out.
        saved.clear();
        saved["downscroll"] = c.down;
        saved["MiddleScroll"] = c.middle;
        start(c.song);
        ASSERT_EQ(PlayState::strumLineNotes->length, 8);
        EXPECT_EQ(receptorX(PlayState::opponentStrums), c.opponent);
        EXPECT_EQ(receptorX(PlayState::playerStrums), c.player);
        for (const auto& r : PlayState::strumLineNotes->members) {
            EXPECT_EQ(r->y, c.y);
            EXPECT_EQ(r->downScroll, c.down);
            // The ID has to match the lane, so a receptor can be found by either number.
            EXPECT_EQ(r->ID, r->noteData);
        }
        if (c.middle) {
            EXPECT_EQ(PlayState::STRUM_X_MIDDLESCROLL, 150);
        }
        // Every receptor starts transparent; lane 3 is last to arrive, 1.1 s + 1 s later.
        EXPECT_EQ(PlayState::playerStrums->members[3]->alpha, 0);
        // 80 steps of 30 ms make 2.4 s, past the 2.1 s that the last lane needs to finish its
        // fade.
        for (int i = 0; i < 80; ++i) frame(30);
        EXPECT_NEAR(PlayState::playerStrums->members[3]->alpha, 1, 1e-9);
        EXPECT_NEAR(PlayState::opponentStrums->members[0]->alpha, c.opponentAlpha, 1e-9);
        // The opponent's receptors are hidden by the countdown.
        EXPECT_FALSE(PlayState::opponentStrums->members[0]->visible);
    }
}

// Checks the whole run-up on the song clock: pictures on their beats, then music, vocals and flags
// changing together at zero.
TEST_F(PlayScreen, TheCountdownTicksOnItsBeatsAndTheSongStartsAtZero) {
    song("fixture");
    countdownSounds();
    // The width of 60 serves as the mark by which the loops below recognise a countdown picture
    // among the screen's other sprites.
    for (const char* name : {"ready", "set", "go"})
        image(std::string("assets/images/") + name + ".png", 60, 26);
    start("fixture");
    EXPECT_TRUE(screen->flow().startedCountdown);
    EXPECT_TRUE(screen->flow().startingSong);
    // The clock starts far below zero, leaving time before the first picture at -1500.
    EXPECT_LT(Conductor::songPosition, -2400);

    // The countdown pictures appear one beat apart, at -3, -2 and -1 beats.
    std::vector<Float> shownAt;
    size_t pictures = 0;
    ASSERT_TRUE(framesUntil([&] {
        size_t n = 0;
        for (const auto& m : screen->members)
            if (auto* s = dynamic_cast<vexel::VxSprite*>(m.get()); s && s->frameWidth == 60) ++n;
        // A rise in the number of pictures marks the moment a new one appeared. The old count is
        // replaced on each frame, also when it falls, so a picture that leaves cannot hide the
        // arrival of the next.
        if (n > pictures) shownAt.push_back(Conductor::songPosition);
        pictures = n;
        return screen->flow().songStarted;
    }));
    ASSERT_EQ(shownAt.size(), 3u);
    // The appearance is noticed on the frame after the beat passes, so the time is compared with
    // some slack rather than exactly.
    EXPECT_NEAR(shownAt[0], -1500, 15);
    EXPECT_NEAR(shownAt[1], -1000, 15);
    EXPECT_NEAR(shownAt[2], -500, 15);
    // The music starts when the clock reaches zero, the vocals with it.
    EXPECT_GE(Conductor::songPosition, 0);
    // An upper bound as well as a lower one: the start must come within a frame or so of zero, not
    // merely at some later time.
    EXPECT_LT(Conductor::songPosition, 20);
    EXPECT_FALSE(screen->flow().startingSong);
    ASSERT_TRUE(music());
    EXPECT_TRUE(music()->get_playing());
    EXPECT_TRUE(screen->flow().vocals->get_playing());
    EXPECT_NEAR(screen->flow().songLength, 3000, 30);
    EXPECT_TRUE(screen->flow().startTimer->finished);
    // Each picture fades within its beat and is destroyed, yet stays a valid member.
    for (int i = 0; i < 60; ++i) frame(10);
    // 600 ms have passed since the song began, longer than the 500 ms beat in which the last
    // picture fades.
    for (const auto& m : screen->members)
        if (auto* s = dynamic_cast<vexel::VxSprite*>(m.get()); s && s->frameWidth == 60) {
            EXPECT_FALSE(s->exists);
        }
}

TEST_F(PlayScreen, TheInstrumentalIsDecodedWhileTheCountdownRuns) {
    // The music's start finds the instrumental in the cache, decoded on a thread during the
    // countdown, instead of decoding it in the frame the song starts.
    song("fixture");
    start("fixture");
    // Confirms that the countdown is still running; otherwise finding the sound in the cache would
    // say nothing about when it was decoded.
    ASSERT_TRUE(screen->flow().startingSong);
    const std::string id = Paths::inst("fixture");
    bool cachedBeforeTheStart = false;
    ASSERT_TRUE(framesUntil(
        [&] {
            // The cache is looked at before the return value is worked out, and it counts only
            // while the song has not started, so decoding at the start itself cannot satisfy the
            // test.
            if (!screen->flow().songStarted && platform::Assets::cache().hasSound(id))
                cachedBeforeTheStart = true;
            // Wall time for the thread: the countdown's frames alone take almost none.
            if (!cachedBeforeTheStart) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return screen->flow().songStarted;
        },
        1, 4000));
    EXPECT_TRUE(cachedBeforeTheStart);
    ASSERT_TRUE(music());
    EXPECT_TRUE(music()->get_playing());
    EXPECT_NEAR(screen->flow().songLength, 3000, 30);
}

TEST_F(PlayScreen, ASongThatSkipsTheCountdownStartsAtOnceAndTypesItsTitle) {
    // The track lasts 8 s so that the song is still playing when the title, which takes several
    // seconds to type, is complete.
    song("pigomania", 8000);
    start("pigomania");
    EXPECT_TRUE(screen->flow().skipCountDown);
    // Exactly zero, with no negative run-up: the clock is not set back by the countdown beats.
    EXPECT_EQ(Conductor::songPosition, 0);
    frame(10);
    frame(10);
    EXPECT_TRUE(screen->flow().songStarted);
    EXPECT_EQ(screen->flow().introText, " | Pigomania - Quaverly Sound Team");
    // Ten characters a second are typed after the base title.
    for (int i = 0; i < 50; ++i) frame(10);
    // About 0.52 s have passed, so at ten characters a second five are due; the upper bound leaves
    // room for where the typing began.
    EXPECT_GE(screen->flow().swagTitle.size(), 5u);
    EXPECT_LE(screen->flow().swagTitle.size(), 7u);
    // What has been typed so far must be the beginning of the full text, not just a string of the
    // right length.
    EXPECT_EQ(screen->flow().swagTitle, screen->flow().introText.substr(0, screen->flow().swagTitle.size()));
    // Four more seconds are enough for all 34 characters, which need 3.4 s.
    for (int i = 0; i < 400; ++i) frame(10);
    EXPECT_EQ(screen->flow().swagTitle, screen->flow().introText);
}

TEST_F(PlayScreen, TheTitleCardAndThePositionBarFollowTheSong) {
    song("fixture", 3000);
    saved["songPosition"] = true;
    start("fixture");
    // The fixture song has no credit of its own, so the card shows the text used for unknown
    // songs.
    const std::string card = Language::nowPlaying + "something but IDK";
    ASSERT_TRUE(framesUntil([&] { return screen->flow().songStarted; }));
    EXPECT_EQ(membersNamed(card), 1u);
    ASSERT_TRUE(PlayState::songPosBar);
    EXPECT_EQ(PlayState::songPosBar->get_min(), 0);
    // The bar is full one second before the track ends: for a track of 3000 ms its range ends near
    // 2000.
    EXPECT_NEAR(PlayState::songPosBar->get_max(), screen->flow().songLength - 1000, 1e-9);
    EXPECT_EQ(PlayState::songPosBar->y, 45);
    // Both sit beneath the receptors.
    auto slot = [&](const vexel::VxBasic* b) {
        // A member that is not in the list gets the position past the end, so a missing bar or
        // song name fails the comparisons below instead of passing as lowest.
        return std::find_if(screen->members.begin(), screen->members.end(),
                            [b](const auto& m) { return m.get() == b; }) -
               screen->members.begin();
    };
    // Members are drawn in list order, so a smaller position means drawn earlier and therefore
    // underneath.
    EXPECT_LT(slot(PlayState::songPosBar.get()), slot(PlayState::strumLineNotes.get()));
    EXPECT_LT(slot(screen->hud().songName.get()), slot(PlayState::songPosBar.get()));
    // Gone after four seconds.
    for (int i = 0; i < 420; ++i) frame(10);
    EXPECT_EQ(membersNamed(card), 0u);
}

// 500 ms minus the usual second would make the range negative, so the maximum becomes 1. The same
// song also checks the bar's downscroll place and a song that shows no title card.
TEST_F(PlayScreen, ShortSongsGetABarRangeAndSomeSongsNoTitleCard) {
    song("raid", 500);
    saved["songPosition"] = true;
    saved["downscroll"] = true;
    start("raid");
    ASSERT_TRUE(framesUntil([&] { return screen->flow().songStarted; }));
    EXPECT_EQ(PlayState::songPosBar->get_max(), 1);
    // Downscroll moves the bar by nine tenths of the 720 pixel height: 648 + 45 = 693 instead of
    // 45.
    EXPECT_DOUBLE_EQ(PlayState::songPosBar->y, 720 * 0.9 + 45);
    EXPECT_EQ(membersNamed(Language::nowPlaying + "Raid - Quaverly Sound Team"), 0u);
}

TEST_F(PlayScreen, PauseStopsMusicVocalsCountdownAndEffectsAndResumeResyncsTheVocals) {
    song("fixture", 4000);
    // An empty sub-state stands in for the real menu, so the test controls when the pause ends by
    // closing it.
    PlayState::pauseMenu = [](Float, Float, Int) { return platform::makeRef<vexel::VxSubState>(); };
    start("fixture");
    // During the countdown: the countdown waits, and resuming says the song is starting.
    frame(10);
    // The flags and the timer change at once in this call, before the sub-state has opened, so
    // they are checked without stepping a frame.
    screen->flow().openPauseMenu();
    EXPECT_TRUE(screen->flow().paused);
    EXPECT_FALSE(screen->persistentUpdate);
    EXPECT_FALSE(screen->flow().startTimer->active);
    // The sub-state opens at the end of the next update.
    frame(10);
    const Float before = Conductor::songPosition;
    // Half a second of frames must leave the song clock exactly where it was, which shows that the
    // pause stops the clock and not just the countdown timer.
    for (int i = 0; i < 50; ++i) frame(10);
    EXPECT_EQ(Conductor::songPosition, before);
    screen->closeSubState();
    EXPECT_FALSE(screen->flow().paused);
    EXPECT_TRUE(screen->flow().startTimer->active);
    EXPECT_EQ(lastPresence().details, "Starting Song");

    ASSERT_TRUE(framesUntil([&] { return screen->flow().songStarted; }));
    for (int i = 0; i < 50; ++i) frame(10);
    // One effect timer is left running and one is marked as finished. Resuming must wake the first
    // and leave the second asleep, or an effect that is over would start again.
    screen->vitals().regenTimer->start(10);
    screen->vitals().witherTimer->finished = true;
    screen->persistentUpdate = true;
    screen->flow().openPauseMenu();
    EXPECT_FALSE(music()->get_playing());
    EXPECT_FALSE(screen->flow().vocals->get_playing());
    EXPECT_FALSE(screen->vitals().regenTimer->active);
    // The music's own time is the reference for everything after the pause: it must not move while
    // paused, and the vocals and song clock must return to it.
    const Float heldAt = music()->get_time();
    for (int i = 0; i < 50; ++i) frame(10);
    EXPECT_EQ(music()->get_time(), heldAt);
    EXPECT_EQ(lastPresence().details, "Paused");
    // The vocals drifted while paused; resuming puts them on the music's time.
    screen->flow().vocals->set_time(heldAt + 300);
    screen->closeSubState();
    EXPECT_TRUE(music()->get_playing());
    EXPECT_TRUE(screen->flow().vocals->get_playing());
    // The vocals were moved 300 ms ahead, so agreement within 1 ms can only come from setting them
    // back on resume.
    EXPECT_NEAR(screen->flow().vocals->get_time(), music()->get_time(), 1);
    EXPECT_NEAR(Conductor::songPosition, heldAt, 1);
    EXPECT_TRUE(screen->vitals().regenTimer->active);
    EXPECT_FALSE(screen->vitals().witherTimer->active);
    EXPECT_EQ(lastPresence().details, "Playing a song");

    // Once the song has ended nothing pauses.
    screen->flow().canPause = false;
    // The pause is refused because of `canPause`, although the same call worked twice earlier in
    // this test.
    screen->flow().openPauseMenu();
    EXPECT_FALSE(screen->flow().paused);
}

// One condition is changed at a time and then put back, so the last call differs from the two
// refused ones by a single flag each and shows that the pause does work otherwise.
TEST_F(PlayScreen, LosingFocusPausesOnlyARunningCountdownOutsideSpectatorPlay) {
    song("fixture");
    PlayState::pauseMenu = [](Float, Float, Int) { return platform::makeRef<vexel::VxSubState>(); };
    start("fixture");
    screen->flow().startedCountdown = false;
    screen->onFocusLost();
    EXPECT_FALSE(screen->flow().paused);
    screen->flow().startedCountdown = true;
    PlayState::botPlay = true;
    screen->onFocusLost();
    EXPECT_FALSE(screen->flow().paused);
    PlayState::botPlay = false;
    screen->onFocusLost();
    EXPECT_TRUE(screen->flow().paused);
}

// The rows form a sequence, not independent cases: `stored` is what must be on record after that
// row, given the ones before it. After 500 is saved, 300, the bot's 900 and the spectator's 900
// all leave 500, and 700 replaces it.
TEST_F(PlayScreen, TheScoreIsSavedUnderItsSongAndDifficultyOnlyWhenHigher) {
    struct Case {
        const char* name;
        Int score;
        bool bot, spectator;
        Int stored;
    };
    const Case cases[] = {
        {"first score", 500, false, false, 500},  {"lower score", 300, false, false, 500},
        {"bot play", 900, true, false, 500},      {"spectator", 900, false, true, 500},
        {"higher score", 700, false, false, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The saved scores carry from case to case.
        const auto scores = Highscore::songScores;
        // The reset would wipe the high scores, so they are copied before it and put back after
        // it.
        freshEngine();
        Highscore::songScores = scores;
        song("fixture", 600, R"("validScore": true)");
        saved.clear();
        saved["SpectatorMode"] = c.spectator;
        // The difficulty is part of the key under which a score is stored, so it is set before the
        // song runs and the same value is used for the lookup.
        PlayState::storyDifficulty = 2;
        PlayState::SONG = nullptr;
        load();
        PlayState::SONG = Song::loadFromJson("fixture", "fixture");
        startScreen();
        // Set after the screen has started and before the song ends, which is when the flag
        // decides whether the score is kept.
        PlayState::botPlay = c.bot;
        ASSERT_TRUE(framesUntil([&] { return screen->flow().songStarted; }));
        // The 600 ms track ends before the note at 1000 ms is due, so no hit or miss alters this
        // number before it is saved.
        screen->judge().setSongScore(c.score);
        ASSERT_TRUE(framesUntil([&] { return screen->flow().songFinished; }));
        EXPECT_FALSE(screen->flow().canPause);
        EXPECT_EQ(Highscore::getScore("fixture", 2), c.stored);
        // The flag is static, so the end of the song has to clear it or the next song would also
        // be played by the bot.
        EXPECT_FALSE(PlayState::botPlay);
    }
}

TEST_F(PlayScreen, AChapterChainsToItsNextSongWithTheCampaignScoreCarried) {
    song("fixture", 600);
    // On difficulty 2 the chain looks for the chart with the "-hardcore" suffix, so the second
    // song exists under that name.
    chart("second", "second-hardcore", fields("second"), R"({"mustHitSection": true, "sectionNotes": []})");
    tracks("second", 600);
    load();
    PlayState::isStoryMode = true;
    PlayState::storyWeek = 1;
    PlayState::storyDifficulty = 2;
    // The playlist holds display names, while the files are in lower case; the chain has to turn
    // "Second" into "second" to find its chart.
    PlayState::storyPlaylist = {"Fixture", "Second"};
    PlayState::campaignScore = 0;
    PlayState::previousState = "story";
    // Chapter 1 is being played, so finishing it should open the entry at index 2 and leave index
    // 1 as it is.
    StoryMenuState::weekUnlocked = {true, false, false};
    PlayState::SONG = Song::loadFromJson("fixture", "fixture");
    startScreen();
    EXPECT_TRUE(screen->vitals().useTerravoxHealth);
    ASSERT_TRUE(framesUntil([&] { return screen->flow().songStarted; }));
    screen->judge().setSongScore(120);
    ASSERT_TRUE(framesUntil([&] { return screen->flow().songFinished; }));
    EXPECT_EQ(PlayState::campaignScore, 120);
    // The finished song is taken off the front, and what remains is the list the next screen plays
    // from.
    EXPECT_EQ(PlayState::storyPlaylist, std::vector<String>{"Second"});
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->get_song(), "second");

    // The next screen takes the camera target over; at its end the chapter is done.
    ASSERT_TRUE(framesUntil([&] { return PlayState::instance && PlayState::instance != screen.get(); }));
    // Held here: the chapter's end replaces it within a frame.
    const Ref<PlayState> next(PlayState::instance);
    // The target is handed over through a static. The new screen takes it and clears the static,
    // so a later screen cannot pick up an old target; both screens then share the same object.
    EXPECT_EQ(PlayState::prevCamFollow, nullptr);
    EXPECT_EQ(next->stage().camFollow(), screen->stage().camFollow());
    ASSERT_TRUE(framesUntil([&] { return next->flow().songStarted; }));
    next->judge().setSongScore(80);
    ASSERT_TRUE(framesUntil([&] { return next->flow().songFinished; }));
    // 120 from the first song plus 80 from the second: the sum carries across screens, and the
    // same total is stored for chapter 1 on difficulty 2.
    EXPECT_EQ(PlayState::campaignScore, 200);
    EXPECT_EQ(StoryMenuState::weekUnlocked, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Highscore::getWeekScore(1, 2), 200);
    // The unlock list must also reach the saved data, not just the static in memory.
    ASSERT_TRUE(testing_support::save::getBools("weekUnlocked"));
}

// The destination depends on several statics together: offset testing leads to the options
// whatever the previous screen was, a chapter leads to the story menu or, for chapter 2, to the
// credits, and free play returns by the name in `previousState`.
TEST_F(PlayScreen, ASongsEndOpensTheScreenItWasChosenOn) {
    struct Case {
        const char* name;
        const char* previous;
        bool story, offsetTest;
        Int week;
        const char* lands;
        bool menuMusic;
    };
    const Case cases[] = {
        {"free play", "freeplay", false, false, 0, "FreeplayState", true},
        {"main menu", "Pigomania", false, false, 0, "MainMenuState", true},
        {"chapter 0", "story", true, false, 0, "StoryMenuState", true},
        {"chapter 2", "story", true, false, 2, "CreditsRoll", false},
        {"offset test", "freeplay", false, true, 0, "OptionsMenu", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshEngine();
        song("fixture", 300);
        load();
        // Cleared so that a name found here afterwards was set by the screen just opened, not by
        // the row before.
        MainMenuState::playedMusic = "";
        PlayState::previousState = c.previous;
        PlayState::isStoryMode = c.story;
        PlayState::offsetTesting = c.offsetTest;
        PlayState::storyWeek = c.week;
        PlayState::storyPlaylist = {"fixture"};
        PlayState::SONG = Song::loadFromJson("fixture", "fixture");
        startScreen();
        ASSERT_TRUE(framesUntil([&] { return screen->flow().songFinished; }));
        // The switch is requested when the song finishes and carried out on a following frame, so
        // one more step is needed before the current state is read.
        frame(10);
        vexel::VxState* now = vexel::VxG::get_state();
        const String lands = c.lands;
        // The expected screen is given as text and turned into a type check here; a name not
        // listed falls through to the options menu.
        const bool landed = lands == "FreeplayState"    ? dynamic_cast<FreeplayState*>(now) != nullptr
                            : lands == "MainMenuState"  ? dynamic_cast<MainMenuState*>(now) != nullptr
                            : lands == "StoryMenuState" ? dynamic_cast<StoryMenuState*>(now) != nullptr
                            : lands == "CreditsRoll"    ? dynamic_cast<CreditsRoll*>(now) != nullptr
                                                        : dynamic_cast<OptionsMenu*>(now) != nullptr;
        EXPECT_TRUE(landed) << lands;
        // The old screen must have let go of the static instance by now, and the offset test flag
        // must not carry into the next song.
        EXPECT_EQ(PlayState::instance, nullptr);
        EXPECT_FALSE(PlayState::offsetTesting);
        // The credits start their own music, not the menu's.
        EXPECT_EQ(MainMenuState::playedMusic == "freakyMenu", c.menuMusic) << MainMenuState::playedMusic;
    }
    // Leaves the static at the menu track's name instead of whatever the last row set.
    MainMenuState::playedMusic = "freakyMenu";
}

// Finishing chapter 0 would normally unlock the entry at index 1. With an empty list there is no
// such entry, so the list must neither be written to nor grow, and the playlist still has to end
// up empty.
TEST_F(PlayScreen, AnEmptyUnlockListIsLeftAloneAtAChaptersEnd) {
    song("fixture", 600);
    load();
    PlayState::isStoryMode = true;
    PlayState::storyWeek = 0;
    PlayState::storyPlaylist = {"fixture"};
    PlayState::SONG = Song::loadFromJson("fixture", "fixture");
    startScreen();
    ASSERT_TRUE(framesUntil([&] { return screen->flow().songFinished; }));
    EXPECT_TRUE(StoryMenuState::weekUnlocked.empty());
    EXPECT_TRUE(PlayState::storyPlaylist.empty());
}

TEST_F(PlayScreen, TheHudStandsWhereTheScrollSettingsPutIt) {
    // Free play starts with the themed hearts; H on the list turns the plain bar on.
    ASSERT_TRUE(FreeplayState::useTerravoxHealth);
    // The two settings are crossed because some positions depend on both; the score line moves
    // just when hearts and downscroll are on together.
    for (bool hearts : {true, false}) {
        for (bool down : {false, true}) {
            SCOPED_TRACE(std::string(hearts ? "hearts" : "bar") + (down ? ", downscroll" : ""));
            freshEngine();
            // Set after the reset and before the start, since the screen takes over the choice
            // when it is built.
            FreeplayState::useTerravoxHealth = hearts;
            song("fixture");
            // The image sizes are chosen for the sums below. A 400 pixel background centred in
            // 1280 stands at 440, the bar inside it at 444 with width 392, which is 4 pixels less
            // on each side.
            image("assets/images/healthBarBG_short.png", 400, 20);
            image("assets/images/healthBar_short.png", 400, 20);
            image("assets/images/hudTerravox/hotbar.png", 62, 22);
            saved.clear();
            saved["downscroll"] = down;
            start("fixture");
            if (down) {
                EXPECT_EQ(screen->hud().healthBarBG->y, 50);
                EXPECT_EQ(screen->hud().xpBar->y, 80);
                EXPECT_EQ(screen->vitals().hotbar->y, 100);
            } else {
                EXPECT_DOUBLE_EQ(screen->hud().healthBarBG->y, 720 * 0.83);
                // The hotbar is placed by its bottom edge, 6 pixels above the bottom of the view,
                // and the experience bar is then set 20 pixels above the hotbar, so the two move
                // together.
                EXPECT_EQ(screen->vitals().hotbar->y + screen->vitals().hotbar->height, 720 - 6);
                EXPECT_EQ(screen->hud().xpBar->y, screen->vitals().hotbar->y - 20);
            }
            EXPECT_EQ(screen->hud().healthBarBG->x, (1280 - 400) / 2);
            EXPECT_EQ(screen->hud().healthBar->x, screen->hud().healthBarBG->x + 4);
            EXPECT_EQ(screen->hud().healthBar->barWidth, 392);
            // The 62 pixel image is shown three times as wide: 186.
            EXPECT_EQ(screen->vitals().hotbar->width, 186);
            // Over the hearts at the top, the score line moves up out of their way.
            EXPECT_EQ(screen->hud().scoreTxt->y,
                      hearts && down ? 5 : 720 - screen->hud().scoreTxt->height - 30);
            EXPECT_EQ(screen->hud().botplayText()->y, down ? 660 : -1);
            EXPECT_FALSE(screen->hud().botplayText()->visible);
            EXPECT_EQ(screen->vitals().useTerravoxHealth, hearts);
            // The plain bar and the hearts exclude each other; both objects exist in either mode
            // and just their visibility changes.
            EXPECT_EQ(screen->hud().healthBar->visible, !hearts);
            EXPECT_EQ(screen->vitals().terravoxHealthBar->visible, hearts);
            if (hearts) {
                // The icons flank the hotbar.
                EXPECT_EQ(screen->hud().iconP1->ogPos->x,
                          screen->vitals().hotbar->x + screen->vitals().hotbar->width + 25);
                // The left icon is placed by its right edge, so its own width is subtracted to
                // keep the same gap of 25 as on the other side.
                EXPECT_EQ(screen->hud().iconP2->ogPos->x,
                          screen->vitals().hotbar->x - screen->hud().iconP2->ogWidth - 25);
                EXPECT_EQ(screen->hud().iconP1->ogPos->y, screen->hud().xpBar->y - 50);
            } else {
                EXPECT_EQ(screen->hud().iconP1->ogPos->x,
                          screen->hud().healthBar->x + screen->hud().healthBar->width - 50);
            }
            EXPECT_EQ(screen->hud().healthBar->get_camera(), screen->stage().camHUD());
            // This text belongs to the game camera, unlike the health bar, which is on the HUD
            // camera.
            EXPECT_EQ(screen->hud().spectatorText()->get_camera(), PlayState::camGame);
            EXPECT_FALSE(screen->vitals().slot2->visible);
        }
    }
}

TEST_F(PlayScreen, LeavingRestoresTheTitleAndDropsTheBarAndTheInstance) {
    song("fixture", 600);
    saved["songPosition"] = true;
    start("fixture");
    ASSERT_TRUE(framesUntil([&] { return screen->flow().songStarted; }));
    ASSERT_TRUE(PlayState::songPosBar);
    ASSERT_TRUE(screen->flow().dialogueBox);
    // Called directly instead of through a state switch, so the statics can be checked right after
    // it while `screen` still keeps the object alive.
    screen->destroy();
    EXPECT_EQ(PlayState::songPosBar, nullptr);
    // The never-shown dialogue box goes with the screen.
    EXPECT_FALSE(screen->flow().dialogueBox->exists);
    EXPECT_EQ(PlayState::instance, nullptr);
    // A second destroy is harmless.
    screen->destroy();
}

// Two behaviours share one song: in story mode the receptors skip the fade and are opaque before
// any frame has run, and a change of skin touches just the side it is asked for.
TEST_F(PlayScreen, StoryReceptorsAppearAtOnceAndAReskinWalksOneSide) {
    song("fixture");
    image("assets/shared/images/noteSkins/funky.png", 68, 85);
    load();
    PlayState::isStoryMode = true;
    PlayState::storyPlaylist = {"fixture"};
    PlayState::SONG = Song::loadFromJson("fixture", "fixture");
    startScreen();
    for (const auto& r : PlayState::playerStrums->members) EXPECT_EQ(r->alpha, 1);

    // Side 0 is the opponent's. One trace line is written for each receptor, hence four.
    screen->judge().regenStaticArrows(0, std::nullopt, std::nullopt);
    EXPECT_EQ(tracesWith("cpuStrum note is: "), 4u);
    for (const auto& r : PlayState::opponentStrums->members) {
        // "purplel" exists only after the reskin, as the check on the player's side below shows,
        // so it proves the animations were rebuilt, while "static" and "confirm" must still be
        // there.
        EXPECT_TRUE(r->animation->exists("static"));
        EXPECT_TRUE(r->animation->exists("confirm"));
        EXPECT_TRUE(r->animation->exists("purplel"));
        EXPECT_EQ(r->scrollFactor->x, 0);
    }
    // The player's side is left as it was.
    EXPECT_FALSE(PlayState::playerStrums->members[0]->animation->exists("purplel"));
}

// The song's decoded tracks stay in the cache while it is played and restarted, and go when
// the play screen is left for a menu.
TEST_F(PlayScreen, TheSongsTracksStayForARestartAndGoWithTheScreen) {
    song("portal", 3000);
    start("portal");
    for (int i = 0; i < 5; ++i) frame(10);
    // Looks up both tracks afresh on each call, so the same check serves before and after the
    // restart.
    const auto cached = [] {
        return platform::Assets::cache().hasSound(Paths::inst("portal")) &&
               platform::Assets::cache().hasSound(Paths::voices("portal"));
    };
    ASSERT_TRUE(cached());
    vexel::VxG::resetState();
    // Two frames let the requested reset take place and the new screen settle before the instance
    // is compared.
    frame(10);
    frame(10);
    // `screen` still holds the old object, so a different address proves that a new play screen
    // was built and that the cache was kept across the change.
    ASSERT_NE(PlayState::instance, screen.get());
    EXPECT_TRUE(cached());
    // Leaving for a menu, unlike a restart, has to release the decoded tracks, or each song played
    // would add to the memory in use.
    vexel::VxG::switchState(platform::makeRef<MainMenuState>());
    frame(10);
    frame(10);
    EXPECT_FALSE(platform::Assets::cache().hasSound(Paths::inst("portal")));
    EXPECT_FALSE(platform::Assets::cache().hasSound(Paths::voices("portal")));
}
