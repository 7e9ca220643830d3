/*
 * Checks points and the pool they are recycled through. A weak point is a temporary: an operation
 * that consumes its argument puts it back in the pool, and later get calls hand the same object
 * out again, so holding on to one after such a call is an error. The remaining tests cover
 * arithmetic, rounding, angles and the callback variant, which reports writes to its owner and
 * stays out of the pool.
 */
#include <gtest/gtest.h>

#include <functional>

#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

using namespace vexel;

namespace {

// The pool is shared by all tests in the process and may already hold points, so tests compare
// this with an earlier reading and not with a fixed number.
Int poolLength() { return VxPoint::get_pool().get_length(); }

void expectAt(const Ref<VxPoint>& p, Float x, Float y, Float tolerance = 0) {
    EXPECT_NEAR(p->x, x, tolerance);
    EXPECT_NEAR(p->y, y, tolerance);
}

}  // namespace

TEST(VxPoint, PutStoresOnceAndGetTakesBack) {
    Ref<VxPoint> p = makeRef<VxPoint>(1, 2);
    Int before = poolLength();
    p->put();
    // The second put must change nothing. If the point were stored twice, two later get calls
    // would hand out the same object.
    p->put();
    EXPECT_EQ(poolLength(), before + 1);
    EXPECT_TRUE(p->inPool());

    Ref<VxPoint> again = VxPoint::get(3, 4);
    EXPECT_EQ(again, p);  // the last stored comes out first
    EXPECT_FALSE(again->inPool());
    expectAt(again, 3, 4);
    EXPECT_EQ(poolLength(), before);

    Ref<VxPoint> w = VxPoint::weak(5, 6);
    EXPECT_TRUE(w->isWeak());
    w->put();
    // put clears the weak flag, so the next owner who takes the point with get does not lose it to
    // the first operation it is passed to.
    EXPECT_FALSE(w->isWeak());
    EXPECT_FALSE(VxPoint::get()->isWeak());
}

TEST(VxPoint, WeakArgumentsGoBackOnlyWhereTheOperationConsumesThem) {
    struct Case {
        const char* name;
        std::function<void(VxPoint&, const Ref<VxPoint>&)> call;
        bool putBack;
    } cases[] = {
        {"addPoint", [](VxPoint& p, auto& a) { p.addPoint(a); }, true},
        {"subtractPoint", [](VxPoint& p, auto& a) { p.subtractPoint(a); }, true},
        {"copyFrom", [](VxPoint& p, auto& a) { p.copyFrom(a); }, true},
        {"distanceTo", [](VxPoint& p, auto& a) { p.distanceTo(a); }, true},
        {"rotate", [](VxPoint& p, auto& a) { p.rotate(a, 30); }, true},
        {"angleBetween", [](VxPoint& p, auto& a) { p.angleBetween(a); }, true},
        {"equals", [](VxPoint& p, auto& a) { p.equals(a); }, true},
        {"addPointWeak", [](VxPoint& p, auto& a) { p.addPointWeak(a); }, false},
        {"subtractPointWeak", [](VxPoint& p, auto& a) { p.subtractPointWeak(a); }, false},
        {"copyTo", [](VxPoint& p, auto& a) { p.copyTo(a); }, false},
    };
    for (const Case& c : cases) {
        // The receiver is weak too, which shows that being weak is not enough to be put back: only
        // the argument is consumed.
        Ref<VxPoint> self = VxPoint::weak(1, 1);
        Ref<VxPoint> arg = VxPoint::weak(2, 3);
        // Read after both points are taken, because taking a point can shorten the pool.
        Int before = poolLength();
        c.call(*self, arg);
        EXPECT_EQ(arg->inPool(), c.putBack) << c.name;
        EXPECT_EQ(arg->isWeak(), !c.putBack) << c.name;
        EXPECT_EQ(poolLength(), before + (c.putBack ? 1 : 0)) << c.name;
        EXPECT_FALSE(self->inPool()) << c.name << ": the point operated on is never put back";
    }

    Ref<VxRect> rect = VxRect::weak(0, 0, 5, 5);
    EXPECT_TRUE(VxPoint::get(5, 5)->inRect(rect));
    // Unlike the consuming point operations, inRect leaves its weak argument with the caller.
    EXPECT_FALSE(rect->inPool());
}

TEST(VxPoint, Arithmetic) {
    Ref<VxPoint> p = VxPoint::get(1, 2);
    // (1, 2) + (3, 4) = (4, 6), less (1, 1) is (3, 5), doubled is (6, 10).
    p->add(3, 4)->subtractPoint(VxPoint::weak(1, 1))->scale(2);
    expectAt(p, 6, 10);

    Ref<VxPoint> copy = p->copyTo();
    EXPECT_NE(copy, p);
    expectAt(copy, 6, 10);
    EXPECT_FALSE(copy->inPool());
    EXPECT_FALSE(p->inPool());

    EXPECT_DOUBLE_EQ(VxPoint::get(0, 0)->distanceTo(VxPoint::weak(3, 4)), 5);

    // x' = x·a + y·c + tx, y' = x·b + y·d + ty, both from the old coordinates.
    p->set(1, 2)->transform(platform::Matrix(2, 3, 4, 5, 10, 20));
    // This gives (20, 33). If x were overwritten before y is computed, y would come out as 20·3 +
    // 2·5 + 20 = 90.
    expectAt(p, 1 * 2 + 2 * 4 + 10, 1 * 3 + 2 * 5 + 20);

    platform::Point flash(1, 1);
    p->set(2, 3)->addToFlash(flash);
    EXPECT_EQ(flash, platform::Point(3, 4));
    p->subtractFromFlash(flash);
    EXPECT_EQ(flash, platform::Point(1, 1));
    EXPECT_EQ(p->copyToFlash(), platform::Point(2, 3));
    expectAt(Ref<VxPoint>(p->copyFromFlash({7, 8})), 7, 8);
}

