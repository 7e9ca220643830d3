/*
 * Runs the video sprite against short clips written on the spot and checks opening, picture
 * copying, pausing, volume and failure. The player's events reach the sprite only when the main
 * thread runs its pending work, so the tests pump that queue themselves, mostly through pumpUntil.
 * Callbacks on the sprite set local flags and counters, which the pumping conditions then read.
 * Only the volume test starts the engine, since it needs the shared sound settings.
 */
#include "vexel/system/VxVideoSprite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/app/MainThread.h"
#include "platform/display/BitmapData.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"
#include "support/VideoClip.h"
#include "support/VxTestEngine.h"
#include "vexel/VxState.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using platform::Ref;
using vexel::VxVideoSprite;

namespace {

class VxVideoSpriteTest : public ::testing::Test {
protected:
    TempDir dir;
    vexel::test::VxTestEngine engine;

    // A static switch of the player class, set before a test makes its first sprite.
    void SetUp() override { platform::VideoPlayer::setAudioEnabled(false); }

    // The main thread's share of the work until done() holds or 20 s have passed.
    static bool pumpUntil(const std::function<bool()>& done) {
        // The condition is tested before the clock, so one that already holds costs no wait. It is
        // called again on every round and may have effects of its own, such as taking a picture;
        // the loop stops at the first true. The steady clock keeps the limit free of system time
        // changes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            platform::VideoPlayer::waitForEvents(50);
            platform::MainThread::runPending();
        }
        return true;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The path comes
    // back even when writing failed, and the load that follows then shows the failure.
    std::string clip(const std::string& name, double seconds, const std::string& colour) {
        const std::string path = dir.str() + "/" + name;
        EXPECT_TRUE(testing_support::writeClip(path, seconds, colour));
        return path;
    }
};

TEST_F(VxVideoSpriteTest, OpensOnceWithItsRealLengthAndShowsItsFramesStretchedOverItsArea) {
    const std::string path = clip("red.mp4", 2, "red");
    auto video = platform::makeRef<VxVideoSprite>(0, 0);
    ASSERT_TRUE(video->get_player());
    // This sets the area of 320 by 240 that the smaller picture must later fill.
    video->makeGraphic(320, 240, 0x00000000u);
    int opened = 0;
    // Starts at a value no opened clip can report. The callback reads the length during onOpening,
    // which proves it is known by then.
    platform::Int lengthSeen = -1;
    video->onOpening.add([&] {
        ++opened;
        lengthSeen = video->get_length();
    });
    ASSERT_TRUE(video->load(path));
    // The first half guards the second, so no picture is taken before the opening was heard.
    ASSERT_TRUE(pumpUntil([&] { return opened > 0 && video->showNewestFrame(); }));
    EXPECT_EQ(opened, 1);
    EXPECT_NEAR(lengthSeen, 2000, 150);

    // The picture became the graphic, stretched over the area the sprite was made with.
    const Ref<vexel::VxGraphic>& g = video->get_graphic();
    ASSERT_TRUE(g && g->bitmap);
    EXPECT_EQ(g->bitmap->get_width(), 64);
    EXPECT_FALSE(g->bitmap->get_transparent());
    EXPECT_DOUBLE_EQ(video->width, 320);
    // The picture is 64 wide, so the horizontal scale has to be 5.
    EXPECT_DOUBLE_EQ(video->scale->x * 64, 320);
    // Encoding does not keep colours exact, so red and green are held to ranges rather than to
    // pure red.
    const uint32_t p = g->bitmap->getPixel32(32, 24);
    EXPECT_GT((p >> 16) & 0xFF, 0xE0u);
    EXPECT_LT((p >> 8) & 0xFF, 0x20u);

    // No new picture: nothing is copied and the bitmap keeps its version (no upload).
    const uint64_t version = g->bitmap->get_version();
    const uint64_t shown = video->get_framesShown();
    if (!video->showNewestFrame()) {
        EXPECT_EQ(g->bitmap->get_version(), version);
        EXPECT_EQ(video->get_framesShown(), shown);
    }
    // Each later picture is one change of the same bitmap.
    ASSERT_TRUE(pumpUntil([&] { return video->showNewestFrame(); }));
    EXPECT_EQ(video->get_graphic()->bitmap.get(), g->bitmap.get());
    EXPECT_EQ(g->bitmap->get_version(), version + 1);
    video->destroy();
    // A second destroy must be harmless.
    video->destroy();
}

TEST_F(VxVideoSpriteTest, PausedAndSeekedBeforeOpeningItOpensPausedThere) {
    const std::string path = clip("green.mp4", 2, "green");
    auto video = platform::makeRef<VxVideoSprite>(0, 0);
    bool opened = false, ended = false;
    video->onOpening.add([&] { opened = true; });
    video->onEnd.add([&] { ended = true; });
    ASSERT_TRUE(video->load(path));
    // The clip has not opened yet, since that is only reported by the pumping below, so both
    // requests have to be remembered until it does.
    video->pause();
    video->set_time(0);
    ASSERT_TRUE(pumpUntil([&] { return opened; }));
    EXPECT_FALSE(video->get_isPlaying());
    // Here nothing is supposed to happen, so a fixed time is pumped. At 2.5 seconds it outlasts
    // the clip of 2, and a video that was not really paused would have ended.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    while (std::chrono::steady_clock::now() < until) {
        platform::VideoPlayer::waitForEvents(50);
        platform::MainThread::runPending();
    }
    EXPECT_FALSE(ended);
    EXPECT_LT(video->get_time(), 500);
    // Shows that the end was held back by the pause alone.
    video->resume();
    EXPECT_TRUE(pumpUntil([&] { return ended; }));
}

