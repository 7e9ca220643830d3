/*
 * Checks how VxObject pushes overlapping boxes apart, one axis at a time with the horizontal
 * first. Motion is the difference between an object's position and its `last`; it decides which
 * sides meet and how deep an overlap may be before it is left alone. Separation moves the boxes,
 * changes velocities, sets touching flags and may carry an object along with a moving one. The
 * later tests apply the same rules to a tilemap and, through VxG::collide, to groups.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/VxTestEngine.h"
#include "tile/GridTilemap.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxRect.h"

using namespace vexel;

namespace {

using D = VxDirectionFlags;

class SeparationTest : public ::testing::Test {
protected:
    // Made anew for each test but not started: no game loop runs, so the tests set positions and
    // `last` by hand.
    test::VxTestEngine engine;

    // An object that was at (lastX, lastY) at the last update and is now at (x, y).
    static Ref<VxObject> moved(Float lastX, Float lastY, Float x, Float y, Float w = 10, Float h = 10) {
        auto o = makeRef<VxObject>(x, y, w, h);
        // This sets the motion of the frame without touching the velocity, which tests set
        // separately where it matters.
        o->last->set(lastX, lastY);
        return o;
    }
    static Ref<VxObject> floorAt(Float y, Float x = 0) {
        auto f = makeRef<VxObject>(x, y, 100, 10);
        f->set_immovable(true);
        return f;
    }
};

TEST_F(SeparationTest, OverlapWithoutRelativeMotionIsLeftAlone) {
    struct Case {
        const char* name;
        Float shift1, shift2;
    } cases[] = {{"neither moved", 0, 0}, {"both moved alike", 3, 3}};
    for (const Case& c : cases) {
        // Both cases end with the boxes 5 deep in each other. With shifts of 3, a goes from -3 to
        // 0 and b from 2 to 5: equal motions cancel and give no direction to separate in.
        auto a = moved(-c.shift1, -c.shift1, 0, 0);
        auto b = moved(5 - c.shift2, 5 - c.shift2, 5, 5);
        EXPECT_FALSE(VxObject::separate(a.get(), b.get())) << c.name;
        EXPECT_EQ(a->touching, D::NONE) << c.name;
        EXPECT_EQ(b->touching, D::NONE) << c.name;
        EXPECT_DOUBLE_EQ(a->x, 0) << c.name;
        EXPECT_DOUBLE_EQ(b->y, 5) << c.name;
    }
}

TEST_F(SeparationTest, FallingOntoAnImmovableFloor) {
    struct Case {
        Float elasticity, velocityAfter;
    } cases[] = {{1, -10}, {0, 0}, {0.5, -5}};
    for (const Case& c : cases) {
        auto floor = floorAt(100);
        // A fall of 10 this frame that ends 6 units into the floor.
        auto body = moved(20, 86, 20, 96);
        body->velocity->set(0, 10);
        body->elasticity = c.elasticity;
        EXPECT_TRUE(VxObject::separate(body.get(), floor.get()));
        // The bottom is at 96 + 10 = 106, 6 below the floor's top and within the motion of 10 plus
        // the bias of 4. The body goes back by all 6, as the floor can't move, and its velocity
        // becomes -10 times the elasticity.
        EXPECT_DOUBLE_EQ(body->y, 90);
        EXPECT_DOUBLE_EQ(body->x, 20);
        EXPECT_DOUBLE_EQ(body->velocity->y, c.velocityAfter) << "elasticity " << c.elasticity;
        EXPECT_EQ(body->touching, D::DOWN);
        EXPECT_EQ(floor->touching, D::UP);
        EXPECT_DOUBLE_EQ(floor->y, 100);
        EXPECT_DOUBLE_EQ(floor->velocity->y, 0);
    }
}

TEST_F(SeparationTest, OverlapDeeperThanTheMotionsAndBiasIsNotSeparated) {
    auto floor = floorAt(100);
    auto body = moved(20, 95, 20, 105);  // 15 deep after a fall of 10: more than 10 + 4
    EXPECT_FALSE(VxObject::separateY(body.get(), floor.get()));
    EXPECT_DOUBLE_EQ(body->y, 105);
    EXPECT_EQ(body->touching, D::NONE);

    // Now 10 + 6 = 16 covers the depth of 15, and the body is lifted from 105 to 90.
    VxObject::SEPARATE_BIAS = 6;
    EXPECT_TRUE(VxObject::separateY(body.get(), floor.get()));
    EXPECT_DOUBLE_EQ(body->y, 90);
    // The bias is static and outlives the test, so the value of 4 that other tests count on goes
    // back.
    VxObject::SEPARATE_BIAS = 4;
}

TEST_F(SeparationTest, SidesLeftOutOfAllowCollisionsLetObjectsThrough) {
    struct Case {
        const char* name;
        D floorSides, bodySides;
        Bool separated;
    } cases[] = {
        {"one-way platform without UP", D::ANY.without(D::UP), D::ANY, false},
        {"body without DOWN", D::ANY, D::ANY.without(D::DOWN), false},
        {"only the sides that meet", D::UP, D::DOWN, true},
    };
    for (const Case& c : cases) {
        auto floor = floorAt(100);
        // A falling body meets the floor's top with its own bottom, so the floor must allow UP and
        // the body DOWN; one missing is enough to let it through.
        floor->set_allowCollisions(c.floorSides);
        auto body = moved(20, 86, 20, 96);
        body->set_allowCollisions(c.bodySides);
        EXPECT_EQ(VxObject::separate(body.get(), floor.get()), c.separated) << c.name;
        EXPECT_DOUBLE_EQ(body->y, c.separated ? 90 : 96) << c.name;
    }
}

TEST_F(SeparationTest, MovableObjectsShareTheOverlapAndExchangeMomentum) {
    struct Case {
        Float mass1, mass2, elasticity;
        Float velocity1, velocity2;
    } cases[] = {
        {1, 1, 0, 0, 0},        // inelastic, equal masses: both stop
        {1, 1, 1, -5, 5},       // elastic, equal masses: velocities swap
        {1, 3, 0, -2.5, -2.5},  // inelastic: the common velocity of the momentum
    };
    for (const Case& c : cases) {
        // Moving towards each other at 5 and -5, ending 4 units into each other.
        auto a = moved(-5, 0, 0, 0);
        auto b = moved(11, 0, 6, 0);
        a->velocity->set(5, 0);
        b->velocity->set(-5, 0);
        a->mass = c.mass1;
        b->mass = c.mass2;
        a->elasticity = b->elasticity = c.elasticity;
        EXPECT_TRUE(VxObject::separateX(a.get(), b.get()));
        // a ends at 10 and b begins at 6: the overlap of 4 is halved, 2 for each, even where the
        // masses differ.
        EXPECT_DOUBLE_EQ(a->x, -2);
        EXPECT_DOUBLE_EQ(b->x, 8);
        // Without elasticity both take (m1 * v1 + m2 * v2) / (m1 + m2): masses 1 and 3 give (5 -
        // 15) / 4 = -2.5.
        EXPECT_DOUBLE_EQ(a->velocity->x, c.velocity1) << "masses " << c.mass1 << ", " << c.mass2;
        EXPECT_DOUBLE_EQ(b->velocity->x, c.velocity2) << "masses " << c.mass1 << ", " << c.mass2;
        EXPECT_EQ(a->touching, D::RIGHT);
        EXPECT_EQ(b->touching, D::LEFT);
    }
}

TEST_F(SeparationTest, ImmovableObjectsAreNeverSeparated) {
    auto a = moved(-5, 0, 0, 0);
    auto b = moved(11, 0, 6, 0);
    a->set_immovable(true);
    b->set_immovable(true);
    // The movable pair separates from this same overlap; with neither box free to give way, even
    // the flags stay unset.
    EXPECT_FALSE(VxObject::separate(a.get(), b.get()));
    EXPECT_EQ(a->touching, D::NONE);
    EXPECT_DOUBLE_EQ(a->x, 0);
    EXPECT_DOUBLE_EQ(b->x, 6);
}

TEST_F(SeparationTest, VerticalSeparationSeesTheCorrectedHorizontalPosition) {
    // Moving right and down into a wall: only the horizontal overlap is resolved, after
    // which the boxes no longer overlap vertically.
    auto wall = makeRef<VxObject>(100, 0, 10, 100);
    wall->set_immovable(true);
    auto body = moved(85, 0, 95, 5);
    EXPECT_TRUE(VxObject::separate(body.get(), wall.get()));
    // The right edge at 105 is pulled back by 5 to the wall's side at 100. The vertical pass works
    // with this new x, finds only a shared edge and leaves y alone.
    EXPECT_DOUBLE_EQ(body->x, 90);
    EXPECT_DOUBLE_EQ(body->y, 5);
    EXPECT_EQ(body->touching, D::RIGHT);
}

TEST_F(SeparationTest, AnObjectOnAMovingPlatformIsCarriedSideways) {
    struct Case {
        const char* name;
        Int xDrag;
        Bool platformActive;
        Float xAfter;
    } cases[] = {
        {"default drag", CollisionDragMode::WHEN_IMMOVABLE, true, 23},
        {"never dragged", CollisionDragMode::NEVER, true, 20},
        {"inactive platform", CollisionDragMode::WHEN_IMMOVABLE, false, 20},
    };
    for (const Case& c : cases) {
        auto platform = floorAt(100, 3);
        platform->last->set(0, 100);  // moved 3 right this frame
        platform->set_active(c.platformActive);
        platform->set_moves(true);
        // The body falls 2 and ends 4 deep, within 2 + 4, so it lands at 90 in every case. Only
        // the drag differs: the platform's motion gives 20 + 3 = 23.
        auto body = moved(20, 92, 20, 94);
        body->collisionXDrag = c.xDrag;
        EXPECT_TRUE(VxObject::separateY(body.get(), platform.get())) << c.name;
        EXPECT_DOUBLE_EQ(body->y, 90) << c.name;
        EXPECT_DOUBLE_EQ(body->x, c.xAfter) << c.name;
    }
}

// The horizontal separation carries along the vertical axis, as the vertical one does sideways.
TEST_F(SeparationTest, AnObjectAgainstAMovingWallIsCarriedAlongIt) {
    auto wall = makeRef<VxObject>(100, 5, 10, 100);
    wall->last->set(100, 0);  // moved 5 down this frame
    wall->set_immovable(true);
    wall->set_moves(true);
    auto body = moved(88, 20, 92, 20);
    body->collisionYDrag = CollisionDragMode::WHEN_IMMOVABLE;
    EXPECT_TRUE(VxObject::separateX(body.get(), wall.get()));
    EXPECT_DOUBLE_EQ(body->x, 90);
    // The body is pushed 2 out of the wall, 92 - 2 = 90, and follows its motion of 5 down, 20 + 5
    // = 25.
    EXPECT_DOUBLE_EQ(body->y, 25);
    body = moved(88, 20, 92, 20);
    body->collisionYDrag = CollisionDragMode::NEVER;
    EXPECT_TRUE(VxObject::separateX(body.get(), wall.get()));
    EXPECT_DOUBLE_EQ(body->y, 20);
}

TEST_F(SeparationTest, CollisionDragModes) {
    struct Case {
        Int mode;
        Bool immovable;
        Float mass;
        Bool allowed;
    } cases[] = {
        {CollisionDragMode::NEVER, true, 9, false},
        {CollisionDragMode::ALWAYS, false, 1, true},
        {CollisionDragMode::WHEN_IMMOVABLE, true, 1, true},
        {CollisionDragMode::WHEN_IMMOVABLE, false, 9, false},
        {CollisionDragMode::WHEN_HEAVIER, false, 9, true},
        {CollisionDragMode::WHEN_HEAVIER, false, 1, false},
        {CollisionDragMode::WHEN_HEAVIER, true, 1, true},
        {7, true, 9, false},
    };
    // A movable carrier of mass 1 isn't heavier than this object at its default mass, one of 9 is.
    // An immovable carrier passes WHEN_HEAVIER even at mass 1, and the unknown mode 7 allows
    // nothing.
    auto carried = makeRef<VxObject>();
    for (const Case& c : cases) {
        auto carrier = makeRef<VxObject>();
        carrier->set_immovable(c.immovable);
        carrier->mass = c.mass;
        EXPECT_EQ(VxObject::allowCollisionDrag(c.mode, carried.get(), carrier.get()), c.allowed)
            << "mode " << c.mode << ", immovable " << c.immovable << ", mass " << c.mass;
    }
    auto still = makeRef<VxObject>();
    // An object with moves off drags nothing, even under ALWAYS.
    still->set_moves(false);
    EXPECT_FALSE(VxObject::allowCollisionDrag(CollisionDragMode::ALWAYS, carried.get(), still.get()));
}

TEST_F(SeparationTest, TouchingFlagsOnlyMarkSides) {
    auto floor = floorAt(100);
    auto body = moved(20, 95, 20, 105);  // 15 deep after a fall of 10: deeper than the bias allows
    body->velocity->set(0, 10);
    // Flags have no depth limit. Being 15 deep is past the 14 that separate() accepts, so only the
    // marking works here.
    EXPECT_TRUE(VxObject::updateTouchingFlags(body.get(), floor.get()));
    EXPECT_EQ(body->touching, D::DOWN);
    EXPECT_EQ(floor->touching, D::UP);
    EXPECT_DOUBLE_EQ(body->y, 105);
    EXPECT_DOUBLE_EQ(body->velocity->y, 10);
    EXPECT_FALSE(VxObject::separate(body.get(), floor.get()));
}

TEST_F(SeparationTest, ComputedOverlapIsSignedAndLeavesTheSweptBoxes) {
    auto a = moved(0, 0, 5, 0);
    auto b = moved(12, 0, 12, 0);
    // a ends at 5 + 10 = 15 and b begins at 12, so the overlap is 3; swapping the arguments only
    // turns the sign.
    EXPECT_DOUBLE_EQ(VxObject::computeOverlapX(a.get(), b.get()), 3);
    // Each box covers the way from `last` to the position: a went from 0 to 5, so its box is 15
    // wide, while b stood still and keeps 10.
    EXPECT_TRUE(VxObject::get_firstSeparateVxRect()->equals(VxRect::weak(0, 0, 15, 10)));
    EXPECT_TRUE(VxObject::get_secondSeparateVxRect()->equals(VxRect::weak(12, 0, 10, 10)));
    // The first call has already set flags; they are cleared so that the checks below see the
    // second call's work.
    a->touching = b->touching = D::NONE;
    EXPECT_DOUBLE_EQ(VxObject::computeOverlapX(b.get(), a.get()), -3);
    EXPECT_EQ(b->touching, D::LEFT);
    EXPECT_EQ(a->touching, D::RIGHT);
}

TEST_F(SeparationTest, DestroyedObjectsAreNotSeparated) {
    auto a = moved(-5, 0, 0, 0);
    auto b = moved(11, 0, 6, 0);
    b->destroy();
    EXPECT_FALSE(VxObject::separate(a.get(), b.get()));
    EXPECT_FALSE(VxObject::updateTouchingFlags(a.get(), b.get()));
}

// [SECTION] Tilemaps

class TilemapSeparationTest : public SeparationTest {
protected:
    Ref<test::GridTilemap> map = makeRef<test::GridTilemap>();
    TilemapSeparationTest() {
        // A floor of solid tiles along the bottom row of a 4 x 3 map of 16-pixel cells.
        map->loadMapFromArray({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, 4, 3, nullptr);
    }
};

TEST_F(TilemapSeparationTest, ObjectsLandOnSolidTilesWhicheverSideTheMapIsOn) {
    for (Bool mapFirst : {false, true}) {
        auto body = moved(8, 16, 8, 26);  // a fall of 10 ending 4 into the floor at y = 32
        body->velocity->set(0, 10);
        // The result must not depend on the order of the arguments, flags included: DOWN goes to
        // the body in either place.
        const Bool separated =
            mapFirst ? VxObject::separate(map.get(), body.get()) : VxObject::separate(body.get(), map.get());
        EXPECT_TRUE(separated) << "map first: " << mapFirst;
        EXPECT_DOUBLE_EQ(body->y, 22) << "map first: " << mapFirst;
        EXPECT_DOUBLE_EQ(body->velocity->y, 0) << "map first: " << mapFirst;
        EXPECT_EQ(body->touching, D::DOWN) << "map first: " << mapFirst;
    }
}

TEST_F(TilemapSeparationTest, TouchingFlagsReachTheTiles) {
    // The box spans y 40 to 50 and the tiles start at 32, so it is 18 deep; the flag is set and
    // the position stays.
    auto body = moved(8, 0, 8, 40);
    EXPECT_TRUE(VxObject::updateTouchingFlags(map.get(), body.get()));
    EXPECT_EQ(body->touching, D::DOWN);
    EXPECT_DOUBLE_EQ(body->y, 40);
}

TEST_F(TilemapSeparationTest, CollideSeparatesAGroupFromTheMap) {
    VxG::worldBounds->set(-10, -10, 200, 200);
    auto bodies = makeRef<VxTypedGroup<VxObject>>();
    auto falling = moved(2, 16, 2, 26);
    // This one ends at y = 12, well above the tiles at 32, so it must be neither moved nor
    // reported.
    auto resting = moved(40, 0, 40, 2);
    bodies->add(falling);
    bodies->add(resting);
    std::vector<VxObject*> notified;
    EXPECT_TRUE(
        VxG::collide(bodies.get(), map.get(), [&](VxObject* a, VxObject*) { notified.push_back(a); }));
    EXPECT_DOUBLE_EQ(falling->y, 22);
    EXPECT_DOUBLE_EQ(resting->y, 2);
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0], falling.get());
}

TEST_F(SeparationTest, CollideSeparatesAGroupFromItself) {
    VxG::worldBounds->set(-10, -10, 200, 200);
    auto all = makeRef<VxTypedGroup<VxObject>>();
    auto a = moved(-5, 0, 0, 0);
    auto b = moved(11, 0, 6, 0);
    auto far = moved(100, 100, 100, 100);
    for (auto& o : {a, b, far}) all->add(o);
    Int pairs = 0;
    // With the group on both sides, a and b must be met once, not a second time as b and a.
    EXPECT_TRUE(VxG::collide(all.get(), all.get(), [&](VxObject*, VxObject*) { ++pairs; }));
    EXPECT_EQ(pairs, 1);
    EXPECT_DOUBLE_EQ(a->x, -2);
    EXPECT_DOUBLE_EQ(b->x, 8);
    // a now ends at -2 + 10 = 8, where b begins, so no overlap is left to find.
    EXPECT_FALSE(VxG::collide(all.get()));
}

}  // namespace
