/*
 * Checks how a shape sizes its bitmap, when it redraws and when it keeps the bitmap it has.
 * Setters only mark the shape dirty and draw brings the pixels up to date, so each pixel check
 * depends on whether draw ran since the last change.
 */
#include <gtest/gtest.h>

#include "platform/display/BitmapData.h"
#include "vexel/VxDrawTest.h"
#include "vexel/addons/display/shapes/VxShapeBox.h"

using namespace vexel;

namespace {

LineStyle line(Float thickness, uint32_t colour = 0xFFFFFFFFu) {
    LineStyle s;
    s.thickness = thickness;
    s.color = VxColor(colour);
    return s;
}

}  // namespace

TEST(Shape, AnOutlinedBoxKeepsRoomForItsStrokeAndCentresItOnTheHitbox) {
    test::VxTestEngine engine;
    engine.start();
    VxShapeBox box(50, 60, 100, 20, line(3), VxColor(0xFF000000u));
    EXPECT_EQ(box.get_shape_id(), VxShapeType::BOX);
    // Twice the thickness of 3. The bitmap grows by it to 106 x 26, while the hitbox stays 100 x
    // 20 and the offset is half the thickness.
    EXPECT_EQ(box.get_strokeBuffer(), 6);
    EXPECT_EQ(box.get_pixels()->get_width(), 106);
    EXPECT_EQ(box.get_pixels()->get_height(), 26);
    EXPECT_EQ(box.width, 100);
    EXPECT_EQ(box.height, 20);
    EXPECT_DOUBLE_EQ(box.offset->x, 1.5);
    EXPECT_DOUBLE_EQ(box.offset->y, 1.5);
    EXPECT_TRUE(box.shapeDirty);

    box.draw();
    EXPECT_FALSE(box.shapeDirty);
    Ref<platform::BitmapData> px = box.get_pixels();
    ASSERT_EQ(px->get_width(), 106);
    EXPECT_EQ(px->getPixel32(53, 13), 0xFF000000u);          // the fill
    // A stroke of 3 centred on 1.5 covers y 0 to 3, so y 1 lies in it and y 5 is past it. Alpha is
    // masked out, leaving only the colour to compare.
    EXPECT_EQ(px->getPixel32(53, 1) & 0xFFFFFF, 0xFFFFFFu);  // the outline, centred on y 1.5
    EXPECT_EQ(px->getPixel32(53, 5), 0xFF000000u);

    // Two changes in one frame redraw once, on the next draw.
    box.set_fillColor(VxColor(0xFF00FF00u));
    box.set_fillColor(VxColor(0xFFFF0000u));
    EXPECT_TRUE(box.shapeDirty);
    // The old fill is still there because no draw has run since the setters.
    EXPECT_EQ(box.get_pixels()->getPixel32(53, 13), 0xFF000000u);
    box.draw();
    EXPECT_EQ(box.get_pixels()->getPixel32(53, 13), 0xFFFF0000u);
}

TEST(Shape, WithoutAnOutlineTheBitmapIsClearedAndReused) {
    test::VxTestEngine engine;
    engine.start();
    VxShapeBox box(0, 0, 40, 10, line(0), VxColor(0xFF0000FFu));
    EXPECT_EQ(box.get_strokeBuffer(), 0);
    EXPECT_DOUBLE_EQ(box.offset->x, 0);
    box.draw();
    Ref<platform::BitmapData> first = box.get_pixels();
    EXPECT_EQ(first->getPixel32(5, 5), 0xFF0000FFu);
    box.set_shapeWidth(40);
    box.draw();
    // Compares the objects, not their pixels: setting the width it already has must not make a new
    // bitmap.
    EXPECT_EQ(box.get_pixels(), first);

    // No size at all still makes a drawable 1 x 1 bitmap; the base shape draws nothing.
    VxShape none(0, 0, 0, 0, std::nullopt, VxColor(0xFFFFFFFFu));
    EXPECT_EQ(none.get_pixels()->get_width(), 1);
    none.draw();
    EXPECT_EQ(none.get_pixels()->getPixel32(0, 0), 0u);
}
