// The same song of the pack played five times in one process, headless, as the play
// screen's route starts it, each time followed by a visit to the free-play list: the
// graphics cache, the cached sounds, the listed sounds and the live engine objects come
// back to the same figures after every song, so memory does not grow from song to song;
// songs in turn leave none of their decoded tracks or character atlases in the menus. The
// resident size is printed, not checked (the free-play loader's decoding makes it jump between visits).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetCache.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Dynamic.h"
#include "platform/core/SlabHeap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/StageRenderer.h"
#include "platform/media/PcmBuffer.h"
#include "platform/media/Sound.h"
#include "platform/storage/SharedObject.h"
#include "source/menus/FreeplayState.h"
#include "source/play/HeadlessRunner.h"
#include "source/play/PlayRoute.h"
#include "source/play/PlayStage.h"
#include "source/play/PlayState.h"
#include "source/shell/ApplicationMain.h"
#include "source/shell/ManifestResources.h"
#include "source/shell/Paths.h"
#include "support/TempDir.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

struct Figures {
    size_t graphics = 0, cachedBitmaps = 0, cachedSounds = 0, listedSounds = 0;
    int64_t liveBlocks = 0;
    long residentKiB = 0;
    // Graphics of the characters' atlases (the play screen's only).
    size_t characterGraphics = 0;
    // Decoded tracks in the asset cache: the last song's, and those of the other songs played.
    int ownTracks = 0, otherTracks = 0;
};

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Figures figures() {
    Figures f;
    f.graphics = vexel::VxG::bitmap ? vexel::VxG::bitmap->get_cache().size() : 0;
    f.cachedBitmaps = platform::Assets::cache().size(platform::AssetCache::BITMAP_DATA);
    f.cachedSounds = platform::Assets::cache().size(platform::AssetCache::SOUND);
    f.listedSounds =
        vexel::VxG::sound && vexel::VxG::sound->list ? vexel::VxG::sound->list->members.size() : 0;
    f.liveBlocks = platform::SlabHeap::liveBlocks();
    if (vexel::VxG::bitmap)
        for (const auto& [key, graphic] : vexel::VxG::bitmap->get_cache())
            if (key.find("images/characters/") != String::npos) ++f.characterGraphics;
    f.residentKiB = residentKiB();
    return f;
}

std::string describe(const Figures& f) {
    return std::to_string(f.graphics) + " graphics, " + std::to_string(f.cachedBitmaps) + " bitmaps and " +
           std::to_string(f.cachedSounds) + " sounds cached, " + std::to_string(f.listedSounds) +
           " sounds listed, " + std::to_string(f.liveBlocks) + " live blocks, " +
           std::to_string(f.residentKiB) + " KiB resident, tracks of " + std::to_string(f.ownTracks) +
           " own and " + std::to_string(f.otherTracks) + " other, " + std::to_string(f.characterGraphics) +
           " character atlases";
}

// Plays each song of `songs` in turn in one headless process, as the play screen's route
// starts it, each followed by a second of free play; the figures after each return.
std::vector<Figures> playInTurn(const std::vector<String>& songs) {
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(PELLOX_GAME_DIR);
    TempDir saves;
    setenv("PELLOX_SAVE_DIR", saves.str().c_str(), 1);
    platform::SharedObject::setSaveRoot(saves.str());
    vexel::VxG::initStatics();
    PlayState::initStatics();

    HeadlessRunner::Options options;
    options.song = songs.front();
    options.difficulty = 1;
    options.autoplay = true;
    options.frameMs = 1000.0 / 60;

    platform::Clock::useManual(0);
    std::vector<Figures> after;
    {
        platform::Application::Config config;
        config.headless = true;
        config.frameRate = 60;
        config.window.width = 1280;
        config.window.height = 720;
        platform::Application app(config);
        platform::RecordingRenderer renderer;
        renderer.install(app);
        ManifestResources::init(nullptr);
        for (const String& name : ManifestResources::preloadLibraryNames) platform::Assets::loadLibrary(name);
        ManifestResources::registerFonts();
        ApplicationMain::registerAssets();

        auto game = platform::makeRef<vexel::VxGame>(1280, 720, HeadlessRunner::firstState(options), 1.0, 120,
                                                     120, true, false);
        app.stage().addChild(game);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                platform::Clock::advance(options.frameMs);
                app.frame();
            }
        };
        for (size_t round = 0; round < songs.size(); ++round) {
            SCOPED_TRACE("song " + std::to_string(round + 1) + ": " + songs[round]);
            options.song = songs[round];
            if (round > 0) {
                vexel::VxG::switchState(PlayRoute::playScreen({options.song, options.difficulty}));
                frames(2);
            }
            {
                HeadlessRunner runner(app, options);
                EXPECT_EQ(runner.run(), HeadlessRunner::ENDED) << runner.report().dump();
            }
            // Back in a menu, with its first second drawn.
            vexel::VxG::switchState(platform::makeRef<FreeplayState>());
            frames(60);
            after.push_back(figures());
            Figures& f = after.back();
            for (const String& song : songs) {
                const int cached = int(platform::Assets::cache().hasSound(Paths::inst(song))) +
                                   int(platform::Assets::cache().hasSound(Paths::voices(song)));
                if (song == songs[round]) {
                    f.ownTracks = cached;
                } else {
                    f.otherTracks += cached;
                }
            }
            std::printf("after %s: %s\n", songs[round].c_str(), describe(after.back()).c_str());
        }
        app.stage().removeChild(game.get());
        platform::StageRenderer::uninstall(app);
        while (app.stage().get_numChildren() > 0) app.stage().removeChildAt(0);
    }
    platform::Clock::useReal();
    vexel::VxG::destroyStatics();
    PlayState::initStatics();
    platform::Assets::reset();
    unsetenv("PELLOX_SAVE_DIR");
    std::filesystem::current_path(previousFolder);

    return after;
}

