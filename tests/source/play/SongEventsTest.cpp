// The songs' scripted events on the running play screen: the tables, the shared steps, the
// deep dark strike, snowballs and fade-out, and the blocks on the wrong stage.
#include <array>

#include <chrono>
#include <filesystem>

#include "PlayFixture.h"
#include "platform/media/VideoPlayer.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Language.h"
#include "source/notes/StrumNote.h"
#include "source/play/ChatOverlay.h"
#include "source/play/PlayHud.h"
#include "source/play/PlayStage.h"
#include "source/play/PlayVitals.h"
#include "source/play/SongEvents.h"
#include "source/play/SongFlow.h"
#include "source/play/SongSteps.h"
#include "support/VideoClip.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxVideoSprite.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

using namespace game;

namespace {

// [SECTION] The running screen

class SongEventsTest : public PlayFixture {
protected:
    // Writes the files `start` later opens: the folder and file names are lowercased, while the
    // chart inside keeps `name` as given. The chart has one section with one note at 1000 ms, and
    // `ms` is the length asked for its tracks. Call it before `start`.
    void song(const std::string& name, const std::string& stage, int ms = 3000) {
        const std::string folder = lowerName(name);
        chart(folder, folder, fields(name, "\"stage\": \"" + stage + "\""),
              R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 0]]})");
        write("assets/data/" + folder + "/0.offset", "");
        tracks(folder, ms);
    }
    static std::string lowerName(std::string n) {
        // The cast to unsigned char is needed because std::tolower is undefined for a negative
        // char.
        for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return n;
    }
    // The beat hook as the step hook calls it when `b` begins.
    void beat(Int b) {
        // Sets the counters directly instead of playing up to the beat, so tests can jump straight
        // to a late one: beat(164) stands on step 656. No song time passes, and timers and tweens
        // stay where they are until `frame` runs.
        screen->curStep = b * 4;
        screen->curBeat = b;
        screen->lastBeat = -1;
        screen->beatHit();
    }
    // Goes in through the step hook, so a step that begins a beat can run that beat's events too.
    // The division rounds down: step 1574 lies in beat 393, and step 1552 begins beat 388.
    void step(Int n) {
        screen->lastStep = -1;
        screen->curStep = n;
        screen->curBeat = n / 4;
        screen->lastBeat = -1;
        screen->stepHit();
    }
    // Compares addresses among the screen's direct members only; an object nested in a group is
    // not found.
    bool isMember(const vexel::VxBasic* o) const {
        for (const auto& m : screen->members)
            if (m.get() == o) return true;
        return false;
    }
    // One chat line counts as two members of the group, hence the halving.
    size_t chatLines() const { return screen->hud().chatGroup->get_members().size() / 2; }
};

// The table's lambdas capture nothing, so they reach the running test's vector through this
// pointer. It must be set before `runRows` and is cleared afterwards, since the vector is local to
// the test.
std::vector<int>* ran = nullptr;

TEST_F(SongEventsTest, RowsOfOneNumberRunInOrderAndRangesHoldTheirEnds) {
    static constexpr EventRow rows[] = {
        {4, [](EventScene&) { ran->push_back(1); }},
        {8, [](EventScene&) { ran->push_back(2); }},
        {8, [](EventScene&) { ran->push_back(3); }},
        {12, [](EventScene&) { ran->push_back(4); }},
    };
    static_assert(sortedRows(rows));
    song("tune", "stage");
    start("tune");
    EventScene scene = screen->events().scene("test");
    std::vector<int> seen;
    ran = &seen;
    // Beats 3, 9 and 13 have no row and must run nothing, which shows that a row needs its exact
    // number. Beat 8 runs both its rows in table order and 12 runs one, giving 2, 3, 4; beat 4 is
    // not visited, so 1 is missing.
    for (Int at : {3, 8, 9, 12, 13}) runRows(rows, at, scene);
    ran = nullptr;
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4}));

    static constexpr EventRange ranges[] = {{72, 135}, {328, 391}};
    static_assert(sortedRanges(ranges));
    // Both ends of a range belong to it, so beat 20 would lie in both of these and the table is
    // refused.
    static_assert(!sortedRanges(std::array<EventRange, 2>{{{10, 20}, {20, 30}}}));
    // Each end is tried together with its neighbour just outside: 72 and 135 are in, 71 and 136
    // are out.
    const std::pair<Int, bool> cases[] = {{71, false},  {72, true},  {135, true}, {136, false},
                                          {327, false}, {328, true}, {391, true}, {392, false}};
    for (const auto& [at, in] : cases) EXPECT_EQ(inRanges(ranges, at), in) << at;
}

