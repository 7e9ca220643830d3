/*
 * Checks skinned widgets by their colour at chosen points of a rendered frame. The source pictures
 * are painted in memory from flat colours, encoded as PNG and put into the asset library before
 * the game starts, because the widgets ask for them by path while the state is built. Each test
 * then draws three frames and samples the last. The points lie on borders, faces and just outside
 * the widgets, so a wrong frame, slice or size shows up as a wrong colour.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "WidgetTestSupport.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetType.h"
#include "platform/core/Clock.h"
#include "platform/gl/GLRenderer.h"
#include "support/VxSceneGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

// Six 18 by 18 frames: a white 2-pixel border around a face of the state's colour.
constexpr uint32_t kFaces[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};
Ref<BitmapData> toggleStrip() {
    auto strip = makeRef<BitmapData>(18, 108, true, 0xFFFFFFFFu);
    // Frames are stacked downwards, 18 rows each. Frame 3 covers rows 54 to 71 and its face rows
    // 56 to 69, which leaves two white rows above and below.
    for (Int f = 0; f < 6; ++f) strip->fillRect(platform::Rectangle(2, f * 18 + 2, 14, 14), kFaces[f]);
    return strip;
}

// 12 by 12: a dark grey 4-pixel border, a light grey middle, one red pixel in the corner.
Ref<BitmapData> panelSource() {
    auto src = makeRef<BitmapData>(12, 12, true, 0xFF404040u);
    // Columns and rows 4 to 6, the section that Slices{4, 4, 7, 7} cuts out as the middle. The
    // right and bottom sections start at 7 and are 5 pixels wide.
    src->fillRect(platform::Rectangle(4, 4, 3, 3), 0xFFC0C0C0u);
    src->setPixel32(0, 0, 0xFFFF0000u);
    return src;
}

// Widgets in a real window, drawn by the GL renderer and read back.
class SkinGLTest : public VxSceneGLTest {
protected:
    TempDir dir;

    void beforeGame() override {
        Ref<platform::AssetLibrary> library = registerWidgetAssets(dir);
        ASSERT_TRUE(library->addBytes("assets/gfx/toggle.png", platform::AssetType::IMAGE,
                                      toggleStrip()->encodePNG()));
        ASSERT_TRUE(library->addBytes("assets/gfx/panel.png", platform::AssetType::IMAGE,
                                      panelSource()->encodePNG()));
    }
};

// The frame shown is the status plus 3 when the button is toggled: button 4 has status 1 and is
// toggled, so it must show face 4, cyan.
TEST_F(SkinGLTest, AToggleButtonShowsEachOfItsSixStates) {
    std::vector<Ref<VxUIButton>> buttons;
    start([&](VxState& s) {
        VxG::get_camera()->bgColor = VxColor(0xFF000000u);
        for (Int i = 0; i < 6; ++i) {
            Ref<VxUIButton> b = VxUIButton::create(10 + i * 50, 20, std::nullopt, nullptr, false);
            b->loadGraphicSlice9(
                VxUITypedButton<VxUIText>::Assets{String("assets/gfx/toggle.png")}, 40, 30,
                VxUITypedButton<VxUIText>::SliceLists{VxUITypedButton<VxUIText>::Slices{2, 2, 16, 16}}, 0, -1,
                true, 18, 18);
            b->set_skipButtonUpdate(true);
            b->set_status(i % 3);
            if (i >= 3) b->set_toggled(true);
            s.add(b);
            buttons.push_back(b);
        }
    });
    std::vector<uint32_t> px;
    for (int i = 0; i < 3; ++i) px = frame();
    for (Int i = 0; i < 6; ++i) {
        // The same pointer means that the scaled strip was made once and the buttons differ only
        // in the frame they show.
        ASSERT_EQ(buttons[size_t(i)]->get_graphic(), buttons[0]->get_graphic()) << "one picture for all six";
        const uint32_t face = kFaces[i];
        const Rgb want{int((face >> 16) & 0xFF), int((face >> 8) & 0xFF), int(face & 0xFF)};
        // A button is 40 wide and 30 high, so it ends at left + 39 and row 49. The 2-pixel border
        // takes the last two columns, which makes left + 37 the last column of the face. Buttons
        // stand 50 apart, so left + 45 falls into the gap.
        const int left = 10 + i * 50;
        EXPECT_TRUE(near(at(px, left + 20, 35), want)) << "face of state " << i;
        EXPECT_TRUE(near(at(px, left + 37, 33), want))
            << "the face stretches to the right border, state " << i;
        EXPECT_TRUE(near(at(px, left + 1, 21), {255, 255, 255})) << "border corner, state " << i;
        EXPECT_TRUE(near(at(px, left + 39, 49), {255, 255, 255})) << "opposite corner, state " << i;
        EXPECT_TRUE(near(at(px, left + 45, 35), {0, 0, 0})) << "nothing beside it, state " << i;
    }
}

TEST_F(SkinGLTest, ANineSlicePanelOnScreen) {
    start([&](VxState& s) {
        VxG::get_camera()->bgColor = VxColor(0xFF000080u);
        s.add(makeRef<VxUI9SliceSprite>(10, 150, String("assets/gfx/panel.png"),
                                        platform::Rectangle(0, 0, 100, 60),
                                        VxUI9SliceSprite::Slices{4, 4, 7, 7}));
        s.add(makeRef<VxUI9SliceSprite>(150, 150, String("assets/gfx/panel.png"),
                                        platform::Rectangle(0, 0, 60, 40),
                                        VxUI9SliceSprite::Slices{4, 4, 7, 7}, VxUI9SliceSprite::TILE_BOTH));
    });
    std::vector<uint32_t> px;
    for (int i = 0; i < 3; ++i) px = frame();
    // The first panel covers columns 10 to 109 and rows 150 to 209. Its corners keep their source
    // size, so the red pixel stays a single one and (12, 152) is already grey. The right and
    // bottom sections begin at column 105 and row 205, which puts 107 and 208 inside them.
    EXPECT_TRUE(near(at(px, 10, 150), {255, 0, 0})) << "the corner pixel stays in the corner";
    EXPECT_TRUE(near(at(px, 12, 152), {64, 64, 64}));
    EXPECT_TRUE(near(at(px, 60, 180), {192, 192, 192})) << "the middle stretched";
    EXPECT_TRUE(near(at(px, 107, 180), {64, 64, 64})) << "the right edge";
    EXPECT_TRUE(near(at(px, 60, 208), {64, 64, 64})) << "the bottom edge";
    EXPECT_TRUE(near(at(px, 60, 211), {0, 0, 128})) << "below the panel";
    // Tiled: the middle repeats its 3-pixel section; the edges repeat theirs.
    EXPECT_TRUE(near(at(px, 180, 170), {192, 192, 192}));
    EXPECT_TRUE(near(at(px, 150, 150), {255, 0, 0}));
    // The last pixel of the second panel: 150 + 60 - 1 and 150 + 40 - 1.
    EXPECT_TRUE(near(at(px, 209, 189), {64, 64, 64}));
}

}  // namespace
}  // namespace vexel::test
