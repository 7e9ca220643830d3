/*
 * Checks the cursor on the rendered picture: it places a cursor beside two buttons, draws frames
 * and samples pixels of the last one. The first half jumps to a button with room on its left, the
 * second to one at the left edge, where the finger has to change sides. Both assert the cursor's
 * coordinates first, since the sampled positions depend on them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestSupport.h"
#include "support/VxSceneGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICursor.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

constexpr uint32_t SCREEN = 0xFF204080u;

class CursorGLTest : public VxSceneGLTest {
protected:
    TempDir dir;
    void beforeGame() override { registerWidgetAssets(dir); }
    static uint32_t at(const std::vector<uint32_t>& px, Float x, Float y) {
        // Pixels lie row by row, W to a row. The mask drops the top byte, so alpha plays no part.
        // Nothing checks the range: x and y must lie inside the window.
        return px[size_t(y) * W + size_t(x)] & 0xFFFFFFu;
    }
};

// The small finger (the window is under 400 high) points up, its finger two pixels wide in
// columns 5 and 6 of 16 with a black outline; mirrored, the finger is in columns 9 and 10.
TEST_F(CursorGLTest, TheFingerSitsBesideTheMarkedWidgetAndMirrorsAtTheLeftEdge) {
    Ref<VxUICursor> cursor;
    Ref<VxSprite> middle, edge;
    start([&](VxState& s) {
        VxG::get_camera()->bgColor = VxColor(SCREEN);
        Ref<VxUIButton> m = VxUIButton::create(150, 100, String("M")),
                        e = VxUIButton::create(2, 180, String("E"));
        m->resize(40, 20);
        e->resize(40, 20);
        middle = m;
        edge = e;
        s.add(middle);
        s.add(edge);
        cursor = makeRef<VxUICursor>(nullptr);
        s.add(cursor);
        cursor->addWidgetList({middle, edge});
        cursor->jumpTo(middle.get());
    });
    std::vector<uint32_t> px;
    for (int i = 0; i < 3; ++i) px = frame();
    ASSERT_DOUBLE_EQ(cursor->get_width(), 16);
    // The right edge ends two pixels before the button and the middles are level: x = 132, y =
    // 102.
    const Float x = 150 - 2 - 16, y = 100 + 10 - 8;
    ASSERT_DOUBLE_EQ(cursor->x, x);
    ASSERT_DOUBLE_EQ(cursor->y, y);
    EXPECT_EQ(at(px, x + 5, y + 2), 0xFFFFFFu) << "the finger";
    EXPECT_EQ(at(px, x + 6, y + 3), 0xFFFFFFu) << "the finger";
    EXPECT_EQ(at(px, x + 4, y + 2), 0x000000u) << "its outline";
    EXPECT_EQ(at(px, x + 10, y + 2), SCREEN & 0xFFFFFFu) << "clear beside the finger";
    EXPECT_EQ(at(px, x + 8, y + 10), 0xFFFFFFu) << "the hand";
    EXPECT_EQ(at(px, x + 17, y + 8), SCREEN & 0xFFFFFFu) << "the gap before the widget";

    // Beside a widget at the left edge the finger moves to its right side, mirrored.
    cursor->jumpTo(edge.get());
    for (int i = 0; i < 2; ++i) px = frame();
    // On the left the cursor would start at 2 - 2 - 16 = -16, so it stands past the button's right
    // edge, at 44. Mirroring turns column c into 15 - c: 5 and 6 become 10 and 9.
    const Float mx = 2 + 40 + 2, my = 180 + 10 - 8;
    ASSERT_DOUBLE_EQ(cursor->x, mx);
    EXPECT_TRUE(cursor->flipX);
    EXPECT_EQ(at(px, mx + 10, my + 2), 0xFFFFFFu) << "the mirrored finger";
    EXPECT_EQ(at(px, mx + 9, my + 3), 0xFFFFFFu) << "the mirrored finger";
    EXPECT_EQ(at(px, mx + 11, my + 2), 0x000000u) << "its outline";
    EXPECT_EQ(at(px, mx + 5, my + 2), SCREEN & 0xFFFFFFu) << "clear where the unmirrored finger would be";
}

}  // namespace
}  // namespace vexel::test
