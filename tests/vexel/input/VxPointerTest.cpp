/*
 * Checks how a pointer's raw position becomes screen, world and camera-view positions, how those
 * are stored as integers, and how they drive overlap tests. Some tests hand a camera to the query,
 * while others install it with VxG::cameras->reset so that the pointer's own fields are computed
 * from it. The test engine supplies the global state behind VxG, so it is built before the
 * cameras. The last test needs neither engine nor camera.
 */
#include <gtest/gtest.h>

#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/input/VxPointer.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"

using namespace vexel;

namespace {
Ref<VxCamera> camera(Int x, Int y, Float zoom, Float initialZoom = 1) {
    auto c = makeRef<VxCamera>(x, y, 1280, 720, 1);
    c->initialZoom = initialZoom;
    c->set_zoom(zoom);
    return c;
}
}  // namespace

TEST(VxPointer, ScreenAndWorldPositionsOnACamera) {
    test::InputTestEngine engine;
    struct Case {
        const char* what;
        Int gx, gy;
        Int camX, camY;
        Float zoom;
        Float scrollX, scrollY;
        Float screenX, screenY, worldX, worldY, viewX, viewY;
    };
    // Zoom scales about the centre (640, 360) of the 1280x720 view: at zoom 2, raw 0 maps to 640 -
    // 640 / 2 = 320 across and 360 - 360 / 2 = 180 down. Scroll reaches the world position alone,
    // so 10 + 100 = 110 while screen and view stay at 10.
    const Case cases[] = {
        {"identity", 17, 23, 0, 0, 1, 0, 0, 17, 23, 17, 23, 17, 23},
        {"zoom 2 acts about the centre", 0, 0, 0, 0, 2, 0, 0, 320, 180, 320, 180, 320, 180},
        {"moved camera", 100, 50, 100, 50, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"left of a moved camera", 90, 40, 100, 50, 1, 0, 0, -10, -10, -10, -10, -10, -10},
        {"scroll adds to the world position", 10, 10, 0, 0, 1, 100, -5, 10, 10, 110, 5, 10, 10},
    };
    for (const Case& c : cases) {
        Ref<VxCamera> cam = camera(c.camX, c.camY, c.zoom);
        cam->scroll->set(c.scrollX, c.scrollY);
        VxPointer p;
        p.setGlobalScreenPosition(c.gx, c.gy);
        Ref<VxPoint> s = p.getScreenPosition(cam.get());
        Ref<VxPoint> w = p.getWorldPosition(cam.get());
        Ref<VxPoint> v = p.getPositionInCameraView(cam.get());
        EXPECT_DOUBLE_EQ(s->x, c.screenX) << c.what;
        EXPECT_DOUBLE_EQ(s->y, c.screenY) << c.what;
        EXPECT_DOUBLE_EQ(w->x, c.worldX) << c.what;
        EXPECT_DOUBLE_EQ(w->y, c.worldY) << c.what;
        EXPECT_DOUBLE_EQ(v->x, c.viewX) << c.what;
        EXPECT_DOUBLE_EQ(v->y, c.viewY) << c.what;
        s->put();
        w->put();
        v->put();
    }
}

TEST(VxPointer, StoredPositionsAreTruncatedTowardZero) {
    test::InputTestEngine engine;
    Ref<VxCamera> cam = camera(0, 0, 1);
    VxG::cameras->reset(cam);
    VxPointer p;
    // Half a pixel left of the camera: -0.5 stores 0, not -1.
    cam->set_x(0.5);
    p.setGlobalScreenPositionUnsafe(0, 0);
    EXPECT_EQ(p.screenX, 0);
    EXPECT_EQ(p.x, 0);
    cam->set_x(1.5);
    // Moving the camera leaves the stored fields to be recomputed here. 0 - 1.5 = -1.5 is cut to
    // -1, where rounding down would give -2.
    p.updatePositions();
    EXPECT_EQ(p.screenX, -1);

    // The scale mode's scale turns game-sprite coordinates into game pixels.
    cam->set_x(0);
    VxG::scaleMode->scale->set(2, 2);
    // 201 / 2 = 100.5 and 99 / 2 = 49.5 lose their fractions.
    p.setGlobalScreenPositionUnsafe(201, 99);
    EXPECT_EQ(p.get_globalScreenX(), 100);
    EXPECT_EQ(p.get_globalScreenY(), 49);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.screenY, 49);
    // Nonsense positions store 0 rather than anything undefined.
    VxG::scaleMode->scale->set(0, 0);
    // With a zero scale, 1 / 0 is infinite and 0 / 0 is NaN, so the two axes cover both kinds of
    // value.
    p.setGlobalScreenPositionUnsafe(1, 0);
    EXPECT_EQ(p.get_globalScreenX(), 0);
    EXPECT_EQ(p.get_globalScreenY(), 0);
}

TEST(VxPointer, OverlapsObjectsAndGroupsByItsIntegerPosition) {
    test::InputTestEngine engine;
    Ref<VxCamera> cam = camera(0, 0, 1);
    VxG::cameras->reset(cam);
    cam->scroll->set(0.9, 0);
    VxPointer p;
    p.setGlobalScreenPositionUnsafe(10, 5);  // world x 10.9, stored as 10
    ASSERT_EQ(p.x, 10);

    auto at10 = makeRef<VxObject>(10, 0, 10, 10);
    auto at10half = makeRef<VxObject>(10.5, 0, 10, 10);
    EXPECT_TRUE(p.overlaps(at10.get()));
    // The unrounded 10.9 would lie inside an object starting at 10.5; the stored 10 does not.
    EXPECT_FALSE(p.overlaps(at10half.get()));

    auto group = makeRef<VxGroup>();
    EXPECT_FALSE(p.overlaps(group.get()));
    auto hidden = makeRef<VxObject>(0, 0, 50, 50);
    hidden->set_exists(false);
    group->add(hidden);
    // The hidden object's bounds contain (10, 5), so exists is what rules it out.
    EXPECT_FALSE(p.overlaps(group.get()));
    auto inner = makeRef<VxGroup>();
    inner->add(at10);
    group->add(inner);
    // The hit is found one level down, through the nested group.
    EXPECT_TRUE(p.overlaps(group.get()));
    auto basic = makeRef<VxBasic>();
    EXPECT_FALSE(p.overlaps(basic.get()));
}

TEST(VxPointer, PositionQueriesWithoutAResultTakeFreshPoints) {
    VxPointer p;
    p.x = 3;
    Ref<VxPoint> a = p.getPosition();
    // The first point must still be held here, since a point already put back could be handed out
    // again.
    Ref<VxPoint> b = p.getPosition();
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->x, 3);
    Ref<VxPoint> mine = VxPoint::get(9, 9);
    EXPECT_EQ(p.getPosition(mine).get(), mine.get());
    a->put();
    b->put();
    mine->put();
}