TEST_F(SongEventsTest, AnUnblockedStrikeCrushesAndABlockedOneLeavesHealth) {
    // The chart writes the name with capitals; the block is still chosen.
    song("Deep Dark", "deep-dark");
    start("deep dark");
    PlayVitals& v = screen->vitals();
    ASSERT_EQ(screen->events().song(), SongEvents::Song::DEEP_DARK);

    v.health = 1.5;
    // A finished timer means no block is running, so the charge at beat 164 is followed by an open
    // strike at 168.
    v.actionTimer->finished = true;
    beat(164);
    EXPECT_EQ(screen->dad->specialAnim, 2);
    beat(168);
    EXPECT_EQ(v.health, 0);
    EXPECT_EQ(v.deathReason, Language::deathCrushed);

    // A throw in time: the block runs through the strike.
    v.health = 1.5;
    // Cleared so that the last check shows the strike at 200 set no reason of its own.
    v.deathReason.reset();
    screen->events().snowBall();
    EXPECT_EQ(v.itemCount, 15);
    EXPECT_FALSE(v.actionTimer->finished);
    // No frame runs between the throw and this strike, so the block's timer cannot run out in
    // between.
    beat(200);
    EXPECT_EQ(v.health, 1.5);
    EXPECT_FALSE(v.deathReason);
}

TEST_F(SongEventsTest, AssistedPlayThrowsBeforeTheStrikeWhileSnowballsLast) {
    song("deep dark", "deep-dark");
    // The assisted throw belongs to difficulty 0, which is set before the screen is built.
    PlayState::storyDifficulty = 0;
    start("deep dark");
    PlayVitals& v = screen->vitals();
    v.health = 1.5;
    // Two beats before the strike at 168 the game throws by itself, which costs a snowball as a
    // player's throw does.
    beat(166);
    EXPECT_EQ(v.itemCount, 15);
    beat(168);
    EXPECT_EQ(v.health, 1.5);

    // None left: the assisted throw does nothing and the strike kills.
    v.itemCount = 0;
    // No time has passed since the throw at 166, so its block would still cover the next strike.
    // The timer is stopped and marked finished by hand to leave the player open.
    v.actionTimer->cancel();
    v.actionTimer->finished = true;
    beat(198);
    beat(200);
    EXPECT_EQ(v.health, 0);
}

TEST_F(SongEventsTest, TheLastThrowShowsTheOutroAndEndsTheSongOnce) {
    // The checks below run 37 frames of 100 ms once the song has started, 3.7 s in all. The
    // default track of 3000 ms could end by itself before that, so a longer one is written.
    song("deep dark", "deep-dark", 20000);
    start("deep dark");
    ASSERT_TRUE(framesUntil([&] { return screen->flow().songStarted; }, 50));
    SongEvents& e = screen->events();
    beat(484);
    EXPECT_TRUE(e.flags().needToDoLastSnowball);
    e.snowBall();
    EXPECT_TRUE(e.flags().alreadyDidLastSnowball);
    EXPECT_FALSE(e.flags().canDoSnowball);
    EXPECT_FALSE(screen->flow().canPause);
    EXPECT_EQ(screen->vitals().itemCount, 15);
    // A further throw does nothing at all.
    e.snowBall();
    EXPECT_EQ(screen->vitals().itemCount, 15);

    // A second fade a second later replaces the first: the song ends once, 2.5 s after it.
    for (int i = 0; i < 10; ++i) frame(100);
    e.deepDarkFadeOut();
    // This is 2.4 s after the second fade but 3.4 s after the first. Had the first kept running,
    // the song would have finished at 2.5 s and the next check would fail; three more frames reach
    // 2.7 s.
    for (int i = 0; i < 24; ++i) frame(100);
    EXPECT_FALSE(screen->flow().songFinished);
    for (int i = 0; i < 3; ++i) frame(100);
    EXPECT_TRUE(screen->flow().songFinished);
}

