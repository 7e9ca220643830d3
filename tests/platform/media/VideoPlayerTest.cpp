/*
 * Plays short generated clips, and files that are missing or broken, through the video player and
 * counts what its listeners report. The tests set the listeners, call play(), and then keep giving
 * the player main-thread time through pumpUntil() or a timed loop that waits for events and runs
 * the pending work. Frames take a separate path: a test fetches them with takeFrame() and reads
 * the result from the player's bitmap. Clips have one plain colour, so a single pixel shows
 * whether the right picture arrived.
 */
#include "platform/media/VideoPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/app/MainThread.h"
#include "support/TempDir.h"
#include "support/VideoClip.h"

using platform::VideoPlayer;

namespace {

class VideoPlayerTest : public ::testing::Test {
protected:
    TempDir dir;

    // Runs the main thread's share of the work until done() holds or 20 s have passed.
    static bool pumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is checked before any waiting, so one that already holds returns true at
        // once. It runs again in each round and may do work of its own, such as taking frames.
        while (!done()) {
            // Giving up with false turns a player that never reports into a failed test instead of
            // a hang.
            if (std::chrono::steady_clock::now() > end) return false;
            // Waiting comes first, so work posted during the wait is run in the same round.
            VideoPlayer::waitForEvents(100);
            platform::MainThread::runPending();
        }
        return true;
    }
};

TEST_F(VideoPlayerTest, AClipOpensDeliversItsFramesAndEnds) {
    const std::string clip = dir.str() + "/red.mp4";
    ASSERT_TRUE(testing_support::writeClip(clip, 1, "red"));
    platform::Ref<VideoPlayer> player = VideoPlayer::create();
    ASSERT_TRUE(player);
    player->set_volume(0);
    int opening = 0, opened = 0, frames = 0, ended = 0, failed = 0;
    platform::Int lengthAtOpened = -1;
    player->onOpening = [&] { ++opening; };
    player->onOpened = [&] {
        ++opened;
        // Read inside the listener, because the test is about what is known at that moment and not
        // later.
        lengthAtOpened = player->get_length();
    };
    player->onEndReached = [&] { ++ended; };
    player->onError = [&] { ++failed; };
    ASSERT_TRUE(player->play(clip));
    // Frames are taken inside the condition, while the clip plays. An error ends the wait too, so
    // a failed clip shows up at once and not after 20 s.
    ASSERT_TRUE(pumpUntil([&] {
        if (player->takeFrame()) {
            ++frames;
            // A frame is taken once: without a new one the next take copies nothing.
            EXPECT_FALSE(player->takeFrame());
        }
        return ended > 0 || failed > 0;
    }));
    EXPECT_EQ(opening, 1);
    EXPECT_EQ(opened, 1);
    // The length is known when onOpened runs: the clip lasts one second.
    EXPECT_NEAR(lengthAtOpened, 1000, 100);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(ended, 1);
    EXPECT_GT(frames, 0);
    // The player's own count must match the successful takes; the empty second takes must not add
    // to it.
    EXPECT_EQ(player->get_framesTaken(), uint64_t(frames));
    const platform::Ref<platform::BitmapData>& b = player->get_bitmap();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->get_width(), 64);
    EXPECT_EQ(b->get_height(), 48);
    // The centre pixel, packed as 0xAARRGGBB, so red is bits 16 to 23. The bounds leave room for
    // the small colour shifts of video coding.
    const uint32_t p = b->getPixel32(32, 24);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_GT((p >> 16) & 0xFF, 0xE0u);
    EXPECT_LT((p >> 8) & 0xFF, 0x20u);
    EXPECT_LT(p & 0xFF, 0x20u);
    player->dispose();
    // Disposing lets go of the bitmap as well.
    EXPECT_FALSE(player->get_bitmap());
}

