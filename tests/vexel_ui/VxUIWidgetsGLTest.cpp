/*
 * Draws tab menus, tile boards, bars and lines with the GL renderer and compares single pixels of
 * the frames read back. Each test builds its scene inside start, over a dark blue background, then
 * takes a frame and samples points inside and just outside the widgets. A point outside must show
 * the background, which catches a widget that is too large or misplaced. Colours are compared with
 * a small tolerance and without alpha.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "WidgetTestSupport.h"
#include "support/VxSceneGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/ui/VxUIBar.h"
#include "vexel/addons/ui/VxUILine.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/addons/ui/VxUITileTest.h"

namespace vexel::test {
namespace {

uint32_t rgb(uint32_t px) { return px & 0xFFFFFFu; }
// Compares blue, green and red one by one and ignores alpha. A channel may be off by the tolerance
// itself: 0x4C against 0x40 differs by 12 and passes, 0x4D does not.
bool closeTo(uint32_t px, uint32_t want, int tolerance = 12) {
    for (int shift : {0, 8, 16}) {
        const int a = int((px >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}

// Widgets in a real window, drawn by the GL renderer and read back.
class WidgetsGLTest : public VxSceneGLTest {
protected:
    TempDir dir;

    // The widgets load their images when they are built, so the library is filled before the game
    // starts.
    void beforeGame() override { registerWidgetAssets(dir); }
    // The scene is built over a dark blue background.
    void start(std::function<void(VxState&)> build) {
        VxSceneGLTest::start([build](VxState& s) {
            VxG::get_camera()->bgColor = VxColor(0xFF000040u);
            build(s);
        });
    }
    // With WIDGETS_SHOT set, the frame goes to that PNG file prefix plus the test's name.
    std::vector<uint32_t> frame(int n = 1) {
        std::vector<uint32_t> px = VxSceneGLTest::frame(n);
        shot(px, "WIDGETS_SHOT", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        return px;
    }
};

constexpr uint32_t BACKGROUND = 0x000040u;

TEST_F(WidgetsGLTest, ATabMenuDrawsItsPanelTabsAndOnlyTheSelectedGroup) {
    Ref<VxUITabMenu> menu;
    Ref<VxSprite> red, green;
    start([&](VxState& s) {
        // The names are given with b first, yet the first frame must show the red square of group
        // a.
        std::vector<Ref<StrNameLabel>> names{makeRef<StrNameLabel>("b", "Bee"),
                                             makeRef<StrNameLabel>("a", "Ay")};
        menu = makeRef<VxUITabMenu>(nullptr, std::nullopt, names, nullptr, true);
        menu->resize(200, 150);
        menu->set_x(40);
        menu->set_y(30);
        s.add(menu);
        auto ga = makeRef<VxUIGroup>(), gb = makeRef<VxUIGroup>();
        ga->name = "a";
        gb->name = "b";
        red = makeRef<VxSprite>(20, 30);
        red->makeGraphic(30, 30, 0xFFFF0000u);
        green = makeRef<VxSprite>(20, 30);
        green->makeGraphic(30, 30, 0xFF00FF00u);
        ga->add(red);
        gb->add(green);
        menu->addGroup(ga);
        menu->addGroup(gb);
    });
    std::vector<uint32_t> px = frame(3);
    const VxSprite& back = *menu->getBack();
    const VxSprite& tabA = *menu->get_tabs()[0];
    // The position is read from red after the scene is built, as the menu may have moved its
    // groups. Both squares were placed at the same spot, so this one point, the middle of a 30 by
    // 30 square, tells which group is drawn.
    const int inX = int(red->x + 15), inY = int(red->y + 15);
    EXPECT_TRUE(closeTo(rgb(at(px, inX, inY)), 0xFF0000u)) << std::hex << at(px, inX, inY);
    // The panel is drawn where the group is not, and nothing below it.
    const uint32_t panel = rgb(at(px, int(back.x + 150), int(back.y + 100)));
    EXPECT_FALSE(closeTo(panel, BACKGROUND)) << std::hex << panel;
    EXPECT_TRUE(closeTo(rgb(at(px, int(back.x + 100), int(back.y + back.height + 5))), BACKGROUND));
    // Both tabs are drawn above the panel, side by side over its width.
    const uint32_t tabPixel = rgb(at(px, int(tabA.x + tabA.width / 2), int(tabA.y + 2)));
    EXPECT_FALSE(closeTo(tabPixel, BACKGROUND)) << std::hex << tabPixel;
    EXPECT_FALSE(closeTo(rgb(at(px, int(menu->get_tabs()[1]->x + 10), int(tabA.y + 2))), BACKGROUND));
    // Three pixels past the panel's right edge, at the height of the tabs: they must not stick out
    // beyond it.
    EXPECT_TRUE(closeTo(rgb(at(px, int(back.x + back.width + 3), int(tabA.y + 2))), BACKGROUND));

    menu->set_selected_tab_id("b");
    px = frame(2);
    EXPECT_TRUE(closeTo(rgb(at(px, inX, inY)), 0x00FF00u)) << std::hex << at(px, inX, inY);
    // An index of -1 selects no tab. The point must then show the same colour as the bare panel
    // sampled earlier, so neither square may remain from the frames before.
    menu->set_selected_tab(-1);
    px = frame(2);
    const uint32_t none = rgb(at(px, inX, inY));
    EXPECT_FALSE(closeTo(none, 0x00FF00u) || closeTo(none, 0xFF0000u)) << "no group shown";
    EXPECT_TRUE(closeTo(none, panel)) << std::hex << none << " " << panel;
}

TEST_F(WidgetsGLTest, ATileTestBoardIsItsPictureScaledUpTileByTile) {
    Ref<VxUITileTest> board, stripes;
    start([&](VxState& s) {
        board = makeRef<VxUITileTest>(20, 20, 16, 16, 5, 4, VxColor(0xFFFF0000u), VxColor(0xFF0000FFu));
        stripes = makeRef<VxUITileTest>(200, 20, 10, 10, 4, 4, VxColor(0xFFFF0000u), VxColor(0xFF00FF00u));
        s.add(board);
        s.add(stripes);
    });
    const std::vector<uint32_t> px = frame(3);
    // 5 by 4 tiles of 16 pixels: a checkerboard from the second colour in the top-left tile.
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 4; ++row) {
            // Tile (0, 0) has an even sum and is blue, its neighbours (1, 0) and (0, 1) are red.
            // The three points lie close to the tile's edges, where a wrong tile size or blurred
            // scaling would show first.
            const uint32_t want = (column + row) % 2 == 0 ? 0x0000FFu : 0xFF0000u;
            for (auto [dx, dy] : {std::pair{2, 2}, std::pair{13, 13}, std::pair{8, 3}})
                EXPECT_TRUE(closeTo(rgb(at(px, 20 + column * 16 + dx, 20 + row * 16 + dy)), want))
                    << column << "," << row << " " << std::hex
                    << at(px, 20 + column * 16 + dx, 20 + row * 16 + dy);
        }
    // The board is 5 * 16 = 80 wide and 4 * 16 = 64 high, so it ends at x 100 and y 84; both
    // points lie two pixels beyond.
    EXPECT_TRUE(closeTo(rgb(at(px, 20 + 80 + 2, 30)), BACKGROUND)) << "right of the board";
    EXPECT_TRUE(closeTo(rgb(at(px, 30, 20 + 64 + 2)), BACKGROUND)) << "below the board";
    // 4 by 4: rows alternate, columns do not.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_TRUE(
                closeTo(rgb(at(px, 205 + column * 10, 25 + row * 10)), row % 2 == 0 ? 0x00FF00u : 0xFF0000u))
                << column << "," << row;
}

TEST_F(WidgetsGLTest, BarsAndLinesDrawTheirStyleAndTint) {
    Ref<VxUIBar> bar;
    start([&](VxState& s) {
        // The bar starts at 100 by 10 and is resized once it has its style, so the pixels below
        // also show that style and fill follow the new size.
        bar = makeRef<VxUIBar>(20, 100, std::nullopt, 100, 10);
        auto style = makeRef<VxUIBarStyle>();
        style->filledColor = VxColor(0xFF00FF00u);
        style->emptyColor = VxColor(0xFF404040u);
        style->borderColor = VxColor(0xFFFFFFFFu);
        bar->set_style(style);
        bar->resize(200, 20);
        bar->set_value(25);
        s.add(bar);
        s.add(makeRef<VxUILine>(20, 60, LineAxis::HORIZONTAL, 200, 4, VxColor(0xFF0000FFu)));
        s.add(makeRef<VxUILine>(260, 20, LineAxis::VERTICAL, 150, 6, VxColor(0xFFFFFF00u)));
    });
    const std::vector<uint32_t> px = frame(3);
    EXPECT_TRUE(closeTo(rgb(at(px, 20, 100)), 0xFFFFFFu)) << "border";
    // A value of 25 out of 100 fills 50 of the 200 pixels, from x 20 to about 70. The points at 65
    // and 75 lie on either side of that end.
    EXPECT_TRUE(closeTo(rgb(at(px, 65, 110)), 0x00FF00u))
        << "a quarter filled: " << std::hex << at(px, 65, 110);
    EXPECT_TRUE(closeTo(rgb(at(px, 75, 110)), 0x404040u)) << "the fill ends at a quarter";
    EXPECT_TRUE(closeTo(rgb(at(px, 150, 110)), 0x404040u)) << "empty part: " << std::hex << at(px, 150, 110);
    EXPECT_TRUE(closeTo(rgb(at(px, 120, 125)), BACKGROUND)) << "20 high";
    // The horizontal line: 200 by 4, blue; the vertical one: 6 by 150, yellow.
    EXPECT_TRUE(closeTo(rgb(at(px, 21, 61)), 0x0000FFu));
    // The line covers x 20 to 219 and y 60 to 63, so this point is in its last row, close to its
    // right end.
    EXPECT_TRUE(closeTo(rgb(at(px, 218, 63)), 0x0000FFu));
    EXPECT_TRUE(closeTo(rgb(at(px, 120, 65)), BACKGROUND));
    EXPECT_TRUE(closeTo(rgb(at(px, 230, 61)), BACKGROUND));
    EXPECT_TRUE(closeTo(rgb(at(px, 263, 100)), 0xFFFF00u));
    // The vertical line covers y 20 to 169 and x 260 to 265: 168 is still on it, while y 175 and x
    // 268 are past its end and its side.
    EXPECT_TRUE(closeTo(rgb(at(px, 263, 168)), 0xFFFF00u));
    EXPECT_TRUE(closeTo(rgb(at(px, 263, 175)), BACKGROUND));
    EXPECT_TRUE(closeTo(rgb(at(px, 268, 100)), BACKGROUND));
}

}  // namespace
}  // namespace vexel::test
