// What buttons, bars and widgets rely on of the pooled points and rectangles.
#include <gtest/gtest.h>

#include <string>

#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

using namespace vexel;

TEST(PooledValuesContract, PointsAreTakenPutBackOnceAndWeakOnesReturnAfterOneUse) {
    Ref<VxPoint> a = VxPoint::get(3, 4);
    EXPECT_DOUBLE_EQ(a->x, 3);
    EXPECT_FALSE(a->inPool());
    const Int before = VxPoint::get_pool().get_length();
    a->put();
    a->put();  // already in the pool: left there, not stored twice
    EXPECT_EQ(VxPoint::get_pool().get_length(), before + 1);
    EXPECT_TRUE(a->inPool());
    Ref<VxPoint> again = VxPoint::get(1, 2);
    EXPECT_EQ(again, a);
    EXPECT_DOUBLE_EQ(again->y, 2);

    // A weak argument goes back to the pool after the operation has read it.
    Ref<VxPoint> weak = VxPoint::weak(6, 8);
    EXPECT_TRUE(weak->isWeak());
    Ref<VxPoint> origin = VxPoint::get(0, 0);
    EXPECT_DOUBLE_EQ(origin->distanceTo(weak), 10);
    EXPECT_TRUE(weak->inPool());
    origin->copyFrom(VxPoint::weak(1, 1));
    EXPECT_DOUBLE_EQ(origin->x, 1);
    origin->put();
    again->put();

    // A free point is outside the pool until its first put.
    auto free = makeRef<VxPoint>();
    EXPECT_FALSE(free->inPool());
    EXPECT_DOUBLE_EQ(free->set(5, 6)->x, 5);
}

TEST(PooledValuesContract, ACallbackPointBuiltWithOneCallbackUsesItForEveryChange) {
    std::string log;
    auto p = makeRef<VxCallbackPoint>(
        [&](VxPoint& q) { log += "(" + std::to_string(int(q.x)) + "," + std::to_string(int(q.y)) + ")"; });
    p->set_x(1);
    p->set_y(2);
    p->set(3, 4);  // through both setters, then the callback of both
    EXPECT_EQ(log, "(1,0)(1,2)(3,2)(3,4)(3,4)");
    int xs = 0, ys = 0, both = 0;
    auto three =
        makeRef<VxCallbackPoint>([&](VxPoint&) { ++xs; }, [&](VxPoint&) { ++ys; }, [&](VxPoint&) { ++both; });
    three->set_x(1);
    three->set_y(1);
    three->set(2, 2);
    EXPECT_EQ(xs, 2);
    EXPECT_EQ(ys, 2);
    EXPECT_EQ(both, 1);
    p->destroy();
    p->set_x(9);
    EXPECT_EQ(log, "(1,0)(1,2)(3,2)(3,4)(3,4)");
}

TEST(PooledValuesContract, RectanglesGoBackToThePoolOnceAndKeepTheirValues) {
    Ref<VxRect> r = VxRect::get(1, 2, 3, 4);
    EXPECT_FALSE(r->inPool());
    const Int before = VxRect::get_pool().get_length();
    r->put();
    EXPECT_TRUE(r->inPool());
    EXPECT_FALSE(r->isWeak());
    EXPECT_EQ(VxRect::get_pool().get_length(), before + 1);
    r->put();
    EXPECT_EQ(VxRect::get_pool().get_length(), before + 1);
    EXPECT_DOUBLE_EQ(r->width, 3);
    EXPECT_EQ(VxRect::get(5, 6, 7, 8), r);
    EXPECT_DOUBLE_EQ(r->x, 5);
    r->put();
}
