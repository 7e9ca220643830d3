/*
 * Extends the screen fixture for the song screens, whose charts and music are loaded on a worker
 * thread from real files. SetUp() starts a manually driven audio mixer, lets the base prepare the
 * common assets, adds a "songs" library and the pictures, and finally binds the save and loads
 * language and settings. Tests write songs with chart() and inst(), start a screen, and use
 * until() with settled() to step frames while the worker finishes. Pictures stay in memory, but
 * anything the loader reads must be on disk before the screen asks for it.
 */
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/media/ManualAudioBackend.h"
#include "platform/media/SoundMixer.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Highscore.h"
#include "source/data/Language.h"
#include "source/data/PlayHandOver.h"
#include "source/menus/FreeplayState.h"
#include "source/shell/MP4Preloader.h"
#include "source/shell/QuillexEngineData.h"
#include "tests/source/menus/ScreenFixture.h"
#include "vexel/util/VxSave.h"

// The free-play, story and credits screens' assets made small: chart files and songs on disk
// (the loader thread reads files) in a "songs" library, and the pictures in memory.
class SongMenuFixture : public ScreenFixture {
protected:
    // Rooted in the same folder as the other two libraries, so file() can use one path rule for
    // any of them.
    platform::Ref<platform::AssetLibrary> songsLib;

    void SetUp() override {
        platform::ManualAudioBackend::Config c;
        // Ties playback to the engine's clock, so sound advances with the stepped frames rather
        // than with real time.
        c.followClock = true;
        // Started before the base SetUp() and stopped after the base TearDown(), so the mixer is
        // there for as long as screens and sounds are.
        platform::SoundMixer::start(std::make_unique<platform::ManualAudioBackend>(c));
        ScreenFixture::SetUp();
        std::string error;
        songsLib = platform::AssetLibrary::create("songs", dir.str(), error);
        ASSERT_TRUE(songsLib) << error;
        platform::Assets::registerLibrary("songs", songsLib);
        // From here on the statics of the song screens are set to known values; ScreenFixture's
        // reset does not cover them.
        game::Highscore::songScores.clear();
        game::FreeplayState::curSelected = 0;
        game::FreeplayState::useTerravoxHealth = true;
        game::PlayHandOver::game.storyPlaylist.clear();
        game::PlayHandOver::game.isStoryMode = false;
        game::PlayHandOver::game.previousState.clear();
        game::MP4Preloader::videoPreloaded = true;

        for (const char* key :
             {"freeplay/background/freeplay chapt 1", "freeplay/background/freeplay chapt 2"})
            sharedAtlas(key, std::string(key).substr(22) + " idle", 0xFF204060);
        // Fully transparent, so the jukebox covers nothing drawn behind it.
        sharedAtlas("freeplay/jukebox/jukebox chapt 1", "jukebox chapt 1 START", 0x00000000);
        sharedAtlas("freeplay/jukebox/jukebox chapt 2", "jukebox chapt 2 START", 0x00000000);
        // Nine distinct colours. Disc 0 is 0xFF202020 and disc 6 is 0xFFE0E0E0; from disc 7 on the
        // product carries into the alpha byte, which is already full, so disc 7 becomes
        // 0xFF010100.
        for (int i = 0; i < 9; ++i)
            image("assets/shared/images/freeplay/discs/disc " + std::to_string(i) + ".png", 140, 140,
                  {0xFF000000u | uint32_t(0x202020 * (i + 1))}, 1, shared.get());
        image("assets/images/healthBars.png", 84, 9, {0xFF00FF00});
        image("assets/images/qzButton/arrow_left.png", 11, 17, {0xFF808080, 0xFFA0A0A0, 0xFFC0C0C0}, 3);
        image("assets/images/qzButton/arrow_right.png", 11, 17, {0xFF808080, 0xFFA0A0A0, 0xFFC0C0C0}, 3);
        image("assets/images/qzButton/checkboxes.png", 20, 20, {0xFF808080, 0xFFA0A0A0, 0xFFC0C0C0}, 3);
        image("assets/images/qzButton/checkmark.png", 20, 20, {0xFF00FF00});
        image("assets/shared/images/aspect bars/aspectBars.png", 1280, 720, {0x00000000}, 1, shared.get());
        // Chapter 0 uses the animation name of chapter 1. The colours are rising reds, from
        // 0x300000 for chapter 0 to 0xC00000 for chapter 3.
        for (int k = 0; k <= 3; ++k)
            sharedAtlas("story menu/chapt" + std::to_string(k),
                        "chapt " + std::to_string(k == 0 ? 1 : k) + " idle",
                        0xFF000000u | uint32_t(0x300000 * (k + 1)));
        sound("assets/sounds/scrollMenu.ogg");
        sound("assets/sounds/discStart.ogg");
        sound("assets/sounds/cancelMenu.ogg");
        // Uses the id that ScreenFixture has already filled, now with the texts of these screens.
        // It has to be in place before regenerateLang() below reads it.
        text("assets/languages/en-us.json",
             R"({"chapter": "Chapter", "tracks": "Tracks", "songScore": "BEST: ", "weekScore": "WEEK: ", )"
             R"("difficultyHard": "Hard", "difficultyPeaceful": "Peaceful", "nowPlaying": "Now playing: ", )"
             R"("healthType": "Health", "healthTypeChangeInfo": "H to change"})");
        // Needs the save root set by ScreenFixture. The settings come last, after initSave() has
        // prepared the save they read.
        vexel::VxG::save->bind("zorble", "tessmorrow");
        game::QuillexEngineData::initSave();
        game::Language::regenerateLang();
        game::PlayerSettings::init();
    }
    void TearDown() override {
        // The base goes first, because it ends the update check and resets the shared statics
        // while the mixer still runs.
        ScreenFixture::TearDown();
        platform::SoundMixer::stop();
        game::FreeplayState::curSelected = 0;
        game::FreeplayState::useTerravoxHealth = true;
        game::MP4Preloader::videoPreloaded = false;
    }