TEST_F(VideoPlayerTest, ACreateTakesTheSparePlayerMadeAheadAndItPlaysLikeAnyOther) {
    // The first create leaves a spare being made on a thread of its own; the next create takes
    // it (and has another made): that player opens and plays the clip to its end.
    const std::string clip = dir.str() + "/blue.mp4";
    ASSERT_TRUE(testing_support::writeClip(clip, 1, "blue"));
    platform::Ref<VideoPlayer> first = VideoPlayer::create();
    ASSERT_TRUE(first);
    // Without this wait the second create could come before the spare is ready, and the test would
    // not cover taking it.
    ASSERT_TRUE(pumpUntil([] { return VideoPlayer::spareReady(); }));
    platform::Ref<VideoPlayer> player = VideoPlayer::create();
    ASSERT_TRUE(player);
    player->set_volume(0);
    int opening = 0, ended = 0, failed = 0, frames = 0;
    player->onOpening = [&] { ++opening; };
    player->onEndReached = [&] { ++ended; };
    player->onError = [&] { ++failed; };
    ASSERT_TRUE(player->play(clip));
    ASSERT_TRUE(pumpUntil([&] {
        if (player->takeFrame()) ++frames;
        return ended > 0 || failed > 0;
    }));
    EXPECT_EQ(opening, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_GT(frames, 0);
    const uint32_t p = player->get_bitmap()->getPixel32(32, 24);
    EXPECT_LT((p >> 16) & 0xFF, 0x20u);
    EXPECT_GT(p & 0xFF, 0xE0u);
    // Taking the spare must have started another.
    EXPECT_TRUE(pumpUntil([] { return VideoPlayer::spareReady(); }));
    player->dispose();
    first->dispose();
}

TEST_F(VideoPlayerTest, AMissingOrBrokenFileReportsAndNeverHangs) {
    platform::Ref<VideoPlayer> player = VideoPlayer::create();
    ASSERT_TRUE(player);
    int failed = 0, ended = 0;
    player->onError = [&] { ++failed; };
    player->onEndReached = [&] { ++ended; };
    // A missing file is reported twice over: play() returns false and onError runs.
    EXPECT_FALSE(player->play(dir.str() + "/none.mp4"));
    ASSERT_TRUE(pumpUntil([&] { return failed > 0; }));

    std::string garbage(8192, '\0');
    // The bytes follow from the index, starting 13, 252, so each run tests the same garbage.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919 + 13) & 0xFF);
    dir.write("garbage.mp4", garbage);
    platform::Ref<VideoPlayer> broken = VideoPlayer::create();
    int brokenDone = 0;
    // Either an error or an end will do for a broken file; what matters is that one of them
    // arrives.
    broken->onError = [&] { ++brokenDone; };
    broken->onEndReached = [&] { ++brokenDone; };
    broken->play(dir.str() + "/garbage.mp4");
    EXPECT_TRUE(pumpUntil([&] { return brokenDone > 0; }));
}

TEST_F(VideoPlayerTest, ADisposedPlayerCallsNothingMore) {
    const std::string clip = dir.str() + "/blue.mp4";
    ASSERT_TRUE(testing_support::writeClip(clip, 1, "blue"));
    platform::Ref<VideoPlayer> player = VideoPlayer::create();
    int opened = 0, later = 0;
    // The listener uses the player through the local reference, which stays alive for the whole
    // test, so the player is not destroyed inside its own callback.
    player->onOpening = [&] {
        ++opened;
        // Disposing from its own listener is allowed.
        player->dispose();
    };
    player->onOpened = [&] { ++later; };
    player->onEndReached = [&] { ++later; };
    ASSERT_TRUE(player->play(clip));
    ASSERT_TRUE(pumpUntil([&] { return opened > 0; }));
    EXPECT_TRUE(player->get_disposed());
    // A disposed player refuses to play even a good clip.
    EXPECT_FALSE(player->play(clip));
    // Whatever libvlc had queued before the stop is dropped.
    for (int i = 0; i < 5; ++i) {
        VideoPlayer::waitForEvents(20);
        platform::MainThread::runPending();
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(player->takeFrame());
}

TEST_F(VideoPlayerTest, PauseAndSeekAskedBeforeOpeningApplyWhenItOpens) {
    const std::string clip = dir.str() + "/green.mp4";
    ASSERT_TRUE(testing_support::writeClip(clip, 2, "green"));
    platform::Ref<VideoPlayer> player = VideoPlayer::create();
    ASSERT_TRUE(player);
    player->set_volume(0);
    bool opened = false, ended = false;
    player->onOpened = [&] { opened = true; };
    player->onEndReached = [&] { ended = true; };
    ASSERT_TRUE(player->play(clip));
    player->pause();
    player->set_time(1200);
    EXPECT_FALSE(player->get_opened());
    // Before opening, the asked time is already reported as the current one.
    EXPECT_EQ(player->get_time(), 1200);
    ASSERT_TRUE(pumpUntil([&] { return opened; }));
    EXPECT_TRUE(player->get_paused());
    // Held paused near the asked time: a second of waiting neither ends nor runs the clip on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
        VideoPlayer::waitForEvents(50);
        platform::MainThread::runPending();
        // Frames are still taken while the clip is held, as a running program would do, and this
        // must not move the time.
        player->takeFrame();
    }
    EXPECT_FALSE(ended);
    EXPECT_EQ(player->get_time(), 1200);
    // It goes on from the asked time: the 0.8 s left, not the whole clip.
    const auto resumed = std::chrono::steady_clock::now();
    player->resume();
    EXPECT_TRUE(pumpUntil([&] { return ended; }));
    // The 0.8 s left get 0.9 s of slack, yet 1700 ms stays below the 2 s that playing from the
    // beginning would take.
    EXPECT_LT(std::chrono::steady_clock::now() - resumed, std::chrono::milliseconds(1700));
}

}  // namespace
