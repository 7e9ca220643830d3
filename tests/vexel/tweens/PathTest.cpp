/*
 * Runs linear and quadratic paths over short point lists and checks where the object stands, the
 * length and share tables behind that, and how points are checked, looked up and given back. A
 * path turns its points into cumulative distances and shares of the whole, finds the segment or
 * curve for the current time, and places the object in the same update. The tables are read by
 * name through the property registry, so renaming one of those members there breaks these tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/VxTestEngine.h"
#include "vexel/VxObject.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/tweens/motion/LinearPath.h"
#include "vexel/tweens/motion/QuadMotion.h"
#include "vexel/tweens/motion/QuadPath.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValue.h"

using namespace vexel;

namespace {

struct PathFixture : ::testing::Test {
    test::VxTestEngine engine;
    Ref<VxTweenManager> manager = makeRef<VxTweenManager>();
    Ref<VxObject> object = makeRef<VxObject>();

    // Makes fresh points on each call, because a path gives its points to the pool when it is
    // destroyed and they must not be shared between paths.
    static std::vector<Ref<VxPoint>> points(std::initializer_list<std::pair<Float, Float>> xy) {
        std::vector<Ref<VxPoint>> out;
        for (const auto& [x, y] : xy) out.push_back(makeRef<VxPoint>(x, y));
        return out;
    }
    // Returns the message, or "no error" when nothing is thrown, so that a missing exception shows
    // up as a text mismatch. Exceptions of other types pass through.
    std::string errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const Error& e) {
            return e.what();
        }
        return "no error";
    }
    // A path's tables, read by name as scripts read them.
    static Float member(VxTween& t, const char* name) {
        return t.propertyRegistry().get<Float>(t.propertySelf(), name).value();
    }
    static std::vector<Float> table(VxTween& t, const char* name) {
        std::vector<Float> out;
        for (const VxValue& v : t.propertyRegistry().getList(t.propertySelf(), name))
            out.push_back(v.as<Float>().value());
        return out;
    }
    // The label tells which step failed, as several positions are checked in one test.
    void expectAt(Float x, Float y, const char* when) {
        EXPECT_NEAR(object->x, x, 1e-9) << when;
        EXPECT_NEAR(object->y, y, 1e-9) << when;
    }
};

TEST_F(PathFixture, LinearPathRunsAtConstantSpeedAlongItsSegments) {
    // Two segments of 100 make 200 in 2 seconds, a speed of 100. After 1.5 s the object is 150
    // along, that is 50 into the second segment, at (100, 50).
    auto p = manager->linearPath(object, points({{0, 0}, {100, 0}, {100, 100}}), 2);
    EXPECT_DOUBLE_EQ(p->distance, 200);
    EXPECT_EQ(table(*p, "_pointD"), (std::vector<Float>{0, 100, 200}));
    EXPECT_EQ(table(*p, "_pointT"), (std::vector<Float>{0, 0.5, 1}));
    EXPECT_DOUBLE_EQ(member(*p, "_speed"), 100);
    manager->update(0.5);
    expectAt(50, 0, "0.5 s");
    manager->update(1);
    expectAt(100, 50, "1.5 s");
    manager->update(0.5);
    expectAt(100, 100, "the end");
    EXPECT_TRUE(manager->tweens().empty());
}

TEST_F(PathFixture, BackwardPathsRunFromTheLastPointToTheFirst) {
    VxTweenOptions o;
    o.type = VxTween::ONESHOT | VxTween::BACKWARD;
    manager->linearPath(object, points({{0, 0}, {100, 0}, {100, 100}}), 2, true, &o);
    manager->update(0);
    expectAt(100, 100, "start");
    // 150 back from the end uses up the whole second segment and half of the first, which leads to
    // (50, 0).
    manager->update(1.5);
    expectAt(50, 0, "1.5 s");
    manager->update(0.5);
    expectAt(0, 0, "end");

    VxTweenOptions q;
    q.type = VxTween::ONESHOT | VxTween::BACKWARD;
    manager->quadPath(object, points({{0, 0}, {50, 100}, {100, 0}, {150, -100}, {200, 0}}), 1, true, &q);
    manager->update(0);
    expectAt(200, 0, "quad start");
    // The two arches mirror each other and so have equal length; half the time therefore falls on
    // their shared point (100, 0).
    manager->update(0.5);
    expectAt(100, 0, "quad half way");
    manager->update(0.5);
    expectAt(0, 0, "quad end");
}

TEST_F(PathFixture, QuadPathCurvesAndTheirShares) {
    manager->quadPath(object, points({{0, 0}, {50, 100}, {100, 0}}), 1);
    manager->update(0.5);
    expectAt(50, 50, "one curve half way");
    // Without this the first path would go on moving the same object.
    manager->clear();

    // Neighbouring curves share an end point, so five points make (5 - 1) / 2 = 2 curves. The arch
    // is about 147.894 long and the straight curve 100, which puts the boundary at about 0.597 of
    // the time.
    auto p = manager->quadPath(object, points({{0, 0}, {50, 100}, {100, 0}, {150, 0}, {200, 0}}), 1);
    const Float arch = QuadMotion::curveLength(0, 0, 50, 100, 100, 0);
    EXPECT_EQ(member(*p, "_numSegs"), 2);
    const std::vector<Float> shares = table(*p, "_curveT");
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_DOUBLE_EQ(shares[0], 0);
    EXPECT_NEAR(shares[1], arch / (arch + 100), 1e-12);
    EXPECT_DOUBLE_EQ(shares[2], 1);
    manager->update(1);
    expectAt(200, 0, "the end");

    // Two more points and a new setMotion rebuild the tables for all curves.
    auto grown = makeRef<QuadPath>(nullptr, manager.get());
    for (const auto& pt : points({{0, 0}, {50, 0}, {100, 0}})) grown->addPoint(pt->x, pt->y);
    grown->setMotion(1);
    EXPECT_DOUBLE_EQ(member(*grown, "_distance"), 100);
    grown->addPoint(150, 0)->addPoint(200, 0);
    // Here 100 is a speed, so the duration is 200 / 100 = 2.
    grown->setMotion(100, false);
    EXPECT_EQ(member(*grown, "_numSegs"), 2);
    EXPECT_DOUBLE_EQ(member(*grown, "_distance"), 200);
    EXPECT_EQ(table(*grown, "_curveT"), (std::vector<Float>{0, 0.5, 1}));
    EXPECT_DOUBLE_EQ(grown->duration, 2);
}

TEST_F(PathFixture, TooFewPointsAreRefusedBeforeThePathIsAdded) {
    struct Case {
        bool quad;
        std::vector<Ref<VxPoint>> pts;
        const char* message;
    } cases[] = {
        {false, points({{0, 0}}), "A LinearPath must have at least 2 points to operate."},
        {false, {}, "A LinearPath must have at least 2 points to operate."},
        {true, points({{0, 0}, {1, 1}, {2, 2}, {3, 3}}),
         "A QuadPath must have at least 3 points to operate and number of points must be a odd."},
        {true, points({{0, 0}}),
         "A QuadPath must have at least 3 points to operate and number of points must be a odd."},
    };
    // The linear cases have one point and none. The quadratic ones have four, which is even, and
    // one, which is odd but below three. An empty list afterwards shows that the refusal came
    // before the path was added.
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] {
                      if (c.quad)
                          manager->quadPath(object, c.pts);
                      else
                          manager->linearPath(object, c.pts);
                  }),
                  c.message);
        EXPECT_TRUE(manager->tweens().empty());
    }
}

TEST_F(PathFixture, GetPointWrapsAndANegativeIndexGivesNone) {
    auto linear = makeRef<LinearPath>(nullptr, manager.get());
    auto quad = makeRef<QuadPath>(nullptr, manager.get());
    const std::string empty = "No points have been added to the path yet.";
    EXPECT_EQ(errorOf([&] { linear->getPoint(0); }), empty);
    // The check for an empty path comes before the index is looked at, so a negative index gives
    // the same error.
    EXPECT_EQ(errorOf([&] { quad->getPoint(-1); }), empty);
    for (Float x : {10.0, 20.0, 30.0}) {
        linear->addPoint(x, 0);
        quad->addPoint(x, 0);
    }
    struct Case {
        Int index;
        Float x;                                                                   // 0: no point
    } cases[] = {{0, 10}, {2, 30}, {5, 30}, {3, 10}, {-1, 0}, {-2, 0}, {-3, 10}};  // -3 leaves no remainder
    // The index is taken modulo the three points: 5 leaves 2 and gives x = 30, 3 leaves 0 and
    // gives 10. A negative remainder, such as -1, finds no point.
    for (const auto& c : cases) {
        for (const Ref<VxPoint>& p : {linear->getPoint(c.index), quad->getPoint(c.index)}) {
            if (c.x == 0) {
                EXPECT_EQ(p, nullptr) << c.index;
            } else {
                ASSERT_NE(p, nullptr) << c.index;
                EXPECT_DOUBLE_EQ(p->x, c.x) << c.index;
            }
        }
    }
}

TEST_F(PathFixture, PathsOfNoLengthStayOnTheirPoint) {
    auto linear = manager->linearPath(object, points({{7, 8}, {7, 8}, {7, 8}}), 1);
    manager->update(0.5);
    expectAt(7, 8, "linear");
    // The zero-length segment takes no share of the time, so a quarter of the run is a quarter of
    // the 10 units.
    auto gap = manager->linearPath(object, points({{0, 0}, {0, 0}, {10, 0}}), 1);
    manager->update(0.25);
    expectAt(2.5, 0, "a zero segment first");
    manager->clear();

    manager->quadPath(object, points({{3, 4}, {3, 4}, {3, 4}, {3, 4}, {3, 4}}), 1);
    manager->update(0.5);
    expectAt(3, 4, "quad");
    // Speed 0: the duration is infinite or undefined, and the path never ends.
    manager->linearPath(object, points({{1, 1}, {1, 1}}), 0, false);
    manager->update(1);
    EXPECT_FALSE(manager->tweens().empty());
}

TEST_F(PathFixture, DestroyGivesThePointsBackOnce) {
    auto& pool = VxPoint::get_pool();
    auto p = manager->linearPath(object, points({{0, 0}, {1, 0}}), 1);
    manager->update(0.5);
    // Read just before the removal, so that points taken out or put back earlier do not affect the
    // count.
    const Int before = pool.get_length();
    // Removing the path also destroys it, while p keeps the C++ object alive for the calls below.
    manager->remove(p.get());
    EXPECT_EQ(pool.get_length(), before + 2);
    EXPECT_TRUE(p->points.empty());
    Ref<VxPoint> reused = VxPoint::get(5, 5);  // someone else takes one back out
    p->destroy();                              // a second destroy must not give it back again
    // Two points came back and one was taken out again. A path that still held its points would
    // give them back a second time and raise this count.
    EXPECT_EQ(pool.get_length(), before + 1);
    p->set_active(true);
    p->update(0.1);  // a destroyed path that is run again moves nothing and does not fail
}

}  // namespace
