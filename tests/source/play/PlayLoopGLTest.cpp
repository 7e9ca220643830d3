#include <gtest/gtest.h>

#include <cmath>

#include "SongGLTest.h"
#include "source/data/Conductor.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/PlayState.h"
#include "vexel/group/VxTypedGroup.h"

using namespace game;

namespace {

// The stage's back wall, which shows wherever nothing of the HUD is drawn.
bool isWall(uint32_t c) {
    const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
    return std::abs(r - 0x30) <= 4 && std::abs(g - 0x50) <= 4 && std::abs(b - 0xA0) <= 4;
}

// A song with one player note, played in a real window and read back from the GL frame.
class PlayLoopGLTest : public game::test::SongGLTest {
protected:
    void SetUp() override {
        ScreenGLTest::SetUp();
        writeSong(R"([{"mustHitSection": true, "sectionNotes": [[3000, 0, 0]]}])");
        // Receptors and notes are cut from the same 17-pixel grid sheet.
        image("assets/shared/images/noteSkins/funky.png", 68, 85, 0xFF20C040u);
        startSong();
    }
};

}  // namespace

TEST_F(PlayLoopGLTest, ANoteRisesTowardsItsReceptorAsTheSongPlays) {
    framesUntilSong(1800);
    PlayState* screen = PlayState::instance;
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->judge().notes->length, 1);
    const Note& note = *screen->judge().notes->members[0];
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
