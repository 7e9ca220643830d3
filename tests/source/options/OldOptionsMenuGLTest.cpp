#include <gtest/gtest.h>

#include <string>

#include "platform/display/BitmapData.h"
#include "source/controls/PlayerSettings.h"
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

}  // namespace
