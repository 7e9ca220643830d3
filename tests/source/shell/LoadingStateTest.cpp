/*
 * Tests the step between the menus and the play screen: working out the level, loading the tracks
 * and the chapter's library, and moving on to a target state. The fixture registers a songs
 * library holding two real tracks and hands the song and chapter over through PlayHandOver::game,
 * which the code under test reads. The loading screen counts its work as named callbacks, and the
 * tests look at which have fired and which are still open. Missing libraries are traced or
 * returned as an error, and the screen must still reach its target.
 */
#include "source/shell/LoadingState.h"

#include "platform/app/Mouse.h"
#include "platform/assets/AssetManifest.h"
#include "source/data/PlayHandOver.h"
#include "tests/source/menus/ScreenFixture.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::LoadingState;
using game::Paths;
using game::PlayHandOver;
using platform::makeRef;
using platform::Ref;

namespace {

// The state the loading screen leads to.
class Arrival : public vexel::VxState {};

// Sets up a song called Tune in chapter 1 with its tracks registered and its chapter library
// present, so a test has to take something away or change the chapter to see other behaviour.
class LoadingStateTest : public ScreenFixture {
protected:
    Ref<platform::AssetLibrary> songs;

    void SetUp() override {
        ScreenFixture::SetUp();
        image("assets/images/logoBumpin.png", 40, 20, {0xFFFF8000});
        text("assets/images/logoBumpin.xml",
             "<TextureAtlas><SubTexture name=\"logo bumpin0000\" x=\"0\" y=\"0\" width=\"40\" height=\"20\"/>"
             "</TextureAtlas>");
        std::string error;
        songs = platform::AssetLibrary::create("songs", dir.str(), error);
        ASSERT_TRUE(songs) << error;
        platform::Assets::registerLibrary("songs", songs);
        song("assets/songs/tune/Inst.ogg");
        song("assets/songs/tune/Voices.ogg");
        PlayHandOver::game.song = makeRef<game::Song>("Tune", std::vector<Ref<game::Section>>{}, 120);
        PlayHandOver::game.storyWeek = 1;
        // With week1 already registered, the default chapter gives the loading screen no library
        // to fetch.
        registerWeek("week1");
    }
    void TearDown() override {
        // PlayHandOver::game is static and outlives the test, so the chapter goes back to 0.
        PlayHandOver::game.storyWeek = 0;
        ScreenFixture::TearDown();
    }