TEST_F(SongEventsTest, ABlockOnAnotherStageSkipsWhatTheStageLacksWithATrace) {
    song("portal", "stage");
    start("portal");
    // These beats of the portal song reach for scenery that the plain stage does not have. Each
    // must leave a trace and carry on with the rest of its work.
    beat(1);
    beat(16);
    beat(344);
    beat(348);
    EXPECT_GE(tracesWith("no batolomew on this stage"), 2u);
    // The steps that need nothing of the stage still ran.
    EXPECT_FALSE(screen->events().flags().dadcanDance);
    EXPECT_TRUE(screen->events().flags().gfcanDance);
}

TEST_F(SongEventsTest, TheCoverIsDestroyedOnceItsFadeEndsAndLaterStepsFindItGone) {
    song("portal", "portal");
    start("portal");
    ASSERT_TRUE(screen->stage().scenery().blackStuff);
    // The test's own reference keeps the sprite alive after the scenery lets go of it, so `exists`
    // can still be read.
    Ref<vexel::VxSprite> cover = screen->stage().scenery().blackStuff;
    beat(1);
    for (int i = 0; i < 12; ++i) frame(100);
    EXPECT_FALSE(screen->stage().scenery().blackStuff);
    EXPECT_FALSE(cover->exists);
    // Each of the two beats asks for the cover again and leaves one trace, hence exactly two.
    beat(344);
    beat(348);
    EXPECT_EQ(tracesWith("no blackStuff on this stage"), 2u);
}

TEST_F(SongEventsTest, ChatLinesPastTheListAreEmptyAndShownOnlyWhenAsked) {
    write("assets/data/portal/dialogue.txt", "only line");
    song("portal", "portal");
    saved["dialoguesFreeplay"] = true;
    start("portal");
    ASSERT_EQ(screen->hud().dialogueChat.size(), 1u);
    // The dialogue has one entry and each beat asks for one. The second request is past the end,
    // yet it still advances the count and adds an empty line.
    beat(42);
    beat(44);
    EXPECT_EQ(screen->hud().dialogueCount, 2);
    EXPECT_EQ(chatLines(), 2u);
}

TEST_F(SongEventsTest, WithoutStoryOrFreePlayChatNoLineIsShown) {
    song("portal", "portal");
    start("portal");
    beat(42);
    EXPECT_EQ(screen->hud().dialogueCount, 0);
    EXPECT_EQ(chatLines(), 0u);
}

// [SECTION] Scenes at chosen beats

TEST_F(SongEventsTest, FortressDropsTheVideoChangesTheStageAndSurvivesAPause) {
    song("fortress", "nether");
    start("fortress");
    PlayStage& st = screen->stage();
    ASSERT_TRUE(st.videoFall());
    Ref<vexel::VxSprite> video = st.videoFall();
    beat(160);
    EXPECT_TRUE(isMember(video.get()));
    // Taken before beat 198, so the checks after it compare with the character that was waiting in
    // the array.
    const Ref<Character> piglins = st.dadArray().at(1);
    beat(198);
    EXPECT_EQ(PlayState::curStage, "nether2");
    EXPECT_FALSE(st.videoFall());
    EXPECT_FALSE(st.scenery().netherBG);
    EXPECT_FALSE(video->exists);
    EXPECT_EQ(PlayState::dad, piglins);
    EXPECT_TRUE(isMember(piglins.get()));
    EXPECT_EQ(static_cast<Character*>(PlayState::boyfriend.get()), st.boyfriendArray().at(1).get());
    EXPECT_TRUE(st.scenery().fortressbg->visible);
    EXPECT_EQ(st.scenery().fortressbg->alpha, 0);
    EXPECT_FALSE(screen->hud().iconP2->visible);
    EXPECT_TRUE(screen->events().flags().pigsDoTheDanceyDance);
    // Later beats see the new stage name; the nether's dance no longer runs.
    beat(200);
    EXPECT_EQ(tracesWith("on this stage"), 0u);
    screen->flow().openPauseMenu();
    frame(10);
    screen->closeSubState();
    frame(10);
    EXPECT_EQ(PlayState::curStage, "nether2");
}

