/*
 * Checks how VxObject moves, overlaps, maps to the screen, resets and exposes its members by name.
 * Each test builds its own engine before any object, and those that need a camera or a screen size
 * also start it. Motion is driven by calling update with a step in seconds, so results can be
 * worked out by hand. Most expectations pin state that one call changes as a side effect, such as
 * last, touching or allowCollisions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/util/VxAxes.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

TEST(VxObject, HalfStepMotion) {
    test::VxTestEngine engine;
    auto a = makeRef<VxObject>();
    a->acceleration->set_x(100);
    // Position advances by the average of the old and new velocity: (0 + 100) / 2 * 1 = 50. Two
    // half steps agree: 25 * 0.5 + 75 * 0.5 = 50, so here the path does not depend on the frame
    // rate.
    a->update(1);
    EXPECT_DOUBLE_EQ(a->x, 50);
    EXPECT_DOUBLE_EQ(a->velocity->x, 100);
    auto b = makeRef<VxObject>();
    b->acceleration->set_x(100);
    b->update(0.5);
    b->update(0.5);
    EXPECT_DOUBLE_EQ(b->x, 50);

    auto still = makeRef<VxObject>(3, 4);
    still->set_moves(false);
    still->velocity->set(10, 10);
    still->touching = VxObject::FLOOR;
    // With moves off the velocity is ignored, yet update still records last and shifts touching
    // into wasTouching before clearing it.
    still->update(1);
    EXPECT_EQ(still->x, 3);
    EXPECT_EQ(still->last->x, 3);
    EXPECT_EQ(still->touching, VxObject::NONE);
    EXPECT_EQ(still->wasTouching, VxObject::FLOOR);
    EXPECT_TRUE(still->isTouching(VxObject::NONE) == false);
}

// Plain points are written directly by the motion pass; a point that reports its changes
// still hears each of them, and both move the object alike.
TEST(VxObject, MotionThroughPlainAndReportingPoints) {
    test::VxTestEngine engine;
    auto plain = makeRef<VxObject>(), heard = makeRef<VxObject>();
    std::vector<Float> changes;
    heard->velocity = makeRef<VxCallbackPoint>([&](VxPoint& p) { changes.push_back(p.x); });
    heard->last = makeRef<VxCallbackPoint>([&](VxPoint& p) { changes.push_back(-p.y - 1000); });
    for (auto& o : {plain, heard}) {
        // None of these setup writes reaches velocity or last, so the count at the end comes from
        // the updates alone. Acceleration adds 12.5 per step, so the cap of 20 is met on the
        // second one.
        o->acceleration->set(100, -30);
        o->drag->set(10, 0);
        o->maxVelocity->set(20, 1000);
        o->set_x(7);
    }
    for (int i = 0; i < 5; ++i) {
        plain->update(0.125);
        heard->update(0.125);
        EXPECT_DOUBLE_EQ(heard->x, plain->x);
        EXPECT_DOUBLE_EQ(heard->y, plain->y);
        EXPECT_DOUBLE_EQ(heard->velocity->x, plain->velocity->x);
        EXPECT_DOUBLE_EQ(heard->velocity->y, plain->velocity->y);
        EXPECT_DOUBLE_EQ(plain->last->x, heard->last->x);
    }
    EXPECT_DOUBLE_EQ(plain->velocity->x, 20);  // capped
    // Per update: last's set (x, y and both), then twice per axis on the velocity.
    EXPECT_EQ(changes.size(), 5u * 7u);
}

TEST(VxObject, OverlapEdgesAreStrictAndPointsIncludeTheTopLeft) {
    test::VxTestEngine engine;
    auto a = makeRef<VxObject>(0, 0, 10, 10);
    struct Case {
        Float x, y;
        Bool overlaps;
    };
    // The box at x = 10 only shares an edge with the first, which spans 0 to 10, so it does not
    // overlap; at 9.9 it does.
    for (const Case& c :
         {Case{10, 0, false}, Case{9.9, 0, true}, Case{0, -10, false}, Case{-9.9, -9.9, true}}) {
        auto b = makeRef<VxObject>(c.x, c.y, 10, 10);
        EXPECT_EQ(a->overlaps(b.get()), c.overlaps) << c.x << "," << c.y;
    }
    EXPECT_TRUE(a->overlapsPoint(VxPoint::get(0, 5)));
    EXPECT_FALSE(a->overlapsPoint(VxPoint::get(10, 5)));
    // The object is tested as if it stood at (20, 0), spanning 20 to 30; at its real place it
    // would miss the box at 25.
    EXPECT_TRUE(a->overlapsAt(20, 0, makeRef<VxObject>(25, 5, 1, 1).get()));

    // A group: true when any member overlaps.
    auto g = makeRef<VxGroup>();
    g->add(makeRef<VxObject>(50, 50, 1, 1));
    EXPECT_FALSE(a->overlaps(g.get()));
    g->add(makeRef<VxObject>(5, 5, 1, 1));
    EXPECT_TRUE(a->overlaps(g.get()));
    EXPECT_FALSE(a->overlaps(makeRef<VxBasic>().get()));  // nothing with a place in the world
}

TEST(VxObject, ScreenPositionScrollFactorAndPixelRounding) {
    test::VxTestEngine engine;
    engine.start();
    auto camera = VxG::get_camera();
    camera->scroll->set(100, 50);
    auto o = makeRef<VxObject>(10.7, -3.2);
    // A zero factor cancels the camera scroll, so screen and world positions match.
    o->scrollFactor->set(0, 0);
    auto p = o->getScreenPosition();
    EXPECT_DOUBLE_EQ(p->x, 10.7);
    EXPECT_DOUBLE_EQ(p->y, -3.2);
    o->pixelPerfectPosition = true;
    o->getScreenPosition(p);
    EXPECT_EQ(p->x, 10);
    // Rounding goes down, not towards zero: -3.2 becomes -4.
    EXPECT_EQ(p->y, -4);
    o->scrollFactor->set(1, 1);
    o->pixelPerfectPosition = false;
    o->getScreenPosition(p);
    EXPECT_DOUBLE_EQ(p->x, 10.7 - 100);
    p->put();
}

TEST(VxObject, CentreHurtResetAndSolid) {
    test::VxTestEngine engine;
    engine.start();
    auto o = makeRef<VxObject>(1, 2, 80, 20);
    // Only y is centred: (720 - 20) / 2 = 350. The later call without an axis also sets x, to
    // (1280 - 80) / 2 = 600.
    o->screenCenter(VxAxes::Y);
    EXPECT_EQ(o->x, 1);
    EXPECT_EQ(o->y, 350);
    o->screenCenter();
    EXPECT_EQ(o->x, 600);

    o->health = 3;
    o->hurt(3);
    EXPECT_FALSE(o->alive);
    o->velocity->set(5, 5);
    o->acceleration->set(1, 1);
    o->touching = VxObject::ANY;
    // Reset revives the object, moves last along with the position and clears velocity and
    // contacts, but leaves acceleration as it was.
    o->reset(7, 8);
    EXPECT_TRUE(o->alive && o->exists);
    EXPECT_EQ(o->last->x, 7);
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_EQ(o->acceleration->x, 1);
    EXPECT_EQ(o->touching, VxObject::NONE);

    o->set_allowCollisions(VxObject::LEFT);
    o->set_solid(false);
    EXPECT_EQ(o->allowCollisions, VxObject::NONE);
    EXPECT_FALSE(o->get_solid());
    // Turning solid back on gives every side, not the LEFT set earlier.
    o->set_solid(true);
    EXPECT_EQ(o->allowCollisions, VxObject::ANY);
}

TEST(VxObject, MembersByNameGoThroughSettersAndAreTyped) {
    test::VxTestEngine engine;
    struct Watched : VxObject {
        Int writes = 0;
        Float set_x(Float v) override {
            ++writes;
            return VxObject::set_x(v);
        }
    };
    auto o = makeRef<Watched>();
    Int before = o->writes;
    o->setProperty("x", 12.5);
    EXPECT_EQ(o->writes, before + 1);
    EXPECT_EQ(o->getProperty<Float>("x"), 12.5);
    o->setProperty("solid", false);
    EXPECT_EQ(o->allowCollisions, VxObject::NONE);
    // Null empties an optional member, whereas a value of the wrong type throws.
    o->setProperty("pixelPerfectRender", nullptr);
    EXPECT_FALSE(o->pixelPerfectRender.has_value());
    EXPECT_THROW(o->setProperty("health", "full"), Error);
    EXPECT_THROW(o->setProperty("velocity", 3), Error);  // an object, not a number
    // The path resolves to the final property together with the object that owns it, here the
    // velocity point, so the setter must be given vx.self and not the sprite-level object.
    auto vx = o->propertyRegistry().resolvePath(o->propertySelf(), "velocity.x");
    ASSERT_NE(vx.property, nullptr);
    ASSERT_TRUE(vx.property->setFloat);
    vx.property->setFloat(vx.self, 40.0);
    EXPECT_EQ(o->velocity->x, 40);
}