    void song(const std::string& id) {
        auto samples = testing_support::sineTone(2205, 1, 22050, 440, 0.1f);
        // The bytes are a real encoded Ogg stream, because the tests have these tracks loaded as
        // sounds.
        ASSERT_TRUE(songs->addBytes(id, "MUSIC", testing_support::encodeOgg(samples, 1, 22050, 0.1f)));
    }
    void registerWeek(const std::string& name) {
        std::string error;
        platform::Assets::registerLibrary(name, platform::AssetLibrary::create(name, dir.str(), error));
    }
    // A library with a manifest on disk that is not loaded yet.
    void weekOnDisk(const std::string& name) {
        dir.write("assets/" + name + "/images/a.png", "x");
        const platform::AssetManifest m =
            platform::AssetManifest::scan(name, dir.str(), {"assets/" + name}, {});
        dir.write("manifest/" + name + ".json", m.toJson());
        // Tells Assets where the manifest is without loading it, which leaves the loading to the
        // screen under test.
        platform::Assets::setLibraryPath(name, dir.str() + "/manifest/" + name + ".json", dir.str());
    }
    LoadingState* openLoading(bool stopMusic = false) {
        engine.start([stopMusic] {
            return Ref<vexel::VxState>(makeRef<LoadingState>(makeRef<Arrival>(), stopMusic));
        });
        // The one frame lets the state be created and its callbacks be registered before a test
        // looks at them.
        frames(1);
        return state<LoadingState>();
    }
    // Looks for a part of the name because a callback's id carries its number in front, as in
    // "0:introComplete".
    static bool fired(LoadingState& s, const std::string& step) {
        for (const std::string& f : s.callbacks->getFired())
            if (f.find(step) != std::string::npos) return true;
        return false;
    }
};

// [SECTION] The level switch

TEST_F(LoadingStateTest, TheSwitchSetsTheChapterLevelAndReturnsItsTarget) {
    // Chapter 0 gives the level "week0" here, although the loading screen asks for the library
    // "tutorial" for the same chapter.
    for (int week : {0, 3}) {
        PlayHandOver::game.storyWeek = week;
        const Ref<vexel::VxState> target = makeRef<Arrival>();
        EXPECT_EQ(LoadingState::getNextState(target).get(), target.get());
        EXPECT_EQ(Paths::currentLevel, "week" + std::to_string(week));
    }
}

TEST_F(LoadingStateTest, TheSwitchStopsTheMusicOnlyWhenAsked) {
    startOn<Arrival>();
    // No music at all: nothing to stop.
    LoadingState::getNextState(makeRef<Arrival>(), true);
    vexel::VxG::sound->playMusic("assets/music/freakyMenu.ogg");
    // Held by reference so that the sound can still be asked about after the switch.
    const Ref<vexel::VxSound> music = vexel::VxG::sound->music;
    ASSERT_TRUE(music && music->get_playing());
    LoadingState::getNextState(makeRef<Arrival>(), false);
    EXPECT_TRUE(music->get_playing());
    LoadingState::loadAndSwitchState(makeRef<Arrival>(), true);
    EXPECT_FALSE(music->get_playing());
    // The switch is carried out by the frames that follow the call, not by the call itself.
    frames(2);
    EXPECT_TRUE(state<Arrival>());
}

// [SECTION] The loading screen

TEST_F(LoadingStateTest, WithEverythingLoadedTheScreenWaitsOnlyForItsIntro) {
    // Fetching both tracks beforehand puts them in the cache, so the screen adds no step for them
    // and the intro is the one callback left.
    platform::Assets::getSound(LoadingState::getSongPath());
    platform::Assets::getSound(LoadingState::getVocalPath());
    LoadingState* loading = openLoading();
    ASSERT_TRUE(loading);
    EXPECT_EQ(LoadingState::getSongPath(), "songs:assets/songs/tune/Inst.ogg");
    EXPECT_EQ(loading->callbacks->get_length(), 1);
    EXPECT_EQ(loading->callbacks->getUnfired(), std::vector<std::string>{"0:introComplete"});
    EXPECT_EQ(platform::Mouse::get_cursor(), platform::MouseCursor::WAIT_ARROW);
    ASSERT_TRUE(loading->logo);
    EXPECT_EQ(loading->logo->x, -150);
    EXPECT_EQ(loading->logo->animation->get_name(), std::optional<std::string>("bump"));
    // The two waits bracket the end of the intro: the screen is still up after 1.4 s and gone
    // after 1.6 s.
    seconds(1.4);
    EXPECT_TRUE(state<LoadingState>());
    seconds(0.2);
    EXPECT_TRUE(state<Arrival>());
    EXPECT_EQ(platform::Mouse::get_cursor(), platform::MouseCursor::DEFAULT);
}

TEST_F(LoadingStateTest, TracksAndLibrariesNotLoadedEachTakeAStep) {
    PlayHandOver::game.storyWeek = 2;
    weekOnDisk("week2");
    LoadingState* loading = openLoading();
    ASSERT_TRUE(loading);
    EXPECT_TRUE(fired(*loading, "song:songs:assets/songs/tune/Inst.ogg"));
    EXPECT_TRUE(fired(*loading, "song:songs:assets/songs/tune/Voices.ogg"));
    EXPECT_TRUE(fired(*loading, "library:week2"));
    EXPECT_FALSE(fired(*loading, "library:shared"));
    EXPECT_TRUE(platform::Assets::hasLibrary("week2"));
    // Both tracks and the week2 library are done within the first frame, so what remains is the
    // intro.
    EXPECT_EQ(loading->callbacks->get_numRemaining(), 1);
}

TEST_F(LoadingStateTest, ASongWithoutVoicesLoadsOnlyItsInstrumental) {
    PlayHandOver::game.song->set("needsVoices", false);
    LoadingState* loading = openLoading();
    ASSERT_TRUE(loading);
    EXPECT_FALSE(fired(*loading, "Voices"));
    EXPECT_TRUE(fired(*loading, "Inst"));
}

TEST_F(LoadingStateTest, ChapterZeroAsksForTheTutorialAndAMissingOneStillLeadsOn) {
    // A missing chapter library must not leave its step open, or the screen would wait for good.
    // The trace shows that the name asked for is "tutorial", not "week0".
    PlayHandOver::game.storyWeek = 0;
    startOn<Arrival>();
    vexel::VxG::sound->playMusic("assets/music/freakyMenu.ogg");
    const Ref<vexel::VxSound> music = vexel::VxG::sound->music;
    vexel::VxG::switchState(makeRef<LoadingState>(makeRef<Arrival>(), true));
    frames(2);
    ASSERT_TRUE(state<LoadingState>());
    EXPECT_TRUE(traced("Missing library: tutorial"));
    EXPECT_FALSE(traced("Missing library: week0"));
    seconds(1.6);
    EXPECT_TRUE(state<Arrival>());
    EXPECT_FALSE(music->get_playing());
}

TEST_F(LoadingStateTest, WithoutTheSongsLibraryTheScreenSaysWhyAndLeadsOn) {
    platform::Assets::unloadLibrary("songs");
    // Two different failures: first no path is known for the library, then a path is known but
    // there is no manifest behind it.
    EXPECT_EQ(LoadingState::initSongsManifest().error, "There is no asset library with an ID of \"songs\"");
    platform::Assets::setLibraryPath("songs", dir.str() + "/manifest/none.json", dir.str());
    EXPECT_EQ(LoadingState::initSongsManifest().error, "Cannot open library \"songs\"");
    // Neither track can be found now, yet the screen must trace the reason and still finish with
    // its intro.
    openLoading();
    EXPECT_TRUE(traced("Cannot open library \"songs\""));
    seconds(1.6);
    EXPECT_TRUE(state<Arrival>());
}

TEST_F(LoadingStateTest, TheSongsLibraryLoadsFromItsManifestPath) {
    platform::Assets::unloadLibrary("songs");
    // The file has to exist before the scan so that the manifest lists it. One letter will do as
    // content, since this test loads the library and not the sound.
    dir.write("assets/songs/tune/Inst.ogg", "x");
    const platform::AssetManifest m = platform::AssetManifest::scan("songs", dir.str(), {"assets/songs"}, {});
    dir.write("manifest/songs.json", m.toJson());
    platform::Assets::setLibraryPath("songs", dir.str() + "/manifest/songs.json", dir.str());
    const LoadingState::LibraryResult result = LoadingState::initSongsManifest();
    ASSERT_TRUE(result.library) << result.error;
    // The library handed back must be the very object that is registered, not a second copy loaded
    // beside it.
    EXPECT_EQ(platform::Assets::getLibrary("songs").get(), result.library.get());
}

TEST_F(LoadingStateTest, TheSwitchIsReachableByName) {
    // These names are looked up as strings, so renaming a method without its entry would still
    // compile and fail only here.
    const vexel::VxPropertyRegistry& r = LoadingState::staticProperties();
    for (const char* name : {"getNextState", "loadAndSwitchState", "getSongPath", "getVocalPath",
                             "initSongsManifest", "onLoad", "checkLibrary", "checkLoadSong"})
        EXPECT_TRUE(r.hasMethod(name)) << name;
    for (const char* name : {"target", "stopMusic", "logo"}) EXPECT_TRUE(r.has(name)) << name;
}

}  // namespace