// The pause toggles the fall video only once it has played: a video still waiting at its
// start is not started by closing the pause screen.
TEST_F(SongEventsTest, ThePauseHoldsAndResumesTheFallVideoOnceItPlays) {
    platform::VideoPlayer::setAudioEnabled(false);
    song("fortress", "nether");
    std::filesystem::create_directories(dir.path() / "assets/videos");
    ASSERT_TRUE(testing_support::writeClip((dir.path() / "assets/videos/the_fall.mp4").string(), 4, "blue"));
    start("fortress");
    auto* video = dynamic_cast<vexel::VxVideoSprite*>(screen->stage().videoFall().get());
    ASSERT_TRUE(video && video->get_player());
    // The result comes back through a reference because ASSERT_TRUE returns without a value and so
    // needs a function returning void.
    auto pauseAndResume = [this](bool& pausedBetween) {
        screen->flow().openPauseMenu();
        ASSERT_TRUE(screen->flow().paused);
        pausedBetween =
            screen->stage().videoFall() &&
            static_cast<vexel::VxVideoSprite*>(screen->stage().videoFall().get())->get_player()->get_paused();
        screen->closeSubState();
    };
    bool between = false;
    pauseAndResume(between);
    EXPECT_TRUE(between);
    EXPECT_TRUE(video->get_player()->get_paused());

    beat(160);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The clip is decoded in real time while the game's frames are stepped by hand, so the loop
    // waits for the video itself. The 20 s limit turns a video that never advances into a failed
    // assertion instead of a hang.
    while (video->get_time() < 200 && std::chrono::steady_clock::now() < end) {
        platform::VideoPlayer::waitForEvents(20);
        frame(20);
    }
    ASSERT_GE(video->get_time(), 200);
    ASSERT_FALSE(video->get_player()->get_paused());
    pauseAndResume(between);
    EXPECT_TRUE(between);
    EXPECT_FALSE(video->get_player()->get_paused());
}

