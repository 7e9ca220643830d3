#include "tools/packgen/figures/Puppet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "tools/packgen/figures/Figures.h"

using namespace packgen;
using namespace packgen::figures;

namespace {

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        return ex.what();
    }
    return "no error";
}

// A stick with a box at its top: the root at the foot, an arm joint halfway up.
Rig stick() {
    Rig r;
    r.add("root", "", 0, 0, 0, [](const Drawing& d) {
        cairo_rectangle(d.cr, -2, -20, 4, 20);
        cairo_set_source_rgb(d.cr, 1, 0, 0);
        cairo_fill(d.cr);
    });
    r.add("arm", "root", 0, -10, 1, [](const Drawing& d) {
        cairo_rectangle(d.cr, 0, -1, 8 * d.value("reach", 1), 2);
        cairo_set_source_rgb(d.cr, 0, 0, 1);
        cairo_fill(d.cr);
    });
    return r;
}

Entry row(std::vector<Animation> animations) {
    Entry e;
    e.path = "assets/images/characters/test.png";
    e.animations = std::move(animations);
    return e;
}

}  // namespace

TEST(PuppetTest, MotionsEaseBetweenKeysAndHoldOrLoopAfterTheLast) {
    Pose a, b;
    a["arm"].angle = 0;
    a.set("mouth", 0);
    b["arm"].angle = 90;
    b.set("mouth", 1);
    Motion once;
    once.key(0, a).key(0.5, b);
    Motion looped = once;
    looped.loop = true;
    struct Case {
        const Motion* m;
        double at, angle, mouth;
    };
    for (const Case& c : {Case{&once, 0, 0, 0}, Case{&once, 0.25, 45, 0.5}, Case{&once, 0.5, 90, 1},
                          Case{&once, 0.9, 90, 1}, Case{&looped, 0.75, 45, 0.5}, Case{&looped, 1, 0, 0}}) {
        SCOPED_TRACE(c.at);
        Pose p = c.m->sample(c.at);
        EXPECT_NEAR(p.joint("arm").angle, c.angle, 1e-9);
        EXPECT_NEAR(p.value("mouth"), c.mouth, 1e-9);
    }
    // A loop's frames stop short of the first pose again; a one-shot's last frame is the last key.
    EXPECT_NEAR(looped.frames(4)[2].joint("arm").angle, 90, 1e-9);
    EXPECT_NEAR(once.frames(3)[2].joint("arm").angle, 90, 1e-9);
}

TEST(PuppetTest, LayersAddTurnsAndMultiplyScales) {
    Pose a, b;
    a["root"] = {10, 1, 2, 2, 1};
    b["root"] = {5, 1, 1, 0.5, 3};
    b.set("eyes", 2);
    Joint j = Pose::layer(a, b).joint("root");
    EXPECT_DOUBLE_EQ(j.angle, 15);
    EXPECT_DOUBLE_EQ(j.dx, 2);
    EXPECT_DOUBLE_EQ(j.dy, 3);
    EXPECT_DOUBLE_EQ(j.sx, 1);
    EXPECT_DOUBLE_EQ(j.sy, 3);
    EXPECT_EQ(Pose::layer(a, b).value("eyes"), 2);
    Joint half = scaled(b, 0.5).joint("root");
    EXPECT_DOUBLE_EQ(half.angle, 2.5);
    EXPECT_DOUBLE_EQ(half.sx, 0.75);
}

TEST(PuppetTest, RigsRefuseBrokenTrees) {
    Rig r = stick();
    EXPECT_EQ(errorOf([&] { r.add("arm", "root", 0, 0, 0); }), "rig: the part arm exists already");
    EXPECT_EQ(errorOf([&] { r.add("hand", "wrist", 0, 0, 0); }),
              "rig: hand hangs from the unknown part wrist");
    EXPECT_EQ(errorOf([&] { r.add("other", "", 0, 0, 0); }), "rig: other would be a second root");
}

