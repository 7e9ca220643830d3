#include <gtest/gtest.h>

#include <string>

#include "platform/display/BitmapData.h"
#include "source/controls/PlayerSettings.h"
#include "source/options/KeyBindMenu.h"
#include "source/options/OldOptionsMenu.h"
#include "support/ScreenGLTest.h"
#include "vexel/VxG.h"

using namespace game;

namespace {

constexpr uint32_t BLUE = 0xFF2040A0u;
constexpr uint32_t LETTER = 0xFFF0F000u;

// The legacy option list in a real window, drawn by the GL renderer and read back.
class OldOptionsMenuGLTest : public vexel::test::ScreenGLTest {
protected:
    void SetUp() override {
        ScreenGLTest::SetUp();
        image("assets/images/menuBGBlue.png", 1280, 720, BLUE);
        // Bold capitals of one colour, 40 by 45, three frames each.
        std::string xml = "<TextureAtlas imagePath=\"alphabet.png\">";
        int x = 0;
        for (char c = 'A'; c <= 'Z'; ++c)
            for (int f = 0; f < 3; ++f, x += 40)
                xml += std::string("<SubTexture name=\"") + c + " bold000" + std::to_string(f) + "\" x=\"" +
                       std::to_string(x) + "\" y=\"0\" width=\"40\" height=\"45\"/>";
        xml += "</TextureAtlas>";
        image("assets/images/alphabet.png", x, 45, LETTER);
        dir.write("assets/images/alphabet.xml", xml);
        ASSERT_TRUE(loadLibraries({{"default", {"assets"}}}));
        openWindow();
    }
    // Light text pixels (the key lines are white with a black outline) in a box of the window.
    int lightPixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t c = at(x, y);
                if (((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200) ++n;
            }
        return n;
    }
};

TEST_F(OldOptionsMenuGLTest, TheRowsAndTheBottomBandLieOverTheBlueBackdrop) {
    start([] {
        PlayerSettings::init();
        return Ref<vexel::VxState>(platform::makeRef<OldOptionsMenu>());
    });
    // The rows settle and the bottom line slides up in 2 seconds.
    frames(150);
    ASSERT_EQ(shown.size(), size_t(W * H));
    EXPECT_TRUE(near(at(20, 20), BLUE));
    EXPECT_TRUE(near(at(1260, 300), BLUE));
    // The first row, "Gameplay", in bold capitals: its menu-item motion settles it at y
    // 720 * 0.48 and at a tenth of its centred x plus 81 (129 for its 8 letters).
    EXPECT_TRUE(near(at(150, 370), LETTER));
    EXPECT_TRUE(near(at(120, 370), BLUE));
    EXPECT_TRUE(near(at(150, 340), BLUE));
    // The half-transparent black band behind the bottom line, from y 702 down.
    EXPECT_TRUE(near(at(860, 712), {0x10, 0x20, 0x50}));
    EXPECT_TRUE(near(at(860, 695), BLUE));
}

TEST_F(OldOptionsMenuGLTest, TheKeyBindingsDimTheListAndMarkTheSelectedLine) {
    start([] {
        PlayerSettings::init();
        return Ref<vexel::VxState>(platform::makeRef<OldOptionsMenu>());
    });
    frames(150);
    ASSERT_NE(OldOptionsMenu::instance, nullptr);
    auto bindings = platform::makeRef<KeyBindMenu>();
    OldOptionsMenu::instance->openSubState(bindings);
    // The black box fades to 0.7 and the lines in within 1.4 seconds.
    frames(100);
    ASSERT_EQ(shown.size(), size_t(W * H));
    EXPECT_TRUE(near(at(20, 20), {0x20 * 3 / 10, 0x40 * 3 / 10, 0xA0 * 3 / 10}, 6));
    // Six centred lines of 42-pixel text around the middle of the screen, the selected one
    // starting with the mark "> ": moving the selection moves the mark's pixels from the first
    // line's band to the second's.
    EXPECT_GT(lightPixels(200, 200, 1080, 580), 2000);
    EXPECT_EQ(lightPixels(100, 0, 1280, 200), 0);  // the mouse pointer sits at the top left
    const int first = lightPixels(0, 238, 1280, 286), second = lightPixels(0, 287, 1280, 335);
    bindings->changeItem(1);
    bindings->textUpdate();
    frames(2);
    const int markOut = first - lightPixels(0, 238, 1280, 286);
    const int markIn = lightPixels(0, 287, 1280, 335) - second;
    EXPECT_GT(markOut, 30);
    EXPECT_GT(markIn, 30);
    EXPECT_NEAR(markIn, markOut, markOut / 2);
}

}  // namespace
