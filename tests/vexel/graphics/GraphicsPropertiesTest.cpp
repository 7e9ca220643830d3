/*
 * Exercises the property registries that let frames, graphics and frame collections be read and
 * written by string name. An object supplies both its registry and the self pointer that the
 * registry's calls expect, and the two have to come from the same object. The tests write by name
 * and compare the real fields, then try writes that must be refused and check that they raise an
 * Error.
 */
#include <gtest/gtest.h>

#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

using namespace vexel;
using namespace vexel::test;

namespace {

template <class O>
const VxPropertyRegistry& reg(O& o) {
    return o.propertyRegistry();
}

// Returns the error text, or "accepted" if the write went through, so callers can check for a
// refusal without depending on its wording. An exception of another type is not caught and fails
// the test.
template <class O, class V>
String refusal(O& o, const char* name, V value) {
    try {
        reg(o).set(o.propertySelf(), name, value);
    } catch (const Error& e) {
        return e.what();
    }
    return "accepted";
}

}  // namespace

class GraphicsPropertiesTest : public GraphicsTest {};

// Scripts reach frames by name: plain fields are stored, the rectangle is copied in with its
// uv recomputed, and owned objects can be reached but not replaced.
TEST_F(GraphicsPropertiesTest, FramesByName) {
    Ref<VxGraphic> g = VxGraphic::fromBitmapData(picture(100, 50));
    Ref<VxFrame> f = VxImageFrame::fromGraphic(g)->get_frame();
    VxFrame& frame = *f;
    void* self = frame.propertySelf();

    reg(frame).set(self, "name", "idle");
    EXPECT_EQ(frame.name, std::optional<String>("idle"));
    // A null value empties the optional name, which is different from storing an empty string.
    reg(frame).set(self, "name", nullptr);
    EXPECT_FALSE(frame.name);
    reg(frame).set(self, "flipX", true);
    EXPECT_TRUE(frame.flipX);
    EXPECT_EQ(reg(frame).get<Int>(self, "type"), static_cast<Int>(FrameKind::FRAME_REGULAR));

    // Held to show that the write below copies values into the frame's own rectangle and doesn't
    // swap in the other object.
    Ref<VxRect> own = frame.frame;
    Ref<VxRect> other = VxRect::get(10, 5, 50, 25);
    reg(frame).setObject(self, "frame", VxPropertyTraits<VxRect>::target(other.get()));
    EXPECT_EQ(frame.frame, own);
    EXPECT_DOUBLE_EQ(frame.frame->x, 10);
    EXPECT_DOUBLE_EQ(frame.uv->x, 0.1);
    // The uv rectangle keeps its far edge in width and height: (5 + 25) / 50 = 0.6, not 25 / 50 =
    // 0.5. The left edge is 10 / 100 = 0.1.
    EXPECT_DOUBLE_EQ(frame.uv->height, 0.6);

    // The path is followed to the object that owns the last name, so the setter has to be called
    // with size.self, the point, and not with the frame.
    VxPropertyRegistry::Found size = reg(frame).resolvePath(self, "sourceSize.x");
    ASSERT_TRUE(size.property);
    ASSERT_TRUE(size.property->setFloat);
    size.property->setFloat(size.self, 64.0);
    EXPECT_DOUBLE_EQ(frame.sourceSize->x, 64);
    EXPECT_EQ(reg(frame).getObject(self, "parent").self, static_cast<void*>(g.get()));

    EXPECT_NE(refusal(frame, "angle", "ninety"), "accepted");
    EXPECT_NE(refusal(frame, "_frame", 1), "accepted");
    EXPECT_NE(refusal(frame, "tileMatrix", 1), "accepted");
    EXPECT_EQ(frame.angle, 0);
    EXPECT_THROW(reg(frame).setObject(self, "frame", VxPropertyTarget{}), Error);
    // The rectangle has the right type for uv and is still refused, because uv is derived from the
    // frame rectangle and can't be replaced by name.
    EXPECT_THROW(reg(frame).setObject(self, "uv", VxPropertyTraits<VxRect>::target(other.get())), Error);
    EXPECT_THROW(
        reg(frame).setObject(self, "sourceSize", VxPropertyTraits<VxPoint>::target(VxPoint::get().get())),
        Error);
    EXPECT_THROW(reg(frame).setObject(self, "parent", VxPropertyTarget{}), Error);
}

TEST_F(GraphicsPropertiesTest, GraphicsAndCollectionsByName) {
    Ref<VxGraphic> g = VxGraphic::fromRectangle(64, 32, 0xFFFFFFFF);
    VxGraphic& graphic = *g;
    void* self = graphic.propertySelf();
    // The key joins the size with the colour printed as a signed integer, so 0xFFFFFFFF appears as
    // -1.
    EXPECT_EQ(reg(graphic).get<String>(self, "key"), "64x32:-1");
    EXPECT_NE(refusal(graphic, "key", "other"), "accepted");
    EXPECT_NE(refusal(graphic, "width", 1), "accepted");
    // A count takes whole numbers, so a fraction is refused and not rounded.
    EXPECT_NE(refusal(graphic, "useCount", 1.5), "accepted");

    // The use count goes through its setter, which releases the graphic.
    reg(graphic).set(self, "useCount", 1);
    reg(graphic).set(self, "useCount", 0);
    EXPECT_FALSE(VxG::bitmap->checkCache("64x32:-1"));
    EXPECT_TRUE(graphic.bitmap->get_disposed());

    Ref<VxGraphic> sheet = VxGraphic::fromRectangle(64, 32, 0xFF000000);
    Ref<VxTileFrames> tiles = VxTileFrames::fromGraphic(sheet, VxPoint::get(16, 16));
    VxTileFrames& t = *tiles;
    // 64 / 16 = 4 columns and 32 / 16 = 2 rows give 8 tiles.
    EXPECT_EQ(reg(t).get<Int>(t.propertySelf(), "numFrames"), 8);
    EXPECT_EQ(reg(t).get<Int>(t.propertySelf(), "numCols"), 4);
    EXPECT_EQ(reg(t).get<Int>(t.propertySelf(), "type"), static_cast<Int>(VxFrameCollectionType::TILES));
    EXPECT_NE(refusal(t, "numCols", 2), "accepted");
    EXPECT_THROW(reg(t).setObject(t.propertySelf(), "parent", VxPropertyTarget{}), Error);
    EXPECT_EQ(reg(t).getObject(t.propertySelf(), "region").self, static_cast<void*>(t.region.get()));

    VxPropertyTarget image = reg(*sheet).getObject(sheet->propertySelf(), "imageFrame");
    // The target must be filled before its registry is followed. That registry belongs to the
    // object reached, so its class name tells what the property led to.
    ASSERT_TRUE(image);
    EXPECT_EQ(image.registry->className(), "vexel.graphics.frames.VxImageFrame");
}
