/*
 * Drives objects along paths in fixed time steps and compares positions, angles, node indexes and
 * callback counts with values worked out by hand. An object is given its path first, then the path
 * is started, and updating the object moves both. Other cases step or edit a path directly, with
 * no object attached. Each test creates a test engine before any objects or paths.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/VxTestEngine.h"
#include "vexel/VxObject.h"
#include "vexel/util/VxPath.h"

using namespace vexel;

namespace {
Ref<VxPath> pathOf(std::initializer_list<std::pair<Float, Float>> nodes) {
    auto p = makeRef<VxPath>();
    for (auto [x, y] : nodes) p->add(x, y);
    return p;
}

// Runs the object (and so its path) for a number of 1/60 s updates.
void run(VxObject& o, int updates) {
    for (int i = 0; i < updates; ++i) o.update(1.0 / 60);
}
}  // namespace

TEST(VxPath, AForwardPathSnapsHeadsOnAndStopsAtTheEnd) {
    test::VxTestEngine engine;
    auto o = makeRef<VxObject>(-5, -5, 10, 10);  // centred on (0, 0)
    auto path = pathOf({{0, 0}, {100, 0}});
    Int completions = 0;
    path->onComplete = [&](VxPath*) { ++completions; };
    o->set_path(path);
    path->start(nullptr, 100);
    o->update(1.0 / 60);
    // The object is 10 wide and centred on its node, so node 0 puts x at -5; one step at speed 100
    // then adds 100/60.
    EXPECT_DOUBLE_EQ(o->x, -5 + 100.0 / 60);  // snapped on node 0, then moved
    EXPECT_EQ(path->nodeIndex, 1);
    EXPECT_DOUBLE_EQ(o->velocity->x, 100);
    EXPECT_EQ(path->angle, 90);
    EXPECT_TRUE(o->immovable);
    // The 100 units take about 60 updates at this speed; the extra ones show that the object stays
    // put and the callback does not run again.
    run(*o, 80);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(path->finished);
    EXPECT_FALSE(path->active);
    EXPECT_DOUBLE_EQ(o->x, 95);  // on the last node
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_FALSE(o->immovable);  // its own flag again
}

TEST(VxPath, DirectionsAndAngles) {
    test::VxTestEngine engine;
    struct Case {
        Float toX, toY;
        Float angle;
    };
    // Angle 0 points up and y grows downwards, so a target at y 100 gives 180, while left and
    // right give -90 and 90.
    for (const Case& c : {Case{0, 100, 180}, Case{0, -100, 0}, Case{-100, 0, -90}, Case{100, 0, 90}}) {
        auto o = makeRef<VxObject>();
        auto path = pathOf({{0, 0}, {c.toX, c.toY}});
        path->autoCenter = false;
        o->set_path(path);
        path->start(nullptr, 50, VxPath::FORWARD, true);
        o->update(0.01);
        EXPECT_EQ(path->angle, c.angle) << c.toX << "," << c.toY;
        EXPECT_EQ(o->angle, c.angle);
    }
}

TEST(VxPath, LoopingAndYoyoModesTurnAndCallBack) {
    test::VxTestEngine engine;
    auto o = makeRef<VxObject>();
    auto loop = pathOf({{0, 0}, {10, 0}, {20, 0}});
    loop->autoCenter = false;
    Int wraps = 0;
    loop->onComplete = [&](VxPath*) { ++wraps; };
    o->set_path(loop);
    // At speed 600 an update covers 10 units, the distance between two nodes, so 12 updates are
    // enough for at least two wraps.
    loop->start(nullptr, 600, VxPath::LOOP_FORWARD);
    run(*o, 12);
    EXPECT_GE(wraps, 2);
    EXPECT_TRUE(loop->active);

    // Yo-yo: 0, 1, 2, 1, 0, 1, ... with a callback at each turn.
    auto yoyo = pathOf({{0, 0}, {1, 0}, {2, 0}});
    Int turns = 0;
    yoyo->onComplete = [&](VxPath*) { ++turns; };
    yoyo->start(nullptr, 1, VxPath::YOYO);
    std::vector<Int> visits;
    // Each index is recorded before the advance. The six advances turn at node 2 and at node 0,
    // hence two callbacks.
    for (int i = 0; i < 6; ++i) {
        visits.push_back(yoyo->nodeIndex);
        yoyo->advancePath(false);
    }
    EXPECT_EQ(visits, (std::vector<Int>{0, 1, 2, 1, 0, 1}));
    EXPECT_EQ(turns, 2);
}

TEST(VxPath, HorizontalOnlyKeepsTheRowAndNodeEdits) {
    test::VxTestEngine engine;
    auto o = makeRef<VxObject>(0, 50);
    auto path = pathOf({{0, 0}, {100, 300}});
    path->autoCenter = false;
    o->set_path(path);
    // The mode and the axis restriction are combined as bit flags. The second node lies at y 300,
    // yet the object must stay at 50.
    path->start(nullptr, 100, VxPath::FORWARD | VxPath::HORIZONTAL_ONLY);
    run(*o, 100);
    EXPECT_EQ(o->y, 50);
    EXPECT_EQ(o->x, 100);

    auto empty = makeRef<VxPath>();
    std::vector<Ref<VxPoint>> none;
    empty->start(&none);
    EXPECT_FALSE(empty->active);

    auto p = pathOf({{1, 1}, {2, 2}, {3, 3}});
    // A negative index adds nothing, while one past the end appends. For removal both -1 and an
    // index past the end take the last node.
    p->addAt(9, 9, -1);
    EXPECT_EQ(p->get_nodes().size(), 3u);
    p->addAt(4, 4, 99);
    EXPECT_EQ(p->tail()->x, 4);
    EXPECT_EQ(p->removeAt(99)->x, 4);
    EXPECT_EQ(p->removeAt(2)->x, 3);  // the last index
    EXPECT_EQ(p->removeAt(-1)->x, 2);
    p->set_nodes(nullptr);
    EXPECT_EQ(p->get_nodes().size(), 1u);
    EXPECT_EQ(makeRef<VxPath>()->removeAt(0), nullptr);
}

TEST(VxPath, DestroyPoolsEvenSharedNodesAndObjectsLetGoOfTheirPath) {
    test::VxTestEngine engine;
    auto mine = VxPoint::get(5, 5);
    auto path = makeRef<VxPath>();
    path->addPoint(mine, true);
    path->destroy();
    EXPECT_TRUE(mine->inPool());  // by design: the caller's point went back to the pool

    // A destroyed object no longer reaches its path, and the path no longer reaches it.
    auto o = makeRef<VxObject>();
    auto followed = pathOf({{0, 0}, {100, 0}});
    o->set_path(followed);
    followed->start();
    o->destroy();
    EXPECT_EQ(followed->object.get(), nullptr);
    followed->update(0.1);
    followed->cancel();
    EXPECT_EQ(o->path, followed);  // the object keeps its path field
}
