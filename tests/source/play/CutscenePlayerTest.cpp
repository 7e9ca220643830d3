/*
 * Plays named cutscenes on a play screen and checks which chat lines they print, when they end and
 * what they leave behind. The context hands the player the fixture's cameras, flags and callbacks,
 * so results are read from counters and lists. A test opens a cutscene, runs its clock with runFor
 * or sends keys with press, then compares the outcome. Chat times are often written as a frame
 * number divided by 24.
 */
#include "source/play/CutscenePlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/app/MainThread.h"
#include "source/data/Language.h"
#include "source/play/ChatOverlay.h"
#include "source/play/CutsceneHandler.h"
#include "source/play/PlayState.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"
#include "support/VideoClip.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/VxVideoSprite.h"
#include "vexel/text/VxText.h"

using namespace game;

namespace {

// A play screen as the current state (the runner updates only there), with the pieces a
// cutscene touches kept in the fixture.
class CutscenePlayerTest : public ::testing::Test {
protected:
    vexel::test::InputTestEngine engine;
    TempDir dir;
    Ref<PlayState> screen;
    Ref<vexel::VxCamera> camHUD = platform::makeRef<vexel::VxCamera>();
    Ref<vexel::VxCamera> camOther = platform::makeRef<vexel::VxCamera>();
    Ref<vexel::VxCamera> camMenu = platform::makeRef<vexel::VxCamera>();
    Ref<vexel::VxSprite> blackStuff = platform::makeRef<vexel::VxSprite>();
    ChatOverlay chat;
    std::vector<std::string> dialogueChat;
    std::vector<std::string> printed;
    int dialogueCount = 0;
    bool hasCutscene = false, inCutscene = false, seen = false;
    std::function<void()> syncCutsene;
    int countdowns = 0, endings = 0;
    std::vector<double> presences;
    std::optional<std::string> videoPath;

    void SetUp() override {
        platform::VideoPlayer::setAudioEnabled(false);
        // The fixture keeps its own reference to the screen, while PlayState::instance is a plain
        // pointer that owns nothing; TearDown therefore resets it before the fixture lets the
        // screen go.
        engine.start([this] {
            screen = platform::makeRef<PlayState>();
            PlayState::instance = screen.get();
            return Ref<vexel::VxState>(screen);
        });
        engine.step();
        // As for a song that opens with its cutscene, the song waits: the screen's own song (an
        // empty one without music, which ends soon after it starts) never starts meanwhile.
        screen->flow().startedCountdown = false;
        // Fifty numbered lines are more than the 46 that "intro" prints, so each printed line can
        // be told from the others.
        for (int i = 0; i < 50; ++i) dialogueChat.push_back("line " + std::to_string(i));
        // Two distinct known texts let textsWith tell the pause notice from the skip notice.
        Language::cutsceneResume = "paused";
        Language::cutsceneInfo = "ENTER to skip";
    }
    void TearDown() override {
        chat.clear();
        PlayState::instance = nullptr;
    }

