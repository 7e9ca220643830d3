#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/GLRenderer.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/SoundMixer.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Conductor.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/PlayState.h"
#include "support/ScreenGLTest.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/group/VxTypedGroup.h"

using namespace game;

namespace {

// The stage's back wall, which shows wherever nothing of the HUD is drawn.
bool isWall(uint32_t c) {
    const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
    return std::abs(r - 0x30) <= 4 && std::abs(g - 0x50) <= 4 && std::abs(b - 0xA0) <= 4;
}

// A song with one player note, played in a real window and read back from the GL frame.
class PlayLoopGLTest : public vexel::test::ScreenGLTest {
protected:
    void SetUp() override {
        ScreenGLTest::SetUp();
        dir.write(
            "assets/data/fixture/fixture.json",
            R"({"song": {"song": "fixture", "bpm": 120, "speed": 1, "needsVoices": false, "player1": "bf",
                      "player2": "dad", "gfVersion": "none", "stage": "stage",
                      "notes": [{"mustHitSection": true, "sectionNotes": [[3000, 0, 0]]}]}})");
        dir.write("assets/data/fixture/0.offset", "");
        image("assets/images/stageback.png", 4000, 3000, 0xFF3050A0u);
        // Receptors and notes are cut from the same 17-pixel grid sheet.
        image("assets/shared/images/noteSkins/funky.png", 68, 85, 0xFF20C040u);
        ASSERT_TRUE(loadLibraries(
            {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}}));

        platform::Clock::useManual(0);
        // The sound output follows the manual clock, so the song clock does too.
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

}  // namespace

TEST_F(PlayLoopGLTest, ANoteRisesTowardsItsReceptorAsTheSongPlays) {
    framesUntilSong(1800);
    PlayState* screen = PlayState::instance;
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->notes->length, 1);
    const Note& note = *screen->notes->members[0];
    const StrumNote& receptor = *PlayState::playerStrums->members[0];
    // 0.45 pixels a millisecond below the receptor at speed 1: about 540 pixels at 1.2 s.
    const int x = int(note.x + note.width / 2);
    const int firstY = int(note.y + note.height / 2);
    ASSERT_GT(firstY, 400);
    ASSERT_LT(firstY + note.height / 2, H);
    EXPECT_NEAR(note.y - receptor.y, 0.45 * (3000 - Conductor::songPosition), 1e-6);
    EXPECT_FALSE(isWall(at(x, firstY)));
    // Above the note, between it and the receptor, the wall shows.
    const int gapY = int(receptor.y + receptor.height + 40);
    ASSERT_LT(gapY, note.y - 20);
    EXPECT_TRUE(isWall(at(x, gapY)));

    // Half a second later the note is 225 pixels higher, and where it was the wall shows.
    const Float before = Conductor::songPosition;
    framesUntilSong(before + 500);
    const int secondY = int(note.y + note.height / 2);
    EXPECT_NEAR(firstY - secondY, 0.45 * (Conductor::songPosition - before), 2);
    EXPECT_TRUE(isWall(at(x, firstY + int(note.height / 2) - 4)));
    EXPECT_FALSE(isWall(at(x, secondY)));
}