TEST(VxPoint, Rounding) {
    // Halves round towards positive infinity: -0.5 becomes 0 and 2.5 becomes 3. std::round would
    // give -1 for the first, so it cannot be swapped in.
    struct Case {
        VxPoint* (VxPoint::*op)();
        Float x, y, wantX, wantY;
    } cases[] = {
        {&VxPoint::round, -0.5, 2.5, 0, 3},
        {&VxPoint::floor, -1.5, 1.5, -2, 1},
        {&VxPoint::ceil, -1.5, 1.5, -1, 2},
    };
    for (const Case& c : cases) {
        Ref<VxPoint> p = VxPoint::get(c.x, c.y);
        ((*p).*c.op)();
        expectAt(p, c.wantX, c.wantY);
    }
}

TEST(VxPoint, AngleBetweenMeasuresFromUpClockwise) {
    // The offset (0, -10) is up on screen and gives 0, right gives 90, down 180 and left -90.
    // Identical points have no direction and give 0.
    struct Case {
        Float x, y, degrees, tolerance;
    } cases[] = {
        {0, 0, 0, 0},
        {10, 0, 90, 1e-9},
        {0, 10, 180, 1e-9},
        {-10, 0, -90, 1e-9},
        {0, -10, 0, 1e-9},
        {10, -10, 45, 1e-9},
        // The fast arctangent is off by up to about 4 degrees between the axes.
        {10, -5, 63.43, 4.1},
    };
    Ref<VxPoint> origin = VxPoint::get();
    for (const Case& c : cases)
        EXPECT_NEAR(origin->angleBetween(VxPoint::weak(c.x, c.y)), c.degrees, c.tolerance)
            << c.x << "," << c.y;
}

TEST(VxPoint, EqualsAndRotate) {
    Ref<VxPoint> zero = VxPoint::get();
    // A difference of exactly 0.0000001 still counts as equal; twice that does not.
    EXPECT_TRUE(zero->equals(VxPoint::weak(0.0000001, 0)));
    EXPECT_FALSE(zero->equals(VxPoint::weak(0.0000002, 0)));

    Ref<VxPoint> p = VxPoint::get(10, 0);
    p->rotate(VxPoint::weak(0, 0), 90);
    expectAt(p, 0, 10, 0.02);  // within the fast sine's error
    // Around the pivot (2, 2) the offset (10, 0) becomes (-10, 0), so the point lands on (-8, 2).
    p->set(12, 2)->rotate(VxPoint::weak(2, 2), 180);
    expectAt(p, -8, 2, 0.02);
}

TEST(VxPoint, InCoordsIsInclusive) {
    Ref<VxPoint> p = VxPoint::get(10, 10);
    // The point is the far corner of this box and the near corner of the next, and both count as
    // inside.
    EXPECT_TRUE(p->inCoords(0, 0, 10, 10));
    EXPECT_TRUE(p->inCoords(10, 10, 0, 0));
    EXPECT_FALSE(p->set(10.001, 10)->inCoords(0, 0, 10, 10));
}

TEST(VxCallbackPoint, ReportsEveryChange) {
    int calls = 0;
    // One callback given alone serves the x, the y and the combined report.
    auto cp = makeRef<VxCallbackPoint>([&](VxPoint&) { ++calls; });
    EXPECT_EQ(calls, 0);  // construction calls nothing
    cp->set(1, 2);
    EXPECT_EQ(calls, 3);  // x, y, then both
    cp->set_x(5);
    EXPECT_EQ(calls, 4);
    cp->add(1, 1);
    // add makes two reports where set makes three, so code that listens only for the combined
    // report must not count on add.
    EXPECT_EQ(calls, 6);

    Int before = poolLength();
    cp->put();
    // A callback point ignores put. From the pool it could reach an unrelated caller with its
    // callbacks still attached.
    EXPECT_FALSE(cp->inPool());
    EXPECT_EQ(poolLength(), before);

    cp->destroy();
    // After destroy the point can still be written, but nothing is reported.
    cp->set(0, 0);
    EXPECT_EQ(calls, 6);

    std::string order;
    // The combined callback appends B only if both new values are already stored when it runs, so
    // this checks the order of the reports and of the writes.
    auto split = makeRef<VxCallbackPoint>([&](VxPoint&) { order += 'x'; }, [&](VxPoint&) { order += 'y'; },
                                          [&](VxPoint& p) { order += p.x == 3 && p.y == 4 ? 'B' : '?'; });
    split->set(3, 4);
    EXPECT_EQ(order, "xyB");
}

TEST(VxPoint, ToString) { EXPECT_EQ(VxPoint::get(1.5, -2)->toString(), "(x: 1.5 | y: -2)"); }
