// The heart row and the poison icon as a real window draws them, read back from the GL frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SongGLTest.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "source/data/Conductor.h"
#include "source/menus/FreeplayState.h"
#include "source/play/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

// Frame k of the plain sheet is a shade of red, of the poison sheet a shade of green.
uint32_t plainFrame(int k) { return 0xFF000000u | uint32_t(40 + k * 24) << 16; }
uint32_t poisonFrame(int k) { return 0xFF000000u | uint32_t(40 + k * 24) << 8; }
constexpr uint32_t POISON_ICON = 0xFFC040E0u;
constexpr int TOLERANCE = 3;

// A song with a missed note and a poison note, played with hearts in a real window.
class HeartHealthGLTest : public game::test::SongGLTest {
protected:
    void sheet(const std::string& path, uint32_t (*frame)(int)) {
        platform::BitmapData b(81, 9, true, 0);
        for (int k = 0; k < 9; ++k) b.fillRect(platform::Rectangle(k * 9, 0, 9, 9), frame(k));
        image(path, b);
    }

    void SetUp() override {
        ScreenGLTest::SetUp();
        writeSong(R"([{"mustHitSection": true, "sectionNotes": [[1000, 0, 0], [3000, 1, 0, 2]]}])");
        sheet("assets/shared/images/hudTerravox/hearts/normal.png", plainFrame);
        sheet("assets/shared/images/hudTerravox/hearts/poison.png", poisonFrame);
        image("assets/images/hudTerravox/poison.png", 18, 18, POISON_ICON);
        FreeplayState::useTerravoxHealth = true;
        startSong();
    }
    void key(const char* type, Int code) {
        platform::KeyboardEvent e(type);
        e.keyCode = static_cast<uint32_t>(code);
        e.timestamp = platform::Clock::nowMs();
        app->stage().dispatchEvent(e);
    }
    // The pixel at the middle of a HUD sprite, through the HUD camera's zoom about the centre.
    uint32_t middleOf(const vexel::VxSprite& s) const {
        const Float zoom = PlayState::instance->stage().camHUD()->zoom;
        const int x = int(std::lround((s.x + s.width / 2 - W / 2.0) * zoom + W / 2.0));
        const int y = int(std::lround((s.y + s.height / 2 - H / 2.0) * zoom + H / 2.0));
        return at(x, y);
    }
};

}  // namespace

TEST_F(HeartHealthGLTest, TheHeartsShowTheirStateAndThePoisonSheetAndIcon) {
    framesUntilSong(500);
    PlayState* screen = PlayState::instance;
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->vitals().terravoxHealthBar->length, 10);
    const auto& hearts = screen->vitals().terravoxHealthBar->members;
    for (int n : {0, 9})
        EXPECT_TRUE(near(middleOf(*hearts[size_t(n)]), plainFrame(1), TOLERANCE))
            << std::hex << middleOf(*hearts[size_t(n)]);

    // The note at 1 s goes by: half a heart lost; once the blink is over heart 9 shows half.
    framesUntilSong(2400);
    ASSERT_EQ(screen->vitals().terravoxHealth, 19);
    EXPECT_TRUE(near(middleOf(*hearts[9]), plainFrame(2), TOLERANCE)) << std::hex << middleOf(*hearts[9]);
    EXPECT_TRUE(near(middleOf(*hearts[8]), plainFrame(1), TOLERANCE));

    // The poison note, hit: green hearts (one more half lost, heart 9 empty) and the icon.
    framesUntilSong(3000);
    const Int lane = screen->judge().keysArray()[1][0];
    key(platform::KeyboardEvent::KEY_DOWN, lane);
    frames(1);
    key(platform::KeyboardEvent::KEY_UP, lane);
    framesUntilSong(4000);
    ASSERT_TRUE(screen->vitals().poisonIconStatus->visible);
    EXPECT_EQ(screen->vitals().terravoxHealth, 18);
    EXPECT_TRUE(near(middleOf(*hearts[9]), poisonFrame(0), TOLERANCE)) << std::hex << middleOf(*hearts[9]);
    EXPECT_TRUE(near(middleOf(*hearts[0]), poisonFrame(1), TOLERANCE)) << std::hex << middleOf(*hearts[0]);
    EXPECT_TRUE(near(middleOf(*screen->vitals().poisonIconStatus), POISON_ICON, TOLERANCE))
        << std::hex << middleOf(*screen->vitals().poisonIconStatus);
    // At the right edge of the HUD.
    EXPECT_EQ(screen->vitals().poisonIconStatus->x + screen->vitals().poisonIconStatus->width, W);
}
