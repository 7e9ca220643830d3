#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "WidgetTestSupport.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/gl/GLRenderer.h"
#include "support/VxSceneGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/VxUITooltip.h"

namespace vexel::test {
namespace {

constexpr uint32_t SCREEN = 0xFF204080u;

uint32_t rgb(uint32_t px) { return px & 0xFFFFFFu; }

// Tooltip boxes in a real window, drawn by the GL renderer and read back.
class TooltipGLTest : public VxSceneGLTest {
protected:
    TempDir dir;

    void beforeGame() override { registerWidgetAssets(dir); }
    static uint32_t at(const std::vector<uint32_t>& px, Float x, Float y) {
        return rgb(px[size_t(y) * W + size_t(x)]);
    }
};

TEST_F(TooltipGLTest, TheDefaultBoxDrawsItsBackgroundBorderArrowAndOutline) {
    Ref<VxUITooltip> box, twin;
    Ref<VxSprite> target;
    start([&](VxState& s) {
        VxG::get_camera()->bgColor = VxColor(SCREEN);
        target = makeRef<VxSprite>(200, 60);
        target->makeGraphic(40, 40, 0xFF00C000u);
        s.add(target);
        box = VxUITooltip::create(120, 30);
        s.add(box);
        // No text and no auto-size: the background is exactly the size the box was made
        // with (wider than the texts' 100-pixel fields, which count in the box's width).
        box->show(target.get(), String(), String(), false, false);
        twin = VxUITooltip::create(120, 30);
        twin->show(target.get(), String(), String(), false, false);
    });
    std::vector<uint32_t> px;
    for (int i = 0; i < 3; ++i) px = frame();

    // Where the box must be: left of the target, tops level, the arrow's tip on the
    // target's left edge (15 wide, overlapping the 1-pixel border by 1).
    const Float arrowX = 200 - 15, arrowY = 60 + 1;
    const Float bkgX = arrowX + 1 - 120, bkgY = 60;
    ASSERT_DOUBLE_EQ(box->bkg()->x, bkgX);
    ASSERT_DOUBLE_EQ(box->arrowSprite()->x, arrowX);
    EXPECT_EQ(at(px, bkgX, bkgY), 0x000000u) << "border, top left";
    EXPECT_EQ(at(px, bkgX + 119, bkgY + 29), 0x000000u) << "border, bottom right";
    EXPECT_EQ(at(px, bkgX + 1, bkgY + 1), 0xFFFFCAu) << "background inside the border";
    EXPECT_EQ(at(px, bkgX + 60, bkgY + 15), 0xFFFFCAu) << "background";
    EXPECT_EQ(at(px, bkgX - 1, bkgY + 15), rgb(SCREEN)) << "left of the box";
    // The right-pointing arrow: white tinted with the background colour.
    EXPECT_EQ(at(px, arrowX + 3, arrowY + 7), 0xFFFFCAu) << "arrow";
    EXPECT_EQ(at(px, arrowX + 6, arrowY + 7), 0xFFFFCAu) << "arrow near its tip";
    // Its outline: one pixel of the border colour all round the triangle.
    EXPECT_EQ(at(px, arrowX + 8, arrowY + 7), 0x000000u) << "outline beyond the tip";
    EXPECT_EQ(at(px, arrowX + 3, arrowY + 2), 0x000000u) << "outline above the slope";
    EXPECT_EQ(at(px, arrowX + 3, arrowY + 12), 0x000000u) << "outline below the slope";
    EXPECT_EQ(at(px, arrowX + 12, arrowY + 2), rgb(SCREEN)) << "clear beside the arrow";
    EXPECT_EQ(at(px, 220, 80), 0x00C000u) << "the target";
    // The twin shares the background and the outline bitmaps.
    EXPECT_EQ(twin->bkg()->get_graphic(), box->bkg()->get_graphic());
    EXPECT_EQ(twin->arrowBkg()->get_graphic(), box->arrowBkg()->get_graphic());
}

TEST_F(TooltipGLTest, AStyledBoxDrawsItsOwnColoursAndPaddedSize) {
    Ref<VxUITooltip> box;
    start([&](VxState& s) {
        VxG::get_camera()->bgColor = VxColor(SCREEN);
        auto target = makeRef<VxSprite>(100, 150);
        target->makeGraphic(20, 20, 0xFF00C000u);
        s.add(target);
        auto style = makeRef<TooltipStyle>();
        style->background = static_cast<Int>(0xFF303030u);
        style->borderColor = static_cast<Int>(0xFFE0E000u);
        style->borderSize = 2;
        style->leftPadding = style->rightPadding = 4;
        auto above = makeRef<Anchor>(0, 0, String("left"), String("top"), String("left"), String("bottom"));
        box = VxUITooltip::create(40, 20, above, style);
        s.add(box);
        box->show(target.get(), String(), String(), false, false);
    });
    std::vector<uint32_t> px;
    for (int i = 0; i < 3; ++i) px = frame();
    // 40 + 8 by 20; the arrow points down below the box, the box's left edge over the target's.
    const Float x = box->bkg()->x, y = box->bkg()->y;
    EXPECT_DOUBLE_EQ(box->bkg()->get_width(), 48);
    EXPECT_DOUBLE_EQ(x, 100);
    EXPECT_EQ(box->arrowSprite()->animation->get_name(), std::optional<String>("down"));
    EXPECT_EQ(at(px, x + 1, y + 1), 0xE0E000u) << "two-pixel border";
    EXPECT_EQ(at(px, x + 2, y + 2), 0x303030u) << "background";
    EXPECT_EQ(at(px, x + 47, y + 10), 0xE0E000u) << "right border";
    const Float ax = box->arrowSprite()->x, ay = box->arrowSprite()->y;
    EXPECT_EQ(at(px, ax + 7, ay + 3), 0x303030u) << "arrow tinted with the background";
    EXPECT_EQ(at(px, ax + 7, ay + 8), 0xE0E000u) << "outline below the arrow's tip";
}

}  // namespace
}  // namespace vexel::test
