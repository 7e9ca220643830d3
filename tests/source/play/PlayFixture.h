#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/SoundMixer.h"
#include "source/data/Conductor.h"
#include "source/data/Highscore.h"
#include "source/data/Song.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/StoryMenuState.h"
#include "source/online/DiscordClient.h"
#include "source/play/PlayRoute.h"
#include "source/play/PlayState.h"
#include "source/shell/Paths.h"
#include "support/OggWriter.h"
#include "support/TempDir.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

// A game folder of its own (the working folder while the test runs, as the game's is), with
// the three libraries, a bound save record, a sound output that follows the manual clock,
// and helpers that write small charts, Ogg tracks and images. start() makes the play screen
// the first state and runs its first frame.
class PlayFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path previousFolder;
    std::unique_ptr<vexel::test::VxTestEngine> engine;
    platform::Ref<game::PlayState> screen;
    std::vector<std::string> traces;
    platform::TraceSink previousSink;

    // Every presence the screen asked for, in order.
    struct Presences : game::PresenceBackend {
        std::vector<game::PresenceRequest> seen;
        void start() override {}
        void changePresence(const game::PresenceRequest& r) override { seen.push_back(r); }
        void shutdown() override {}
    };
    std::shared_ptr<Presences> presences = std::make_shared<Presences>();
    const game::PresenceRequest& lastPresence() const {
        static const game::PresenceRequest none;
        return presences->seen.empty() ? none : presences->seen.back();
    }

    void SetUp() override {
        game::DiscordClient::setBackend(presences);
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        platform::ManualAudioBackend::Config c;
        c.followClock = true;
        platform::SoundMixer::start(std::make_unique<platform::ManualAudioBackend>(c));
        engine = std::make_unique<vexel::test::VxTestEngine>();
        game::PlayState::initStatics();
        game::Highscore::songScores.clear();
        game::StoryMenuState::weekUnlocked.clear();
        game::Paths::currentLevel.reset();
        previousSink =
            platform::setTraceSink([this](const platform::TraceLine& t) { traces.push_back(t.message); });
    }

    void TearDown() override {
        screen = nullptr;
        if (vexel::VxG::save) vexel::VxG::save->erase();
        engine.reset();
        game::PlayState::initStatics();
        platform::SoundMixer::stop();
        platform::setTraceSink(previousSink);
        game::DiscordClient::resetForTests();
        game::StoryMenuState::weekUnlocked = {true, false, false};
        game::FreeplayState::useTerravoxHealth = true;
        platform::Assets::reset();
        std::filesystem::current_path(previousFolder);
    }

    // A fresh engine and play statics with no libraries loaded, for table cases that each
    // start their own screen.
    void freshEngine() {
        screen = nullptr;
        engine.reset();
        engine = std::make_unique<vexel::test::VxTestEngine>();
        game::PlayState::initStatics();
        platform::Assets::reset();
    }

    // [SECTION] Files

    void write(const std::string& path, const std::string& content) { dir.write(path, content); }
    void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        dir.write(path, std::string(bytes.begin(), bytes.end()));
    }
    // A chart "assets/data/<folder>/<file>.json": the song record's fields, then the sections.
    void chart(const std::string& folder, const std::string& file, const std::string& fields,
               const std::string& sections) {
        write("assets/data/" + folder + "/" + file + ".json",
              "{\"song\": {" + fields + (fields.empty() ? "" : ", ") + "\"notes\": [" + sections + "]}}");
    }
    // The usual fields of a test song at 120 BPM.
    static std::string fields(const std::string& song, const std::string& extra = "") {
        return "\"song\": \"" + song +
               "\", \"bpm\": 120, \"speed\": 1, \"needsVoices\": true, \"player1\": \"bf\", "
               "\"player2\": \"dad\", \"gfVersion\": \"gf\", \"stage\": \"stage\"" +
               (extra.empty() ? "" : ", " + extra);
    }
    // Instrumental and vocals of `ms` milliseconds.
    void tracks(const std::string& song, int ms) {
        const int frames = 44100 * ms / 1000;
        const std::vector<uint8_t> ogg = testing_support::encodeOgg(
            testing_support::sineTone(frames, 2, 44100, 440, 0.2f), 2, 44100, 0.1f);
        writeBytes("assets/songs/" + song + "/Inst.ogg", ogg);
        writeBytes("assets/songs/" + song + "/Voices.ogg", ogg);
    }
    // A plain image of one colour.
    void image(const std::string& path, int w, int h, uint32_t color = 0xFF808080u) {
        platform::BitmapData b(w, h, true, color);
        writeBytes(path, b.encodePNG());
    }
    // The countdown's sounds, as short ticks.
    void countdownSounds() {
        const std::vector<uint8_t> tick =
            testing_support::encodeOgg(testing_support::sineTone(2205, 2, 44100, 880, 0.2f), 2, 44100, 0.1f);
        for (const char* name : {"intro3", "intro2", "intro1", "introGo"})
            writeBytes(std::string("assets/sounds/") + name + ".ogg", tick);
    }

    // Registers the three libraries from what the folder holds.
    void load() {
        auto manifests = platform::AssetManifest::scanLibraries(
            dir.str(), {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}});
        for (const platform::AssetManifest& m : manifests)
            dir.write("manifest/" + m.name + ".json", m.toJson());
        ASSERT_TRUE(platform::Assets::loadManifests(dir.str(), {"default", "shared", "songs"}));
    }

    // [SECTION] The screen

    // Loads the manifests and the chart, makes the play screen the first state and runs a frame.
    void start(const std::string& song, const std::string& file = "") {
        load();
        game::PlayState::SONG = game::Song::loadFromJson(file.empty() ? song : file, song);
        startScreen();
    }
    // Save fields the screen finds when it is created.
    platform::Dynamic saved = platform::Dynamic::object();

    void startScreen() {
        engine->start([this] {
            // The game binds its own record before any screen; so does the test.
            vexel::VxG::save->bind("play-test");
            vexel::VxG::save->erase();
            vexel::VxG::save->bind("play-test");
            for (auto it = saved.begin(); it != saved.end(); ++it)
                (*vexel::VxG::save->data)[it.key()] = it.value();
            screen = platform::makeRef<game::PlayState>();
            return platform::Ref<vexel::VxState>(screen);
        });
        frame(10);
    }
    void frame(double ms) { engine->frame(ms); }
    // Frames of `ms` until the condition holds (at most `limit` frames); false when it never does.
    template <class F>
    bool framesUntil(F condition, double ms = 10, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            frame(ms);
        }
        return condition();
    }

    size_t tracesWith(const std::string& text) const {
        return std::count_if(traces.begin(), traces.end(),
                             [&](const std::string& t) { return t.find(text) != std::string::npos; });
    }
};