// The deep dark song left soon after its start, then a second of the free-play list: weak handles
// on the tracks and the stage pictures the song had. It is left by its own end path (the fade-out
// of the last snowball's outro, which ends the song and starts the menu music) or by a plain
// switch to the list, as the fallbacks without a game-over or kick screen leave it; after that
// the list runs past the instrumental's length.
struct FadedTracks {
    std::weak_ptr<const platform::PcmBuffer> inst, voices;
    // The stage's two large pictures (the intro and the outro).
    std::vector<platform::WeakRef<platform::BitmapData>> pictures;
    bool inMenu = false;
    bool instExpired = false, voicesExpired = false;
};

FadedTracks deepDarkLeft(bool fadeOut) {
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(PELLOX_GAME_DIR);
    TempDir saves;
    setenv("PELLOX_SAVE_DIR", saves.str().c_str(), 1);
    platform::SharedObject::setSaveRoot(saves.str());
    vexel::VxG::initStatics();
    PlayState::initStatics();

    HeadlessRunner::Options options;
    options.song = "deep dark";
    options.difficulty = 1;
    options.autoplay = true;
    options.frameMs = 1000.0 / 60;

    platform::Clock::useManual(0);
    FadedTracks tracks;
    {
        platform::Application::Config config;
        config.headless = true;
        config.frameRate = 60;
        config.window.width = 1280;
        config.window.height = 720;
        platform::Application app(config);
        platform::RecordingRenderer renderer;
        renderer.install(app);
        ManifestResources::init(nullptr);
        for (const String& name : ManifestResources::preloadLibraryNames) platform::Assets::loadLibrary(name);
        ManifestResources::registerFonts();
        ApplicationMain::registerAssets();

        auto game = platform::makeRef<vexel::VxGame>(1280, 720, HeadlessRunner::firstState(options), 1.0, 120,
                                                     120, true, false);
        app.stage().addChild(game);
        auto frame = [&] {
            platform::Clock::advance(options.frameMs);
            app.frame();
        };
        PlayState::botPlay = true;
        for (int i = 0; i < 60 * 30 && !(PlayState::instance && PlayState::instance->flow().songStarted); ++i)
            frame();
        EXPECT_TRUE(PlayState::instance && PlayState::instance->flow().songStarted);
        if (PlayState::instance && vexel::VxG::sound->music && vexel::VxG::sound->music->get_sound()) {
            tracks.inst = vexel::VxG::sound->music->get_sound()->buffer();
            if (const Ref<vexel::VxSound>& vocals = PlayState::instance->flow().vocals;
                vocals && vocals->get_sound())
                tracks.voices = vocals->get_sound()->buffer();
            for (const Ref<vexel::VxSprite>& s : {PlayState::instance->stage().scenery().deepDarkIntro,
                                                  PlayState::instance->stage().scenery().deepDarkOutro})
                if (s && s->get_graphic()) tracks.pictures.emplace_back(s->get_graphic()->bitmap);
            for (int i = 0; i < 30; ++i) frame();
            if (fadeOut)
                PlayState::instance->events().deepDarkFadeOut();
            else
                vexel::VxG::switchState(platform::makeRef<FreeplayState>());
        }
        EXPECT_FALSE(tracks.inst.expired());
        EXPECT_FALSE(tracks.voices.expired());
        // The fade and the timer after it end the song within three seconds.
        for (int i = 0; i < 60 * 5 && !dynamic_cast<FreeplayState*>(vexel::VxG::get_state()); ++i) frame();
        tracks.inMenu = dynamic_cast<FreeplayState*>(vexel::VxG::get_state()) != nullptr;
        for (int i = 0; i < 60; ++i) frame();
        tracks.instExpired = tracks.inst.expired();
        tracks.voicesExpired = tracks.voices.expired();
        // Nothing of the song is called once its instrumental would have ended.
        for (int i = 0; i < 60 * 30; ++i) frame();

        app.stage().removeChild(game.get());
        platform::StageRenderer::uninstall(app);
        while (app.stage().get_numChildren() > 0) app.stage().removeChildAt(0);
    }
    platform::Clock::useReal();
    vexel::VxG::destroyStatics();
    PlayState::initStatics();
    platform::Assets::reset();
    unsetenv("PELLOX_SAVE_DIR");
    std::filesystem::current_path(previousFolder);
    return tracks;
}

}  // namespace

