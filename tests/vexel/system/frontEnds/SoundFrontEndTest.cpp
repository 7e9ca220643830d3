/*
 * Exercises the sound front-end behind VxG::sound against real files on disk, from cache lookups
 * through playback to music, pausing, volume and saved preferences. The fixture writes encoded
 * sounds into a temporary game folder, scans it into manifests and loads them, so asset
 * identifiers resolve to those files. Playback tests advance in two steps, mix for the samples and
 * step for the game clock, before they read a position. Complaints about sounds that cannot be
 * loaded collect in traces, which the first test counts and clears.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "support/OggWriter.h"
#include "support/TempDir.h"
#include "vexel/VxGame.h"
#include "vexel/system/VxSoundTestSupport.h"
#include "vexel/system/ui/VxSoundTray.h"
#include "vexel/util/VxSave.h"

using namespace vexel;

namespace {

// The sound front-end over a game folder with a real Ogg sound, a music track and a file
// that is not Ogg at all, registered the way the game registers its libraries.
class SoundFrontEndTest : public test::SoundFixture {
protected:
    TempDir game;

    // The base fixture comes up first and the asset registry is then emptied, so the manifest
    // loaded at the end is not mixed with libraries from an earlier test.
    void SetUp() override {
        test::SoundFixture::SetUp();
        platform::Assets::reset();
        // 4800 samples at 48000 per second last 100 ms, the length the first test expects of
        // click.ogg.
        const auto tone = testing_support::sineTone(4800, 1, 48000, 440, 0.5f);
        const auto ogg = testing_support::encodeOgg(tone, 1, 48000);
        game.write("assets/sounds/click.ogg", std::string(ogg.begin(), ogg.end()));
        game.write("assets/music/menu.ogg", std::string(ogg.begin(), ogg.end()));
        // Begins with the four letters that open an Ogg page, so a look at the first bytes alone
        // would not turn it away; the decoding has to fail.
        game.write("assets/sounds/broken.ogg", "OggS but not really");
        // The scan reads the folder, so it has to come after the sounds are written.
        for (const auto& m : platform::AssetManifest::scanLibraries(game.str(), {{"default", {"assets"}}}))
            game.write("manifest/" + m.name + ".json", m.toJson());
        ASSERT_TRUE(platform::Assets::loadManifests(game.str(), {"default"}));
    }
    void TearDown() override {
        test::SoundFixture::TearDown();
        platform::Assets::reset();
    }
};

}  // namespace

TEST_F(SoundFrontEndTest, AssetIdentifiersLoadThroughTheCacheAndBadOnesPlaySilent) {
    Ref<platform::Sound> click = VxG::sound->cache("assets/sounds/click.ogg");
    ASSERT_TRUE(click);
    EXPECT_EQ(VxG::sound->cache("assets/sounds/click.ogg"), click);  // decoded once
    EXPECT_EQ(click->get_length(), 100);
    EXPECT_TRUE(VxG::sound->cache("assets/music/menu.ogg"));  // music answers too
    // A missing identifier gives null from the cache and leaves no trace, while playing or
    // streaming a bad one further down does leave one.
    EXPECT_FALSE(VxG::sound->cache("assets/sounds/missing.ogg"));
    EXPECT_TRUE(traces.empty());

    Ref<VxSound> s = VxG::sound->play(String("assets/sounds/click.ogg"));
    EXPECT_TRUE(s->get_playing());
    EXPECT_EQ(s->get_sound(), click);

    // A sound that cannot be decoded still comes back as an object, so callers can use the result
    // without a null check; it just does not play.
    Ref<VxSound> broken = VxG::sound->play(String("assets/sounds/broken.ogg"));
    EXPECT_FALSE(broken->get_playing());
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("assets/sounds/broken.ogg"), std::string::npos) << traces[0];

    // Identifiers only: paths outside the libraries and URLs load nothing.
    const std::string outside = (game.path() / "assets/sounds/click.ogg").string();
    // The absolute path names a file that does exist, so the empty result comes from the
    // identifier lookup and not from an absent file.
    for (const std::string& url :
         {outside, std::string("http://example.com/a.ogg"), std::string("file://") + outside,
          std::string("../assets/sounds/click.ogg")}) {
        SCOPED_TRACE(url);
        traces.clear();
        Ref<VxSound> streamed = VxG::sound->stream(url);
        ASSERT_TRUE(streamed);
        EXPECT_FALSE(streamed->get_sound());
        EXPECT_FALSE(streamed->get_playing());
        EXPECT_EQ(traces.size(), 1u);
    }
    Int loads = 0;
    Ref<VxSound> streamed =
        VxG::sound->stream("assets/sounds/click.ogg", 0.5, false, nullptr, true, nullptr, [&] { ++loads; });
    // The callback has already run when stream returns, so the count can be checked at once.
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(streamed->get_playing());
    EXPECT_DOUBLE_EQ(streamed->get_transform()->volume, 0.5);
    // With no source at all the result is null, unlike the silent object a bad identifier gives.
    EXPECT_EQ(VxG::sound->stream(""), nullptr);
    EXPECT_EQ(VxG::sound->load(), nullptr);
}

TEST_F(SoundFrontEndTest, LoadWithoutAutoPlayWaitsAndCallsTheLoadCallback) {
    Int loads = 0;
    Ref<VxSound> s = VxG::sound->load(String("assets/sounds/click.ogg"), 0.5, false, nullptr, false, false,
                                      "", nullptr, [&] { ++loads; });
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(s->exists);
    EXPECT_FALSE(s->get_playing());
    EXPECT_EQ(s->get_group(), VxG::sound->defaultSoundGroup.get());
    VxG::sound->load(String("assets/sounds/missing.ogg"), 1, false, nullptr, false, false, "", nullptr,
                     [&] { ++loads; });
    EXPECT_EQ(loads, 1);  // no data, no load callback
    VxG::sound->cacheAll();
    EXPECT_TRUE(platform::Assets::cache().hasSound("assets/sounds/click.ogg"));
}

TEST_F(SoundFrontEndTest, MusicPersistsLoopsAndIsReplaced) {
    VxG::sound->playMusic(halfScale(100), 0.5);
    Ref<VxSound> music = VxG::sound->music;
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->persist);
    EXPECT_TRUE(music->looped);
    EXPECT_EQ(music->get_group(), VxG::sound->defaultMusicGroup.get());
    EXPECT_DOUBLE_EQ(music->get_transform()->volume, 0.5);
    mix(2400);
    step(0.05);
    VxG::sound->playMusic(halfScale(300), 1, false);
    EXPECT_EQ(VxG::sound->music, music);  // the same sound, loaded anew
    EXPECT_FALSE(music->looped);
    mix(480);
    step(0.01);
    // 480 samples at 48000 per second are 10 ms. The 50 ms mixed from the first track do not
    // count, so loading anew restarted the position.
    EXPECT_DOUBLE_EQ(music->get_time(), 10);

    Ref<VxSound> click = playing(1000);
    Ref<VxSound> kept = playing(1000);
    kept->persist = true;
    VxG::switchState(makeRef<VxState>());
    engine->frame(9);
    EXPECT_TRUE(music->get_playing());
    EXPECT_FALSE(click->exists);
    EXPECT_TRUE(VxG::sound->defaultSoundGroup->sounds.size() == 1u);  // the destroyed one left
    EXPECT_TRUE(kept->get_playing());
    // The two are the dead click and the kept sound; the music is held apart and not counted in
    // this list.
    EXPECT_EQ(VxG::sound->list->length, 2);  // dead sounds stay to be recycled

    // Passing true also ends what a state switch spares: the music and the persistent sound.
    VxG::sound->destroy(true);
    EXPECT_EQ(VxG::sound->music, nullptr);
    EXPECT_FALSE(kept->exists);
    EXPECT_TRUE(VxG::sound->defaultMusicGroup->sounds.empty());
}

TEST_F(SoundFrontEndTest, PauseAndResumeEverything) {
    VxG::sound->playMusic(halfScale(1000));
    Ref<VxSound> s = playing(1000);
    mix(480);
    VxG::sound->pause();
    EXPECT_FALSE(VxG::sound->music->get_playing());
    EXPECT_FALSE(s->get_playing());
    mix(480);
    VxG::sound->resume();
    mix(480);
    step(0.01);
    // Three blocks of 10 ms were mixed, but the middle one fell in the pause, which leaves 20.
    EXPECT_DOUBLE_EQ(VxG::sound->music->get_time(), 20);
    EXPECT_DOUBLE_EQ(s->get_time(), 20);
}

TEST_F(SoundFrontEndTest, VolumeChangesTellTheHandlerAndShowTheTrayUnlessDisabled) {
    std::vector<Float> heard;
    VxG::sound->volumeHandler = [&](Float v) { heard.push_back(v); };
    VxSoundTray& tray = *engine->game->soundTray;
    VxG::sound->set_volume(0);
    for (int i = 0; i < 10; ++i) VxG::sound->changeVolume(0.1);
    EXPECT_LT(VxG::sound->volume, 1.0);  // no rounding: the largest double below 1
    EXPECT_DOUBLE_EQ(VxG::sound->volume, 1.0);
    EXPECT_TRUE(tray.active);
    // Just under 1 plus 0.5 is cut to exactly 1, which clears the rounding left by the ten steps.
    VxG::sound->changeVolume(0.5);
    EXPECT_EQ(VxG::sound->volume, 1);
    // Muting reports 0 to the handler but keeps the volume at 1, so the next change of -0.2 gives
    // 0.8.
    VxG::sound->toggleMuted();
    EXPECT_EQ(heard.back(), 0);
    VxG::sound->changeVolume(-0.2);
    EXPECT_FALSE(VxG::sound->muted);  // a volume change unmutes
    EXPECT_DOUBLE_EQ(heard.back(), 0.8);
    // One call for set_volume, ten for the steps, then the capped change, the mute and the last
    // change: 14.
    EXPECT_EQ(heard.size(), 14u);

    tray.active = false;
    VxG::sound->soundTrayEnabled = false;
    VxG::sound->changeVolume(-0.1);
    EXPECT_FALSE(tray.active);
    EXPECT_DOUBLE_EQ(VxG::sound->volume, 0.7);
}

TEST_F(SoundFrontEndTest, SavedPreferencesAreReadOnce) {
    struct Case {
        Dynamic volume, mute;
        Float expectedVolume;
        Bool expectedMute;
    };
    // Numbers are cut to the range 0 to 1, so 7 gives 1 and -2 gives 0. Null keeps the defaults,
    // true counts as 1, and text gives volume 0 and no mute.
    const Case cases[] = {
        {nullptr, nullptr, 1, false}, {0.3, true, 0.3, true},    {7, false, 1, false}, {-2, 1, 0, true},
        {true, 0, 1, false},          {"loud", "yes", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::dynamicToString(c.volume) + " " + platform::dynamicToString(c.mute));
        // The values must be in the save before the front-end is made, because its constructor
        // reads them.
        Dynamic& data = *VxG::save->data;
        data["volume"] = c.volume;
        data["mute"] = c.mute;
        auto front = makeRef<SoundFrontEnd>();
        EXPECT_DOUBLE_EQ(front->volume, c.expectedVolume);
        EXPECT_EQ(front->muted, c.expectedMute);
    }
}