TEST(PuppetTest, JointsMoveTheirChildrenAndDepthOrdersTheDrawing) {
    Rig r = stick();
    Framing f{40, 40, 20, 30, 1, Mode::Pixel, false};
    Pose rest, raised;
    raised["arm"].angle = -90;  // the arm turns to point up
    Image a = renderFrame(r, rest, f), b = renderFrame(r, raised, f);
    // At rest the arm points right from (20, 20); raised it points up, over the red stick.
    EXPECT_EQ(a.pixel(25, 20) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(b.pixel(25, 20) >> 24, 0u);
    EXPECT_EQ(b.pixel(20, 15) & 0xFFFFFF, 0x0000FFu);
    // Mirrored, the arm points left.
    Framing m = f;
    m.mirror = true;
    EXPECT_EQ(renderFrame(r, rest, m).pixel(15, 20) & 0xFFFFFF, 0x0000FFu);
}

TEST(PuppetTest, TakesFollowTheContractRow) {
    Rig r = stick();
    Framing f{40, 40, 20, 30, 1, Mode::Pixel, false};
    Poses still = [](int n) { return std::vector<Pose>(n); };
    // Frame counts come from the row: the minimum, or the highest index + 1.
    auto frames = renderTakes(row({{"stick UP0", 3, {}}, {"stick idle", 1, {0, 5}}}), r, f,
                              {{"stick UP0", still}, {"stick idle", still}});
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(frames[0].name, "stick UP0000");
    EXPECT_EQ(frames[2].name, "stick UP0002");
    EXPECT_EQ(frames[8].name, "stick idle0005");
    EXPECT_EQ(errorOf([&] {
                  renderTakes(row({{"stick idle", 1, {}}}), r, f, {});
              }),
              "assets/images/characters/test.png: no take draws \"stick idle\"");
    EXPECT_EQ(errorOf([&] {
                  renderTakes(row({}), r, f, {{"stick wave", still}});
              }),
              "assets/images/characters/test.png: the contract row has no animation \"stick wave\"");
}

TEST(PuppetTest, TakesCancelTheGamesDrawOffset) {
    Rig r = stick();
    Framing f{40, 40, 20, 30, 1, Mode::Pixel, false};
    Poses still = [](int n) { return std::vector<Pose>(n); };
    Entry e = row({{"plain", 1, {}}, {"shifted", 1, {}}});
    // The game draws "shifted" 12 left and 6 up of its place (offset (12, 6)); at x3 the
    // figure needs only a third of that.
    auto frames = renderTakes(e, r, f, {{"plain", still}, {"shifted", still, 12, 6}}, 3);
    Image::Bounds plain = frames[0].image.alphaBounds(), shifted = frames[1].image.alphaBounds();
    EXPECT_EQ(shifted.x - plain.x, 4);
    EXPECT_EQ(shifted.y - plain.y, 2);
    // A shift right or down grows the frame rather than cutting the figure.
    auto big = renderTakes(row({{"far", 1, {}}}), r, f, {{"far", still, 30, 24}});
    EXPECT_EQ(big[0].image.width(), 70);
    EXPECT_EQ(big[0].image.height(), 64);
    EXPECT_EQ(big[0].image.alphaBounds().height, plain.height);
}

TEST(PuppetTest, OneRigDrawsOnSeveralThreadsAtOnce) {
    // Producers share the cast's rigs: a draw keeps its part frames to itself.
    const Rig r = stick();
    Framing f{40, 40, 20, 30, 1, Mode::Smooth, false};
    std::vector<Pose> poses(8);
    for (int i = 0; i < 8; ++i) poses[i]["arm"].angle = i * 40;
    std::vector<Image> want;
    for (const Pose& p : poses) want.push_back(renderFrame(r, p, f));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 200; ++k) {
                int i = (k + t) % 8;
                if (!renderFrame(r, poses[i], f).samePixels(want[i])) ++wrong;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
}
