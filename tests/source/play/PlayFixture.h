#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "source/data/Conductor.h"
#include "source/online/DiscordClient.h"
#include "source/play/PlayState.h"
#include "source/play/ScreenshotWriter.h"
#include "support/OggWriter.h"
#include "support/SaveFields.h"
#include "support/TempDir.h"
#include "support/VxTestEngine.h"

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
    // The game's screens and clock that tests replace, put back after each test.
    decltype(game::PlayState::pauseMenu) gamePauseMenu = game::PlayState::pauseMenu;
    decltype(game::PlayState::deathScreen) gameDeathScreen = game::PlayState::deathScreen;
    decltype(game::PlayState::spammingScreen) gameSpammingScreen = game::PlayState::spammingScreen;
    decltype(game::ScreenshotWriter::localTime) gameLocalTime = game::ScreenshotWriter::localTime;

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

    void SetUp() override;
    void TearDown() override;

    // A fresh engine and play statics with no libraries loaded, for table cases that each
    // start their own screen.
    void freshEngine();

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
    void tracks(const std::string& song, int ms);
    // A plain image of one colour.
    void image(const std::string& path, int w, int h, uint32_t color = 0xFF808080u);
    // The countdown's sounds, as short ticks.
    void countdownSounds();

    // Registers the three libraries from what the folder holds.
    void load();

    // [SECTION] The screen

    // Loads the manifests and the chart, makes the play screen the first state and runs a frame.
    void start(const std::string& song, const std::string& file = "");
    // Save fields the screen finds when it is created.
    testing_support::save::FieldList saved;

    void startScreen();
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