    // A one-animation atlas of the shared library, one frame of 64 by 36.
    void sharedAtlas(const std::string& key, const std::string& prefix, uint32_t colour) {
        // The sheet is a single frame, so filling it with one colour is enough. The prefix goes
        // into the XML as it is and must not contain quotes, "&" or "<".
        platform::BitmapData sheet(64, 36, true, colour);
        const std::string xml =
            "<?xml version=\"1.0\"?>\n<TextureAtlas imagePath=\"x.png\">\n  <SubTexture name=\"" + prefix +
            "0000\" x=\"0\" y=\"0\" width=\"64\" height=\"36\"/>\n</TextureAtlas>\n";
        ASSERT_TRUE(shared->addBytes("assets/shared/images/" + key + ".png", "IMAGE", sheet.encodePNG()));
        ASSERT_TRUE(shared->addBytes("assets/shared/images/" + key + ".xml", "TEXT",
                                     std::vector<uint8_t>(xml.begin(), xml.end())));
    }

    // A file below the test folder listed in a library.
    void file(platform::AssetLibrary& lib, const std::string& id, const std::string& type,
              const std::vector<uint8_t>& bytes) {
        // The id doubles as the path below the test folder, which is also the root of the
        // libraries.
        const std::filesystem::path path = dir.path() / id;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the bytes are written
        // out before the library lists the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ASSERT_TRUE(lib.addFile(id, type, id));
    }
    // A chart of the default library, "data/<key>/<name>.json".
    void chart(const std::string& key, const std::string& name, const std::string& song, double bpm = 120) {
        // to_string() writes 120 as 120.000000, which is still a valid JSON number. The song name
        // is inserted unescaped, so it must not contain quotes or backslashes.
        const std::string body = R"({"song": {"song": ")" + song + R"(", "bpm": )" + std::to_string(bpm) +
                                 R"(, "speed": 1, "needsVoices": false, "notes": []}})";
        file(*defaults, "assets/data/" + key + "/" + name + ".json", "TEXT",
             std::vector<uint8_t>(body.begin(), body.end()));
    }
    // A song's instrumental: a tone of its own pitch and level, so the mix tells songs apart.
    void inst(const std::string& key, double seconds, float amplitude, double hz = 220) {
        const int rate = 22050;
        // Two channels; the first argument is the length in samples, so 2 s gives 44100.
        auto samples = testing_support::sineTone(int64_t(seconds * rate), 2, rate, hz, amplitude);
        file(*songsLib, "assets/songs/" + key + "/Inst.ogg", "MUSIC",
             testing_support::encodeOgg(samples, 2, rate, 0.4f));
    }

    // Steps frames until the loader thread has answered; between frames it gives the worker
    // up to 2 ms of real time (bounded, so a lost answer fails the test instead of hanging it).
    template <class Ready>
    bool until(Ready ready, int maxFrames = 240) {
        // The default of 240 frames is 2 s of engine time but only about half a second of waiting
        // for the worker. A slow load needs a larger maxFrames.
        for (int i = 0; i < maxFrames; ++i) {
            // Tested before stepping, so an answer that is already there costs no frame.
            if (ready()) return true;
            // The engine's clock stands still during this wait; only the worker gets on.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
            while (std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            frames(1);
        }
        // One more look, as the answer may have arrived in the last frame.
        return ready();
    }
    // Free play's selected row has its chart and instrumental answered.
    static bool settled(const game::FreeplayState* s) {
        // A failed load counts as settled too, since anything but Pending is an answer; a test
        // that needs success has to check for it. A null state is never settled, so the result of
        // state() can be passed in directly.
        return s && s->chartLoad() != game::FreeplayState::Load::Pending &&
               s->audioLoad() != game::FreeplayState::Load::Pending;
    }
};
