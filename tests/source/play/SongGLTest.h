#pragma once

#include <memory>
#include <string>

#include "platform/core/Clock.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/SoundMixer.h"
#include "source/data/Conductor.h"
#include "source/data/Song.h"
#include "source/play/PlayState.h"
#include "support/ScreenGLTest.h"

namespace game::test {

// The fixture song played on the play screen in a real window, in front of the stage's one
// blue back wall. The sound output follows the manual clock, so the song clock does too.
//
// A test's SetUp calls ScreenGLTest::SetUp, writeSong(), writes its own images, then
// startSong().
class SongGLTest : public vexel::test::ScreenGLTest {
protected:
    static constexpr uint32_t WALL = 0xFF3050A0u;

    // The chart (its sections' "notes" array, as JSON text) and the back wall.
    void writeSong(const std::string& sections) {
        dir.write(
            "assets/data/fixture/fixture.json",
            R"({"song": {"song": "fixture", "bpm": 120, "speed": 1, "needsVoices": false, "player1": "bf",
                      "player2": "dad", "gfVersion": "none", "stage": "stage", "notes": )" +
                sections + "}}");
        dir.write("assets/data/fixture/0.offset", "");
        image("assets/images/stageback.png", 4000, 3000, WALL);
    }
    // Loads the libraries and opens the play screen on the song.
    void startSong() {
        ASSERT_TRUE(loadLibraries(
            {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}}));
        platform::Clock::useManual(0);
        platform::ManualAudioBackend::Config sound;
        sound.followClock = true;
        platform::SoundMixer::start(std::make_unique<platform::ManualAudioBackend>(sound));
        openWindow();
        PlayState::initStatics();
        PlayState::SONG = Song::loadFromJson("fixture", "fixture");
        start([] { return Ref<vexel::VxState>(platform::makeRef<PlayState>()); });
    }
    void TearDown() override {
        dropGame();
        PlayState::initStatics();
        closeWindow();
        platform::SoundMixer::stop();
        ScreenGLTest::TearDown();
    }
    void framesUntilSong(Float ms) {
        for (int i = 0; i < 1000 && Conductor::songPosition < ms; ++i) frames(1);
    }
};

}  // namespace game::test