TEST_F(VxVideoSpriteTest, TheVolumeFollowsTheEngineVolumeMuteAndItsShare) {
    engine.start([] { return platform::makeRef<vexel::VxState>(); });
    engine.frame(10);
    const std::string path = clip("blue.mp4", 1, "blue");
    auto video = platform::makeRef<VxVideoSprite>(0, 0);
    ASSERT_TRUE(video->load(path));
    platform::VideoPlayer& player = *video->get_player();
    vexel::VxG::sound->muted = false;
    vexel::VxG::sound->volume = 0.5;
    video->intendedVolume = 0.8;
    video->update(0.01);
    // The sprite counts from 0 to 100 and the player from 0 to 1: 0.5 * 0.8 gives 40 here and 0.4
    // there.
    EXPECT_DOUBLE_EQ(video->get_volume(), 40);
    EXPECT_NEAR(player.get_volume(), 0.4, 1e-9);
    // Set by hand, the player keeps the value until the engine's volume or the share changes.
    video->set_volume(0);
    video->update(0.01);
    // One update after the 0 set by hand, the player is back at 0.4.
    EXPECT_DOUBLE_EQ(player.get_volume(), 40 / 100.0);
    vexel::VxG::sound->muted = true;
    video->update(0.01);
    // Mute wins although the engine's volume is still 0.5.
    EXPECT_DOUBLE_EQ(player.get_volume(), 0);
    video->destroy();
}

TEST_F(VxVideoSpriteTest, AFileThatNeverOpensGivesOneTraceLineAndNoOpening) {
    std::string garbage(8192, '\0');
    // The bytes follow from the index, so every run gets the same content, and it is no valid
    // clip.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919 + 13) & 0xFF);
    dir.write("garbage.mp4", garbage);
    for (const std::string& path : {dir.str() + "/missing.mp4", dir.str() + "/garbage.mp4"}) {
        SCOPED_TRACE(path);
        // Made anew for each path, so the count of lines starts from zero.
        TraceCapture traces;
        auto video = platform::makeRef<VxVideoSprite>(0, 0);
        int opened = 0, done = 0;
        video->onOpening.add([&] { ++opened; });
        video->onEnd.add([&] { ++done; });
        video->load(path);
        // The handler found after load is kept and called first; replacing it outright would drop
        // what it does. It is captured by value because the local copy is what the new handler
        // calls.
        auto inner = video->get_player()->onError;
        video->get_player()->onError = [&, inner] {
            if (inner) inner();
            ++done;
        };
        const bool missing = path.find("missing") != std::string::npos;
        // Only the garbage file is waited for until an end or an error arrives. The missing one
        // goes straight to the short pumping below.
        if (!missing) {
            ASSERT_TRUE(pumpUntil([&] { return done > 0; }));
        }
        // Gives a late opening or a second trace line the chance to appear before the counts are
        // checked.
        for (int i = 0; i < 5; ++i) {
            platform::VideoPlayer::waitForEvents(20);
            platform::MainThread::runPending();
        }
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(traces.lines.size(), 1u);
        video->destroy();
    }
}

}  // namespace
