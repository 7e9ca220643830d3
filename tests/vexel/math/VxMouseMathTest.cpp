/*
 * Checks the helpers that measure from an object to the mouse in screen or world coordinates, and
 * the one that steers a sprite towards it. The helpers take no mouse argument, so each test starts
 * an engine first and then writes the fields of the global mouse directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/VxTestEngine.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxAngle.h"
#include "vexel/math/VxMath.h"
#include "vexel/math/VxRect.h"
#include "vexel/math/VxVelocity.h"

using namespace vexel;

namespace {
// A sprite-shaped stand-in: position, origin and motion as the helpers read them.
struct Body {
    Float x = 0, y = 0;
    Ref<VxPoint> origin = VxPoint::get(0, 0);
    Ref<VxPoint> velocity = VxPoint::get(0, 0);
    Ref<VxPoint> acceleration = VxPoint::get(0, 0);
    Ref<VxPoint> maxVelocity = VxPoint::get(0, 0);
};
}  // namespace

TEST(VxMouseMath, DistancesRectanglesAndAnglesUseTheMouse) {
    test::VxTestEngine engine;
    engine.start();
    VxMouse& mouse = *VxG::mouse;
    // Screen and world positions lie 100 apart on both axes, so a helper that reads the wrong pair
    // gives a visibly wrong answer.
    mouse.screenX = 30;
    mouse.screenY = 40;
    mouse.x = 130;
    mouse.y = 140;

    Body b;
    EXPECT_EQ(VxMath::distanceToMouse(b), 50);
    b.origin->set(3, 4);  // the centre is position plus origin
    // From (3, 4) to (30, 40) the offset is (27, 36), whose length is 45.
    EXPECT_EQ(VxMath::distanceToMouse(b), 45);
    // The last argument decides whether a distance equal to the limit counts as within it.
    EXPECT_TRUE(VxMath::isDistanceToMouseWithin(b, 45, true));
    EXPECT_FALSE(VxMath::isDistanceToMouseWithin(b, 45, false));

    Ref<VxRect> screenBox = VxRect::get(0, 0, 30, 40);
    Ref<VxRect> worldBox = VxRect::get(100, 100, 50, 50);
    EXPECT_TRUE(VxMath::mouseInVxRect(false, screenBox));  // edges count
    // With true the world position (130, 140) is tested, which is far outside 0..30 by 0..40.
    EXPECT_FALSE(VxMath::mouseInVxRect(true, screenBox));
    EXPECT_TRUE(VxMath::mouseInVxRect(true, worldBox));
    EXPECT_TRUE(VxMath::mouseInVxRect(false, Ref<VxRect>()));  // absent rectangle

    Ref<VxObject> obj = makeRef<VxObject>(30, 0, 1, 1);
    // Straight down on screen from (30, 0) to (30, 40): 90 degrees.
    EXPECT_NEAR(VxAngle::angleBetweenMouse(obj, true), 90, 1e-9);
    EXPECT_EQ(VxAngle::angleBetweenMouse(Ref<VxObject>(), true), 0);
}

TEST(VxMouseMath, MoveTowardsMouseArrivesInMaxTime) {
    test::VxTestEngine engine;
    engine.start();
    VxG::mouse->screenX = 100;
    VxG::mouse->screenY = 0;
    Ref<VxSprite> obj = makeRef<VxSprite>(0, 0);
    // The origin is part of the measured centre, so it has to be zero for the distance to be
    // exactly 100.
    obj->origin->set(0, 0);
    VxVelocity::moveTowardsMouse(obj, 60, 500);  // 100 px in 0.5 s: 200 px/s to the right
    EXPECT_NEAR(obj->velocity->x, 200, 1e-9);
    EXPECT_NEAR(obj->velocity->y, 0, 1e-9);
}