    // Builds a new context for each call, but all of them point at the same fixture fields, so
    // flags and the line count carry over between cutscenes of one test. The pointers and the
    // captured this tie a context to the fixture's lifetime.
    CutscenePlayer::Context context() {
        CutscenePlayer::Context c;
        c.add = [this](const Ref<vexel::VxBasic>& o) { screen->add(o); };
        c.remove = [this](vexel::VxBasic* o) { screen->remove(o, false); };
        c.camHUD = camHUD;
        c.camOther = camOther;
        c.camMenu = camMenu;
        c.blackStuff = blackStuff;
        c.addChatMessage = [this](const std::optional<std::string>& line) {
            printed.push_back(line.value_or("<none>"));
            chat.addChatMessage(line);
        };
        c.completeChatFades = [this] { chat.completeFades(); };
        c.dialogueChat = &dialogueChat;
        c.dialogueCount = &dialogueCount;
        c.hasCutscene = &hasCutscene;
        c.inCutscene = &inCutscene;
        c.seenCutscene = &seen;
        c.syncCutsene = &syncCutsene;
        c.startCountdown = [this] { ++countdowns; };
        c.endSong = [this] { ++endings; };
        c.publishPresence = [this](double length) { presences.push_back(length); };
        // Without a videoPath every name has no file, so a cutscene runs with no video unless the
        // test sets one first.
        c.videoFile = [this](const std::string&) { return videoPath; };
        return c;
    }
    // An opening cutscene as create starts it: built, then its clock started.
    Ref<CutsceneHandler> open(const std::string& name) {
        Ref<CutsceneHandler> r = CutscenePlayer::playCutsceneOf(context(), name, false);
        // The function stays empty when a seen opening is skipped, and calling an empty
        // std::function would throw.
        if (syncCutsene) syncCutsene();
        return r;
    }
    // Down and up each get a step of their own, so a second press of the same key, as with SPACE
    // to resume, counts as a new one.
    void press(SDL_Scancode key) {
        engine.key(key, true);
        engine.step();
        engine.key(key, false);
        engine.step();
    }
    // Steps of 20 ms until the cutscene has run `seconds` of its clock.
    void runFor(CutsceneHandler& r, double seconds) {
        const double until = r.cutsceneTime + seconds;
        for (int i = 0; i < 10000 && !r.get_ended() && r.cutsceneTime < until; ++i) engine.step();
    }
    size_t textsWith(const std::string& s) const {
        size_t n = 0;
        // A dynamic_cast of a null pointer gives null, so an empty slot in the list is simply not
        // counted.
        for (const auto& m : screen->members)
            if (auto* t = dynamic_cast<vexel::VxText*>(m.get()); t && t->exists && t->text == s) ++n;
        return n;
    }
};

TEST_F(CutscenePlayerTest, EnterPrintsTheRestAtOnceInOrderThenTheCountdownFollows) {
    Ref<CutsceneHandler> r = open("intro");
    // As long as its video would be.
    r->endTime = 120;
    EXPECT_TRUE(hasCutscene);
    EXPECT_TRUE(inCutscene);
    EXPECT_FALSE(camHUD->visible);
    EXPECT_DOUBLE_EQ(blackStuff->alpha, 1);
    // 627 / 24 is 26.125 s, so this stops at about 26.2 s with one line printed and 45 still to
    // come, which ENTER must then deliver.
    runFor(*r, 627 / 24.0 + 0.1);
    ASSERT_EQ(printed.size(), 1u);
    press(SDL_SCANCODE_RETURN);
    ASSERT_EQ(printed.size(), 46u);
    for (size_t i = 0; i < printed.size(); ++i) EXPECT_EQ(printed[i], "line " + std::to_string(i));
    EXPECT_EQ(countdowns, 1);
    EXPECT_EQ(endings, 0);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(camHUD->visible);
    // "intro" leaves the black screen and the transparent HUD for the song to lift.
    EXPECT_DOUBLE_EQ(camHUD->alpha, 0);
    EXPECT_DOUBLE_EQ(blackStuff->alpha, 1);
    // The chat fades were completed; the video and the notice left the screen.
    EXPECT_TRUE(chat.chatTweens.empty());
    for (const auto& m : screen->members) {
        EXPECT_EQ(dynamic_cast<vexel::VxVideoSprite*>(m.get()), nullptr);
        EXPECT_EQ(dynamic_cast<CutsceneHandler*>(m.get()), nullptr);
    }
    EXPECT_EQ(textsWith("paused"), 0u);
}

TEST_F(CutscenePlayerTest, LinesComeOnTimeAndAMissingClipEndsAfterTheFallbackTime) {
    // The capture starts before the cutscene is opened so that the message about the missing clip
    // is among its lines.
    TraceCapture traces;
    // Despite its name this runs as an opening, because open passes false; the flag and not the
    // name leads it to the countdown.
    Ref<CutsceneHandler> r = open("raid-outro");
    // 70 / 24 is about 2.92 s; the clock stops just before it with nothing printed, then just
    // after it with one line.
    runFor(*r, 70 / 24.0 - 0.05);
    EXPECT_TRUE(printed.empty());
    runFor(*r, 0.1);
    EXPECT_EQ(printed, (std::vector<std::string>{"line 0"}));
    // The time already played is subtracted because runFor counts from the current clock; this
    // stops 0.1 s short of the fallback end and the next run crosses it.
    runFor(*r, CutscenePlayer::FALLBACK_END - r->cutsceneTime - 0.1);
    EXPECT_EQ(countdowns, 0);
    runFor(*r, 0.2);
    EXPECT_EQ(countdowns, 1);
    EXPECT_TRUE(r->get_ended());
    // No video: no presence and no skip notice.
    EXPECT_TRUE(presences.empty());
    EXPECT_EQ(textsWith("ENTER to skip"), 0u);
    EXPECT_EQ(std::count_if(traces.lines.begin(), traces.lines.end(),
                            [](const std::string& l) { return l.find("post_raid") != std::string::npos; }),
              1);
}

TEST_F(CutscenePlayerTest, SpacePausesAndResumesOtherKeysShowTheNotice) {
    Ref<CutsceneHandler> r = open("intro");
    runFor(*r, 1);
    press(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(r->paused);
    const double held = r->cutsceneTime;
    // The pointer is kept past the resume, since the notice is then hidden by its alpha and is
    // still read below.
    vexel::VxText* notice = nullptr;
    for (const auto& m : screen->members)
        if (auto* t = dynamic_cast<vexel::VxText*>(m.get()); t && t->text == "paused") notice = t;
    ASSERT_TRUE(notice);
    EXPECT_DOUBLE_EQ(notice->alpha, 1);
    engine.step(10);
    EXPECT_DOUBLE_EQ(r->cutsceneTime, held);
    press(SDL_SCANCODE_SPACE);
    EXPECT_FALSE(r->paused);
    EXPECT_DOUBLE_EQ(notice->alpha, 0);
    press(SDL_SCANCODE_A);
    press(SDL_SCANCODE_B);
    EXPECT_EQ(textsWith("ENTER to skip"), 2u);
    // Each notice fades on its own and leaves the screen after its three seconds.
    runFor(*r, 3.5);
    EXPECT_EQ(textsWith("ENTER to skip"), 0u);
}

TEST_F(CutscenePlayerTest, ASeenOpeningGoesStraightToTheCountdownAClosingOnePlaysAnyway) {
    seen = true;
    EXPECT_FALSE(CutscenePlayer::playCutsceneOf(context(), "bastion", false));
    EXPECT_TRUE(hasCutscene);
    EXPECT_EQ(countdowns, 1);
    EXPECT_FALSE(syncCutsene);

    // Cleared so that the next check can show that a closing cutscene does not set it.
    hasCutscene = false;
    Ref<CutsceneHandler> r = CutscenePlayer::playCutsceneOf(context(), "bastion-outro", true);
    ASSERT_TRUE(r);
    EXPECT_FALSE(hasCutscene);
    // A closing cutscene's clock runs at once.
    EXPECT_TRUE(r->timerActive);
    // No opening has advanced the count here, so starting the closing cutscene is what moved it
    // from 0 to 16.
    EXPECT_EQ(dialogueCount, 16);
    r->endTime = 45;
    runFor(*r, 936 / 24.0 + 0.05);
    EXPECT_EQ(printed, (std::vector<std::string>{"line 16", "line 17", "line 18", "line 19", "line 20",
                                                 "line 21", "line 22"}));
    EXPECT_FALSE(chat.chatTweens.empty());
    // 52 more frames, about 2.2 s, lead to 988 / 24, where no fade may be left in the list.
    runFor(*r, (988 - 936) / 24.0);
    EXPECT_TRUE(chat.chatTweens.empty());
    // Goes from about 41.2 s past the end set at 45 s. The closing cutscene calls endSong, so the
    // one countdown is still that of the skipped opening.
    runFor(*r, 5);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(countdowns, 1);
    EXPECT_FALSE(camHUD->visible);
}

TEST_F(CutscenePlayerTest, TheRareDeepDarkVariantShiftsItsLastLinesAndPrintsLine26Safely) {
    // A seed whose first draw is rare.
    platform::Int seed = 1;
    for (;; ++seed) {
        vexel::VxG::random->set_initialSeed(seed);
        if (vexel::VxG::random->float_(0, 100) < CutscenePlayer::RARE_CHANCE) break;
    }
    // A song with 26 lines or fewer has no line 26: an empty line, never past the list.
    dialogueChat.resize(20);
    // The search above has already used up the rare draw, so the seed is set again to make it the
    // first draw the player gets.
    vexel::VxG::random->set_initialSeed(seed);
    Ref<CutsceneHandler> r = open("deepdark");
    r->endTime = 40;
    runFor(*r, 22.72 + 0.05);
    ASSERT_EQ(printed.size(), 8u);
    EXPECT_EQ(printed[7], "");
    EXPECT_EQ(dialogueCount, 7);
    // The clock stands near 22.77 s, so this runs to just past 31.32 s, which is the plain time of
    // 31.8 s less the rare shift of 0.48 s.
    runFor(*r, 31.8 - 0.48 - 22.77 + 0.05);
    EXPECT_EQ(printed.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(printed.begin() + 8, printed.end()),
              (std::vector<std::string>{"line 7", "line 8", "line 9"}));

    const std::vector<double> plain = CutscenePlayer::chatTimes("deepdark", false);
    const std::vector<double> rare = CutscenePlayer::chatTimes("deepdark", true);
    ASSERT_EQ(plain.size(), 10u);
    // The shift starts at index 7; the time before it is the same in both variants.
    EXPECT_NEAR(plain[7] - rare[7], 0.48, 1e-9);
    EXPECT_DOUBLE_EQ(plain[6], rare[6]);
    EXPECT_EQ(CutscenePlayer::videoOf("deepdark", true), "lego_pre_deepdark");
    EXPECT_EQ(CutscenePlayer::videoOf("deepdark", false), "pre_deepdark");
    EXPECT_EQ(CutscenePlayer::chatTimes("intro", false).size(), 46u);
}

TEST_F(CutscenePlayerTest, AnOpenedVideoSetsTheEndFromItsLengthAndUnmutes) {
    const std::string clip = dir.str() + "/cut.mp4";
    ASSERT_TRUE(testing_support::writeClip(clip, 2, "red"));
    videoPath = clip;
    Ref<CutsceneHandler> r = open("bastion");
    // The clip opens in real time and not in engine steps, so the wait is bounded by the wall
    // clock.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (presences.empty() && std::chrono::steady_clock::now() < end) {
        platform::VideoPlayer::waitForEvents(20);
        engine.step();
    }
    ASSERT_EQ(presences.size(), 1u);
    EXPECT_NEAR(presences[0], 2000, 150);
    // The length is in milliseconds and the end in seconds, with half a second added: a clip of
    // 2000 ms ends the cutscene at 2.5 s.
    EXPECT_NEAR(r->endTime, (presences[0] + 500) / 1000, 1e-9);
    EXPECT_EQ(textsWith("ENTER to skip"), 1u);
    vexel::VxVideoSprite* video = nullptr;
    for (const auto& m : screen->members)
        if (auto* v = dynamic_cast<vexel::VxVideoSprite*>(m.get())) video = v;
    ASSERT_TRUE(video);
    EXPECT_DOUBLE_EQ(video->intendedVolume, 1);
    EXPECT_EQ((*video->get_cameras())[0].get(), camOther.get());
    runFor(*r, 3);
    EXPECT_TRUE(r->get_ended());
    EXPECT_EQ(countdowns, 1);
}

}  // namespace
