/*
 * Plays sounds through the real mixer and compares samples, times and callbacks. Two clocks are
 * moved by hand and independently: mix(n) renders n frames of audio, 48 to the millisecond, while
 * step(s) runs a game update of s seconds. Many checks hang on which of the two has run, as a
 * sound reads its channel's position, checks its end time and passes on pan and global volume in
 * its update, whereas the channel's own end is noticed during mixing. The halfScale sounds hold
 * samples of 0.5, so an expected sample is 0.5 times the effective volume.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/SlabHeap.h"
#include "vexel/VxObject.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/VxSoundGroup.h"
#include "vexel/system/VxSoundTestSupport.h"
#include "vexel/tweens/VxTween.h"

using namespace vexel;

namespace {

using SoundTest = test::SoundFixture;

// Left and right of the last frame of a block.
std::pair<float, float> lastFrame(const std::vector<float>& block) {
    // Samples are interleaved left, right, so the last two values form the last frame; the block
    // must hold at least one.
    return {block[block.size() - 2], block[block.size() - 1]};
}

}  // namespace

TEST_F(SoundTest, TheMixedLevelIsGlobalTimesMuteTimesGroupTimesOwnVolume) {
    struct Case {
        Float global;
        Bool muted;
        Float group, own;
        Float expected;  // transform volume
    };
    // Example: 0.5 global * 0.8 group * 0.5 own = 0.2. An own volume of 1.5 counts as 1, while a
    // group volume of 2 stays 2 and gives 2 * 0.25 = 0.5.
    const Case cases[] = {
        {1, false, 1, 1, 1},      {0.5, false, 0.8, 0.5, 0.2}, {0.5, true, 0.8, 0.5, 0},
        {1, false, 0.5, 1, 0.5},  {0.25, false, 1, 1, 0.25},   {1, false, 1, 1.5, 1},  // own volume clamps
        {1, false, 2, 0.25, 0.5},  // group volumes are not clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.global << (c.muted ? " muted" : "") << " group " << c.group << " own " << c.own);
        VxG::sound->set_volume(c.global);
        VxG::sound->muted = c.muted;
        auto group = makeRef<VxSoundGroup>(c.group);
        Ref<VxSound> s = VxG::sound->play(halfScale(500), c.own, false, group.get());
        EXPECT_DOUBLE_EQ(s->get_transform()->volume, c.expected);
        auto block = mix(256);
        EXPECT_FLOAT_EQ(block[0], static_cast<float>(0.5 * c.expected));
        EXPECT_FLOAT_EQ(block[1], static_cast<float>(0.5 * c.expected));
        s->stop();
        // Mixes on past the stop before the next case, which compares the very first frame of its
        // block.
        mix(128);
    }
}

TEST_F(SoundTest, GlobalChangesReachAPlayingSoundAtItsNextUpdateGroupChangesAtOnce) {
    Ref<VxSound> s = playing(1000);
    mix(256);
    VxG::sound->set_volume(0.5);
    EXPECT_FLOAT_EQ(lastFrame(mix(256)).first, 0.5f);  // not yet
    step(0.01);
    mix(64);  // volume changes ramp over 64 frames
    // 0.5 sample * 0.5 global = 0.25. The block before took up the 64 frame ramp, so this one is
    // steady.
    EXPECT_FLOAT_EQ(lastFrame(mix(64)).first, 0.25f);

    VxG::sound->muted = true;
    step(0.01);
    mix(64);
    EXPECT_FLOAT_EQ(lastFrame(mix(64)).first, 0.0f);
    VxG::sound->muted = false;
    step(0.01);

    VxG::sound->defaultSoundGroup->set_volume(0.5);  // no update needed
    mix(64);
    // 0.5 sample * 0.5 global * 0.5 group. The group reaches the channel without a step() in
    // between.
    EXPECT_FLOAT_EQ(lastFrame(mix(64)).first, 0.125f);
    step(0.01);
    // The last block's peak over the effective volume: the sound's own level.
    EXPECT_DOUBLE_EQ(s->amplitudeLeft, 0.5);
    EXPECT_DOUBLE_EQ(s->amplitude, 0.5);
}

TEST_F(SoundTest, PanAttenuatesTheFarSideFromTheNextUpdate) {
    struct Case {
        Float pan;
        float left, right;
    };
    // Only the side away from the pan gets quieter: at 0.5 the left is 0.5 * (1 - 0.5) = 0.25 and
    // the right stays 0.5; at -0.25 the right is 0.5 * 0.75 = 0.375.
    const Case cases[] = {
        {0, 0.5f, 0.5f}, {1, 0, 0.5f}, {-1, 0.5f, 0}, {0.5, 0.25f, 0.5f}, {-0.25, 0.5f, 0.375f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        Ref<VxSound> s = playing(1000);
        mix(128);
        s->set_pan(c.pan);
        EXPECT_FLOAT_EQ(lastFrame(mix(128)).second, 0.5f);  // the channel has not heard of it
        step(0.01);
        mix(64);
        auto [l, r] = lastFrame(mix(64));
        EXPECT_FLOAT_EQ(l, c.left);
        EXPECT_FLOAT_EQ(r, c.right);
        s->stop();
        mix(128);
    }
}

TEST_F(SoundTest, VolumeSetterClampsButAnswersTheValueGiven) {
    auto s = makeRef<VxSound>();
    // The setter returns its argument, not what was stored, so a caller that needs the clamped
    // value has to ask get_volume().
    EXPECT_EQ(s->set_volume(1.5), 1.5);
    EXPECT_EQ(s->get_volume(), 1);
    EXPECT_EQ(s->set_volume(-1), -1);
    EXPECT_EQ(s->get_volume(), 0);
    s->set_volume(std::nan(""));
    EXPECT_EQ(s->get_volume(), 0);
}

TEST_F(SoundTest, PositionIsTheHeardPlaybackTime) {
    Ref<VxSound> s = playing(1000);
    EXPECT_EQ(s->get_length(), 1000);
    EXPECT_FALSE(s->endTime.has_value());  // play without an end time clears it
    EXPECT_TRUE(s->get_playing());
    mix(480);
    // The time is refreshed in the update; 480 frames / 48 = 10 ms.
    step(0.01);
    EXPECT_DOUBLE_EQ(s->get_time(), 10);
    s->set_time(500);  // restarts the channel there
    // 96 frames are 2 ms, counted from the new position of 500.
    mix(96);
    step(0.01);
    EXPECT_DOUBLE_EQ(s->get_time(), 502);
}

TEST_F(SoundTest, PlayPauseResumeAndRestart) {
    Ref<VxSound> s = playing(1000);
    mix(480);
    s->play();  // already playing: nothing changes
    mix(480);
    step(0.01);
    // 10 + 10 ms: the second play() did not restart the sound.
    EXPECT_DOUBLE_EQ(s->get_time(), 20);

    s->pause();
    EXPECT_FALSE(s->get_playing());
    EXPECT_FALSE(s->active);
    EXPECT_DOUBLE_EQ(s->get_time(), 20);
    // Mixed while paused, so these 10 ms must not count: the sound resumes at 20 and reaches 30.
    mix(480);
    s->play(false, 700);  // a paused sound resumes where it was, not at the start time
    mix(480);
    step(0.01);
    EXPECT_DOUBLE_EQ(s->get_time(), 30);

    s->pause();
    s->play(true, 700);  // forced: restarts at the start time, also when paused
    mix(480);
    step(0.01);
    EXPECT_DOUBLE_EQ(s->get_time(), 710);

    s->stop();
    s->set_time(300);  // stopped: only stored
    EXPECT_FALSE(s->get_playing());
    EXPECT_EQ(s->get_time(), 300);
    // The start time given here wins over the stored 300, so 10 ms later the time is 110.
    s->play(false, 100);
    mix(480);
    step(0.01);
    EXPECT_DOUBLE_EQ(s->get_time(), 110);
}

TEST_F(SoundTest, LoopsRestartAtLoopTimeAfterCallingOnComplete) {
    Ref<VxSound> s = playing(100, 1, true);
    s->loopTime = 40;
    std::vector<Float> timesAtCompletion;
    s->onComplete = [&] { timesAtCompletion.push_back(s->get_time()); };
    // The first pass: 100 ms; each later pass plays 40..100 ms, 60 ms.
    mix(4800);
    // The mixed block reaches the end of the 100 ms sound, which calls onComplete and starts the
    // next pass at 40.
    step(0.1);
    ASSERT_EQ(timesAtCompletion.size(), 1u);
    EXPECT_TRUE(s->get_playing());
    mix(480);
    step(0.01);
    EXPECT_DOUBLE_EQ(s->get_time(), 50);
    // 50 ms more takes the second pass from 50 to its end at 100.
    mix(2400);
    step(0.05);
    EXPECT_EQ(timesAtCompletion.size(), 2u);
    EXPECT_TRUE(s->exists);
    EXPECT_TRUE(s->get_playing());
}

TEST_F(SoundTest, AnEndTimeStopsInTheFirstUpdateAtOrPastIt) {
    Ref<VxSound> s = playing(1000);
    Int completions = 0;
    s->onComplete = [&] { ++completions; };
    // Forced, from 0, with an end time of 30 ms.
    s->play(true, 0, 30);
    mix(1392);  // 29 ms
    step(0.029);
    EXPECT_TRUE(s->get_playing());
    // Brings the channel to exactly 30 ms.
    mix(48);
    EXPECT_TRUE(s->get_playing());  // only an update checks the end time
    step(0.001);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(s->get_playing());
    EXPECT_TRUE(s->exists);  // not auto-destroyed
    // Stopping at the end time also puts the position back to the start.
    EXPECT_EQ(s->get_time(), 0);

    // Looped with an end time: back to loopTime once the end time is reached.
    s->looped = true;
    s->loopTime = 10;
    s->play(true, 0, 20);
    // 960 frames are 20 ms, the new end time, so the update jumps back to 10. Another 5 ms reads
    // 15, and 5 more reach 20 and jump to 10 again.
    mix(960);
    step(0.02);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(s->endTime, 20);  // kept across the restart
    mix(240);
    step(0.005);
    EXPECT_DOUBLE_EQ(s->get_time(), 15);
    mix(240);
    step(0.005);
    EXPECT_EQ(completions, 3);
    EXPECT_DOUBLE_EQ(s->get_time(), 10);
}

TEST_F(SoundTest, AnAutoDestroyedSoundIsResetAtItsEndAndRecycled) {
    Int completions = 0;
    Ref<VxSound> s = VxG::sound->play(halfScale(20), 1, false, nullptr, true, [&] { ++completions; });
    // Counted before the sound ends, so that the comparison below covers the reset itself.
    const int64_t blocks = platform::SlabHeap::allocations();
    mix(960);  // the channel's end event, no update needed
    // Reset in a play frame, it keeps its shared objects (its transform) for the next use.
    EXPECT_EQ(platform::SlabHeap::allocations(), blocks);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(s->exists);
    EXPECT_FALSE(s->get_playing());
    Ref<VxSound> next = VxG::sound->play(halfScale(20));
    // The finished sound is reused instead of a new one being added, which keeps the list at one
    // entry.
    EXPECT_EQ(next, s);
    EXPECT_EQ(VxG::sound->list->length, 1);
    EXPECT_TRUE(next->get_playing());
}

TEST_F(SoundTest, FadesTweenTheVolumeAndLeaveTheSoundPlaying) {
    Ref<VxSound> s = playing(5000);
    Int done = 0;
    s->fadeOut(1, 0, [&](VxTween*) { ++done; });
    step(0.5);
    EXPECT_NEAR(s->get_volume(), 0.5, 1e-12);
    // The first block takes up the volume ramp; the second is steady at 0.5 sample * 0.5 volume.
    mix(64);
    EXPECT_NEAR(lastFrame(mix(64)).first, 0.25f, 1e-6);
    step(0.5);
    EXPECT_NEAR(s->get_volume(), 0, 1e-12);
    EXPECT_EQ(done, 1);
    // Fading to silence does not stop the sound; a caller who wants that has to do it in the
    // callback.
    EXPECT_TRUE(s->get_playing());

    // A second fade cancels the first: only the second one's callback runs.
    Int first = 0, second = 0;
    s->fadeIn(1, 0, 1, [&](VxTween*) { ++first; });
    step(0.25);
    // Replaces the fade in a quarter of the way through. The step of one second would have been
    // enough to finish the first fade as well, so a count of 0 shows that it was cancelled.
    s->fadeOut(1, 0.5, [&](VxTween*) { ++second; });
    step(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(s->get_volume(), 0.5, 1e-12);
}

TEST_F(SoundTest, FadeInStartsAStoppedSoundFromTheBeginning) {
    Ref<VxSound> s = playing(1000);
    // Leaves an end time behind, which fadeIn() has to clear when it starts the stopped sound
    // anew.
    s->play(true, 0, 500);
    mix(960);
    s->stop();
    s->fadeIn(0.5);
    EXPECT_TRUE(s->get_playing());
    EXPECT_FALSE(s->endTime.has_value());
    step(0.25);
    mix(480);
    // A short step refreshes the time but moves the fade by just 0.001 / 0.5 = 0.002, on top of
    // the 0.5 reached after half its length.
    step(0.001);
    EXPECT_DOUBLE_EQ(s->get_time(), 10);
    EXPECT_NEAR(s->get_volume(), 0.5 + 0.001 / 0.5, 1e-12);
}

TEST_F(SoundTest, VolumeUpdatesOnSoundsWithoutATransformAreSafe) {
    // A fade still stepping a sound that was destroyed.
    Ref<VxSound> s = playing(1000);
    // The fade is still running when destroy() takes the transform away, so its next step sets a
    // volume with no transform to pass it to.
    s->fadeOut(1);
    s->destroy();
    EXPECT_EQ(s->get_transform(), nullptr);
    step(0.5);
    EXPECT_NEAR(s->get_volume(), 0.5, 1e-12);
    s->set_pan(0.5);
    EXPECT_FALSE(s->get_playing());

    // A recycled sound whose identifier no library has: revived, loaded with nothing.
    VxG::sound->destroy(true);
    Ref<VxSound> missing = VxG::sound->play(String("sounds/none.ogg"), 0.7);
    EXPECT_EQ(missing, s);
    EXPECT_TRUE(missing->exists);
    EXPECT_FALSE(missing->get_playing());
    EXPECT_DOUBLE_EQ(missing->get_volume(), 0.7);
    // Revived with a transform of its own again, although there was nothing to load.
    EXPECT_DOUBLE_EQ(missing->get_transform()->volume, 0.7);
    EXPECT_TRUE(traces.empty());  // a missing identifier is not reported
}

TEST_F(SoundTest, ProximitySetsVolumeAndPanFromTheTargetsDistance) {
    struct Case {
        Float targetX, targetY;
        Float volume, pan;
    };
    // The sound sits at (100, 100) with a radius of 100. A target 50 to its right gives a volume
    // of 1 - 50 / 100 = 0.5 and a pan of (100 - 150) / 100 = -0.5, as the sound is on its left.
    // Beyond the radius the volume stays 0 and the pan -1; a purely vertical distance leaves the
    // pan at 0.
    const Case cases[] = {
        {100, 100, 1, 0},  {150, 100, 0.5, -0.5}, {200, 100, 0, -1},
        {300, 100, 0, -1}, {100, 160, 0.4, 0},    {50, 100, 0.5, 0.5},
    };
    Ref<VxSound> s = playing(5000);
    auto target = makeRef<VxObject>();
    s->proximity(100, 100, target, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.targetX << ", " << c.targetY);
        target->set_x(c.targetX);
        target->set_y(c.targetY);
        step(0.01);
        EXPECT_NEAR(s->get_transform()->volume, c.volume, 1e-12);
        EXPECT_NEAR(s->get_pan(), c.pan, 1e-12);
    }
    // With panning off, the same target position that gave -1 above leaves the pan as it was set.
    s->proximity(100, 100, target, 100, false);
    s->set_pan(0);
    target->set_x(200);
    step(0.01);
    EXPECT_EQ(s->get_pan(), 0);
}

TEST_F(SoundTest, FocusLossPausesAndFocusResumesOnlyWhatWasPlaying) {
    Ref<VxSound> a = playing(1000);
    Ref<VxSound> b = playing(1000);
    mix(480);
    // Paused by hand before the focus goes, so the return of the focus must not start it.
    b->pause();
    VxG::sound->onFocusLost();
    EXPECT_FALSE(a->get_playing());
    mix(480);
    VxG::sound->onFocus();
    EXPECT_TRUE(a->get_playing());
    EXPECT_FALSE(b->get_playing());
    mix(480);
    step(0.01);
    // 10 ms before and 10 ms after; the block mixed without focus does not count.
    EXPECT_DOUBLE_EQ(a->get_time(), 20);
}

TEST_F(SoundTest, LoadingKeepsOrReplacesTheSound) {
    Ref<VxSound> s = playing(1000);
    s->loadEmbedded(nullptr);  // no asset: untouched
    EXPECT_TRUE(s->get_playing());
    s->persist = true;
    // Loading over a playing sound stops and resets it first, then takes the length and the looped
    // flag from the new call.
    s->loadEmbedded(VxSoundAsset(VxSoundAsset::Factory([] { return halfScale(250); })), true);
    EXPECT_FALSE(s->get_playing());
    EXPECT_TRUE(s->exists);
    EXPECT_TRUE(s->persist);  // reset leaves it
    EXPECT_EQ(s->get_group(), VxG::sound->defaultSoundGroup.get());
    EXPECT_EQ(s->get_length(), 250);
    EXPECT_TRUE(s->looped);
    EXPECT_EQ(s->toString(), "(playing: false | time: 0 | length: 250 | volume: 1)");
}

TEST_F(SoundTest, GroupsListEachSoundOnceAndMoveIt) {
    auto a = makeRef<VxSoundGroup>();
    auto b = makeRef<VxSoundGroup>(0.5);
    Ref<VxSound> s = playing(1000);
    // add() answers whether the sound was newly added. It also takes the sound out of its former
    // group, so a sound is never listed in two.
    EXPECT_TRUE(a->add(s.get()));
    EXPECT_FALSE(a->add(s.get()));
    EXPECT_TRUE(VxG::sound->defaultSoundGroup->sounds.empty());
    EXPECT_TRUE(b->add(s.get()));
    EXPECT_TRUE(a->sounds.empty());
    EXPECT_EQ(b->sounds.size(), 1u);
    EXPECT_EQ(s->get_group(), b.get());
    EXPECT_DOUBLE_EQ(s->get_transform()->volume, 0.5);
    b->pause();
    EXPECT_FALSE(s->get_playing());
    b->resume();
    EXPECT_TRUE(s->get_playing());
    EXPECT_FALSE(a->remove(s.get()));
    EXPECT_TRUE(b->remove(s.get()));
    EXPECT_EQ(s->get_group(), nullptr);
    // Without a group the group factor drops out, leaving 1 * 1.
    EXPECT_DOUBLE_EQ(s->get_transform()->volume, 1);
}

TEST_F(SoundTest, AChannelOutlivingItsSoundDoesNotCallBack) {
    {
        // The inner scope drops the only reference to the sound while its channel is still
        // playing.
        auto s = makeRef<VxSound>();
        s->loadEmbedded(halfScale(10));
        s->play();
    }
    // 20 ms, twice the sound's length, so the channel's end event comes when the sound is already
    // gone.
    mix(960);
    EXPECT_EQ(platform::SoundMixer::activeChannels(), 0u);
}