TEST(SongRepeat, ASongLeftForAMenuLeavesNoTracksOrStagePicturesBehind) {
    for (bool fadeOut : {true, false}) {
        SCOPED_TRACE(fadeOut ? "ended by its fade-out" : "switched away");
        const FadedTracks tracks = deepDarkLeft(fadeOut);
        EXPECT_TRUE(tracks.inMenu);
        EXPECT_TRUE(tracks.instExpired);
        EXPECT_TRUE(tracks.voicesExpired);
        EXPECT_EQ(tracks.pictures.size(), 2u);
        for (const auto& picture : tracks.pictures) EXPECT_TRUE(picture.expired());
    }
}

TEST(SongRepeat, FiveRunsOfOneSongLeaveTheSameFiguresBehind) {
    const std::vector<Figures> after =
        playInTurn({"tutorial", "tutorial", "tutorial", "tutorial", "tutorial"});
    ASSERT_EQ(after.size(), 5u);
    // The caches and the sound list hold the same after every song; the live objects too from
    // the second return on (the first restart makes a few pooled values that stay).
    for (size_t i = 1; i < after.size(); ++i) {
        SCOPED_TRACE("after song " + std::to_string(i + 1) + ": " + describe(after[i]) +
                     "\nafter song 1: " + describe(after[0]));
        EXPECT_EQ(after[i].graphics, after[0].graphics);
        EXPECT_EQ(after[i].cachedBitmaps, after[0].cachedBitmaps);
        EXPECT_EQ(after[i].cachedSounds, after[0].cachedSounds);
        EXPECT_EQ(after[i].listedSounds, after[0].listedSounds);
        // One block comes and goes with the timing of the machine (seen under load); a leak of
        // one per song still shows by the fourth song. Fewer blocks is no leak: run after other
        // tests in one process, state they left behind is let go song by song.
        if (i >= 2) {
            EXPECT_LE(after[i].liveBlocks, after[1].liveBlocks + 1);
        }
    }
}

// Different songs on different stages: what one song loads (its tracks, its stage's images,
// its characters) goes with it when the play screen is left, so the figures after each song
// are those after the first.
TEST(SongRepeat, DifferentSongsLeaveTheSameFiguresBehind) {
    const std::vector<Figures> after =
        playInTurn({"tutorial", "onward", "portal", "raid", "bastion", "tutorial"});
    ASSERT_EQ(after.size(), 6u);
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE("after song " + std::to_string(i + 1) + ": " + describe(after[i]) +
                     "\nafter song 1: " + describe(after[0]));
        // Back in a menu, no song's tracks stay decoded (a restart in the play screen keeps them),
        // nor the atlas of a character the stage took out of the screen (the girlfriend, off the
        // main stage).
        EXPECT_EQ(after[i].ownTracks, 0);
        EXPECT_EQ(after[i].otherTracks, 0);
        EXPECT_EQ(after[i].characterGraphics, 0u);
        EXPECT_EQ(after[i].listedSounds, after[0].listedSounds);
    }
    // The first song again leaves what it left the first time.
    EXPECT_EQ(after.back().graphics, after[0].graphics);
    EXPECT_EQ(after.back().cachedBitmaps, after[0].cachedBitmaps);
}