// With "MiddleScroll" the receptors stay where they are.
class FortressSideChange : public SongEventsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FortressSideChange, MovesTheReceptorsAndZoomsInOrder) {
    {
        const bool middle = GetParam();
        song("fortress", "nether");
        saved["MiddleScroll"] = middle;
        start("fortress");
        ASSERT_TRUE(PlayState::playerStrums && PlayState::playerStrums->members.size() == 4);
        std::vector<Float> before, opponent;
        for (int i = 0; i < 4; ++i) {
            before.push_back(PlayState::playerStrums->members[i]->x);
            opponent.push_back(PlayState::opponentStrums->members[i]->x);
        }
        // Switched on first so that beat 377 is seen to switch it off and beat 380 to switch it on
        // again.
        screen->stage().camZooming = true;
        beat(376);
        EXPECT_EQ(PlayState::dad->curCharacter, "alive-piglins");
        EXPECT_EQ(PlayState::dad->barPrefix, "yellow");
        EXPECT_FALSE(screen->events().flags().dadcanDance);
        vexel::VxCamera* game = PlayState::camGame.get();
        const Float zoom = game->zoom;
        beat(377);
        EXPECT_FALSE(screen->stage().camZooming);
        beat(378);
        beat(379);
        // Beats 377, 378 and 379 push the zoom by 0.105, 0.075 and 0.055, 0.235 together. No frame
        // runs between them, so nothing eases the camera back before the sum is read.
        EXPECT_NEAR(game->zoom - zoom, 0.105 + 0.075 + 0.055, 1e-9);
        beat(380);
        EXPECT_TRUE(screen->stage().camZooming);
        EXPECT_EQ(screen->events().flags().pigosALT, "-ALT");
        // The 2.5 s of frames outlast the receptors' four-beat slide, so the positions compared
        // below are final.
        for (int i = 0; i < 50; ++i) frame(50);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(PlayState::playerStrums->members[i]->x, middle ? before[i] : opponent[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Scroll, FortressSideChange, ::testing::Bool());

TEST_F(SongEventsTest, OnwardBlacksOutAtBeat136AndOpensTheJukeboxSceneAt137) {
    song("onward", "onward");
    start("onward");
    PlayStage& st = screen->stage();
    beat(65);
    EXPECT_TRUE(screen->events().flags().hahaBoing);
    EXPECT_FALSE(st.scenery().bg);
    beat(136);
    EXPECT_EQ(st.scenery().blackStuff->alpha, 1);
    EXPECT_EQ(st.scenery().blackTop->alpha, 0);
    EXPECT_TRUE(screen->events().flags().hahaBoing);
    beat(137);
    EXPECT_FALSE(screen->events().flags().hahaBoing);
    EXPECT_TRUE(screen->events().flags().jukeboxDances);
    EXPECT_EQ(PlayState::dad, st.dadArray().at(1));
    // The jukebox is added again right after the new opponent.
    const auto& m = screen->members;
    // Gives an object's index in the member list, or the list's size when it is not there.
    const auto at = [&](const vexel::VxBasic* o) {
        return std::find_if(m.begin(), m.end(), [&](const auto& x) { return x.get() == o; }) - m.begin();
    };
    EXPECT_EQ(at(st.scenery().jukebox.get()), at(PlayState::dad.get()) + 1);
    EXPECT_EQ(tracesWith("on this stage"), 0u);
}

TEST_F(SongEventsTest, BastionsCountdownWordsAreDrawnByTheOverlayCameraAndFade) {
    image("assets/images/ready.png", 100, 50);
    song("bastion", "bastion");
    start("bastion");
    const size_t members = screen->members.size();
    beat(26);
    // The word is the one member added by beat 26, so it is found at the back of the list.
    ASSERT_EQ(screen->members.size(), members + 1);
    auto* word = dynamic_cast<vexel::VxSprite*>(screen->members.back().get());
    ASSERT_TRUE(word);
    ASSERT_TRUE(word->ownCameras());
    EXPECT_EQ(word->ownCameras()->size(), 1u);
    EXPECT_NEAR(word->scale->x, 0.8, 1e-9);
    for (int i = 0; i < 30; ++i) frame(50);
    EXPECT_FALSE(word->exists);
}

// Raid's last chat steps on a difficulty: the chat lines shown after step 1574 and after
// step 1552, and whether the presence step ran for 1574 (it sets the song's length).
class RaidLastLines : public SongEventsTest, public ::testing::WithParamInterface<Int> {};

TEST_P(RaidLastLines, EndTheStepAtOnceOnlyOnTheEasiestDifficulty) {
    const Int difficulty = GetParam();
    song("raid", "raid");
    saved["dialoguesFreeplay"] = true;
    PlayState::storyDifficulty = difficulty;
    start("raid");
    ASSERT_TRUE(framesUntil([&] { return screen->flow().songStarted; }, 50));
    // No real length is negative, so a value still at -1 shows that the presence step did not run.
    screen->flow().songLength = -1;
    step(1574);
    EXPECT_EQ(chatLines(), difficulty == 0 ? 0u : 1u);
    EXPECT_EQ(screen->flow().songLength == -1, difficulty == 0);
    // Step 1552 comes after 1574 here because `step` sets the counters freely. It adds one line on
    // either difficulty: 0 becomes 1 on the easiest, 1 becomes 2 on the other.
    step(1552);
    EXPECT_EQ(chatLines(), difficulty == 0 ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, RaidLastLines, ::testing::Values(0, 1));

}  // namespace
