/*
 * Checks the seeded random generator: its exact number sequence, how many steps each call takes,
 * and the ranges and distributions of the results. Step counts matter because a call that draws
 * more or less than before shifts every later value of a replay with the same seed. stepsOf
 * measures them by letting a second generator catch up, and TraceCapture collects the warnings for
 * ranges that are wholly excluded. The statistical tests use fixed seeds, so they give the same
 * result on each run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "platform/core/Trace.h"
#include "vexel/math/VxRandom.h"

using namespace vexel;

namespace {

// Steps taken by f, measured against a twin generator that steps by hand.
template <class F>
int stepsOf(VxRandom& r, F&& f) {
    VxRandom probe(1);
    // The twin copies the state before f runs, so the number of int_ calls it needs to reach the
    // state of r is the number of steps f took.
    probe.set_currentSeed(r.get_currentSeed());
    f();
    for (int n = 0; n < 64; ++n) {
        if (probe.get_currentSeed() == r.get_currentSeed()) return n;
        probe.int_();
    }
    // The state was not met within 63 steps.
    return -1;
}

// Collects trace lines while it lives and restores the previous sink in its destructor, which also
// runs when an ASSERT leaves the test early. The sink holds a pointer to this object, so it must
// be gone before the object is.
struct TraceCapture {
    std::vector<platform::TraceLine> lines;
    platform::TraceSink old;
    TraceCapture()
        : old(platform::setTraceSink([this](const platform::TraceLine& l) { lines.push_back(l); })) {}
    ~TraceCapture() { platform::setTraceSink(old); }
};

}  // namespace

TEST(VxRandom, LehmerSequenceAndSeeds) {
    VxRandom r(1);
    EXPECT_EQ(r.int_(), 48271);
    // A step multiplies the seed by 48271 modulo 2147483647. 48271 squared is 2330089441, and less
    // 2147483647 that is 182605794. The product can exceed 32 bits, so it needs a wider type.
    EXPECT_EQ(r.int_(), 182605794);
    EXPECT_EQ(r.int_(), 1291394886);
    EXPECT_EQ(r.initialSeed, 1);

    // Seeds are clamped to 1..2147483646. Zero would stay zero under multiplication, and
    // 2147483647 is zero modulo itself.
    struct Case {
        Int seed, stored;
    } cases[] = {{0, 1}, {-5, 1}, {2147483647, 2147483646}, {-2147483647 - 1, 1}, {12345, 12345}};
    for (const Case& c : cases) {
        VxRandom s(c.seed);
        EXPECT_EQ(s.initialSeed, c.stored) << c.seed;
        EXPECT_EQ(s.get_currentSeed(), c.stored) << c.seed;
        EXPECT_EQ(s.set_currentSeed(c.seed), c.stored);
    }

    r.set_initialSeed(777);
    Int a = r.int_(0, 1000), b = r.int_(0, 1000);
    // Setting the initial seed restarts the sequence, whereas setting the current seed moves the
    // state and leaves initialSeed as it was.
    r.set_initialSeed(777);
    EXPECT_EQ(r.int_(0, 1000), a);
    EXPECT_EQ(r.int_(0, 1000), b);
    r.set_currentSeed(5);
    EXPECT_EQ(r.initialSeed, 777);

    VxRandom unseeded;
    EXPECT_GE(unseeded.initialSeed, 1);
    EXPECT_LE(unseeded.initialSeed, 2147483646);
    EXPECT_EQ(unseeded.get_currentSeed(), unseeded.initialSeed);
}

TEST(VxRandom, StepsPerCall) {
    VxRandom r(42);
    // The rows share one generator and run in order. The three floatNormal rows depend on this:
    // the first draws a pair, the second uses up the stored half without a step, and the third has
    // to draw again.
    struct Case {
        const char* what;
        std::function<void()> call;
        int steps;
    } cases[] = {
        {"int(5, 5)", [&] { EXPECT_EQ(r.int_(5, 5), 5); }, 0},
        {"float(2.5, 2.5)", [&] { EXPECT_EQ(r.float_(2.5, 2.5), 2.5); }, 0},
        {"int(0, 100)", [&] { r.int_(0, 100); }, 1},
        {"float()", [&] { r.float_(); }, 1},
        {"bool(0)", [&] { EXPECT_FALSE(r.bool_(0)); }, 1},
        {"bool(100)", [&] { EXPECT_TRUE(r.bool_(100)); }, 1},
        {"sign()", [&] { r.sign(); }, 1},
        {"floatNormal() first", [&] { r.floatNormal(); }, 2},
        {"floatNormal() second", [&] { r.floatNormal(); }, 0},
        {"floatNormal() third", [&] { r.floatNormal(); }, 2},
        {"weightedPick([0, 0, 5])",
         [&] {
             EXPECT_EQ(r.weightedPick({0, 0, 5}), 2);
         },
         1},
        {"weightedPick([])", [&] { EXPECT_EQ(r.weightedPick({}), 0); }, 0},
        {"color(null, null, 255, true)",
         [&] {
             // The fixed alpha takes no step, and the last flag makes a single draw serve red,
             // green and blue.
             VxColor c = r.color(std::nullopt, std::nullopt, 255, true);
             EXPECT_EQ(c.get_alpha(), 255);
             EXPECT_EQ(c.get_red(), c.get_green());
             EXPECT_EQ(c.get_red(), c.get_blue());
         },
         1},
        {"color()", [&] { r.color(); }, 4},
        {"color(min = max for green)", [&] { r.color(0xFF003300u, 0xFFFF33FFu, 7); }, 2},
    };
    // In the last row only red and blue are drawn: green has 0x33 as both bounds, and alpha is
    // given.
    for (Case& c : cases) EXPECT_EQ(stepsOf(r, c.call), c.steps) << c.what;
}

TEST(VxRandom, IntRangesAndOrder) {
    VxRandom a(9), b(9);
    // Two generators with the same seed must agree, so reversed bounds are put in order before the
    // draw is mapped and do not mirror the result.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.int_(10, 1), b.int_(1, 10));
    VxRandom r(3);
    int ones = 0;
    for (int i = 0; i < 10000; ++i) {
        Int v = r.int_(0, 1);
        ASSERT_TRUE(v == 0 || v == 1);
        ones += v;
    }
    // The standard deviation of 10000 fair draws is 50, so 200 allows four of them.
    EXPECT_NEAR(ones, 5000, 200);
    for (int i = 0; i < 1000; ++i) {
        Float f = r.float_(5, -5);
        ASSERT_GT(f, -5);
        ASSERT_LT(f, 5);
    }
}

TEST(VxRandom, WideBoundsDoNotOverflow) {
    VxRandom r(11);
    // The range holds 4294967296 values, more than a 32-bit integer can count, so its size has to
    // be computed in a wider type.
    const Int lo = -2147483647 - 1, hi = 2147483647;
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        Int v = r.int_(lo, hi);
        negative |= v < -1000000;
        positive |= v > 1000000;
    }
    EXPECT_TRUE(negative && positive);  // spread over the whole range, both signs

    std::vector<Int> excl = {5};
    // Here the range holds 2147483648 values, one too many for a signed 32-bit count, and this
    // time the path with exclusions is used.
    for (int i = 0; i < 200; ++i) EXPECT_NE(r.int_(0, 2147483647, excl), 5);
}

TEST(VxRandom, Excludes) {
    VxRandom r(5);
    std::vector<Int> odd = {1, 3, 5, 7, 9};
    std::set<Int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(r.int_(0, 9, odd));
    // Comparing the whole set also shows that no allowed value is lost, not just that the odd ones
    // are kept out.
    EXPECT_EQ(seen, (std::set<Int>{0, 2, 4, 6, 8}));

    std::vector<Float> fx = {0.5};
    for (int i = 0; i < 100; ++i) EXPECT_NE(r.float_(0, 1, fx), 0.5);
}

TEST(VxRandom, FullyExcludedRangeEnds) {
    VxRandom r(5);
    TraceCapture trace;
    struct Case {
        Int min, max;
        std::vector<Int> excludes;
        Int result;
    } cases[] = {
        {0, 3, {3, 2, 1, 0}, 0},
        {7, 4, {4, 5, 6, 7, 8}, 4},     // reversed bounds, extra entries
        {0, 2, {0, 0, 1, 1, 2, 2}, 0},  // duplicates
    };
    for (const Case& c : cases) {
        // No step: the guard answers without drawing, so it cannot loop.
        EXPECT_EQ(stepsOf(r, [&] { EXPECT_EQ(r.int_(c.min, c.max, c.excludes), c.result); }), 0);
    }
    // One warning for each covered range. The result in those cases is the lower bound after
    // ordering, so 7..4 gives 4.
    ASSERT_EQ(trace.lines.size(), 3u);
    EXPECT_NE(trace.lines[0].message.find("every value of 0..3 is excluded"), std::string::npos);

    // Duplicates do not make a range look covered; one value left is always the one drawn.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(r.int_(0, 2, std::vector<Int>{0, 0, 1, 1, 1, 1}), 2);
    EXPECT_EQ(trace.lines.size(), 3u);
}

TEST(VxRandom, FloatNormalPairs) {
    VxRandom r(99), replay(99);
    // The order of the draws matters: the first one sets the angle and the second the radius. The
    // replay must make them in the same order to match.
    const Float theta = replay.float_() * 2 * std::numbers::pi;
    const Float rho = std::sqrt(-2 * std::log(1 - replay.float_()));
    Float first = r.floatNormal();
    // The second of the pair uses its own mean and deviation with the stored radius and
    // sine, and takes no step.
    Float second = r.floatNormal(10, 2);
    EXPECT_DOUBLE_EQ(first, rho * std::cos(theta));
    EXPECT_DOUBLE_EQ(second, 2 * rho * std::sin(theta) + 10);
    // Both generators must now stand at the same state, which shows that the pair took two steps
    // in total.
    EXPECT_EQ(r.int_(), replay.int_());

    Float sum = 0, sq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        Float v = r.floatNormal(3, 2);
        sum += v;
        sq += v * v;
    }
    Float mean = sum / n;
    EXPECT_NEAR(mean, 3, 0.1);
    // The mean of the squares less the square of the mean is the variance, and its root should be
    // the requested deviation of 2.
    EXPECT_NEAR(std::sqrt(sq / n - mean * mean), 2, 0.1);
}

TEST(VxRandom, WeightedPick) {
    VxRandom r(17);
    int counts[3] = {0, 0, 0};
    // The weights add up to 6, so 6000 picks should split into about 1000, 2000 and 3000.
    for (int i = 0; i < 6000; ++i) ++counts[r.weightedPick({1, 2, 3})];
    EXPECT_NEAR(counts[0], 1000, 150);
    EXPECT_NEAR(counts[1], 2000, 150);
    EXPECT_NEAR(counts[2], 3000, 150);
    EXPECT_EQ(r.weightedPick({-1, -2}), 0);  // r lies between the negative total and 0
}

TEST(VxRandom, GetObject) {
    VxRandom r(23);
    std::vector<String> none;
    // An empty list gives null without a step, while a list of one still takes a step although the
    // answer is certain.
    EXPECT_EQ(stepsOf(r, [&] { EXPECT_EQ(r.getObject(none), nullptr); }), 0);

    std::vector<String> one = {"only"};
    EXPECT_EQ(stepsOf(r, [&] { EXPECT_EQ(*r.getObject(one), "only"); }), 1);

    std::vector<String> two = {"a", "b"};
    EXPECT_EQ(*r.getObject(two, nullptr, 3), "b");  // start clamped to the last index

    std::vector<Int> items = {10, 11, 12, 13, 14};
    std::set<Int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(*r.getObject(items, nullptr, 2, 3));  // inclusive end
    EXPECT_EQ(seen, (std::set<Int>{12, 13}));

    std::vector<Float> weights = {0, 0, 0, 1, 0};
    // Index 3 has the only non-zero weight, so 13 is the only possible pick once 4..0 has been
    // turned into 0..4.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(*r.getObject(items, &weights, 4, 0), 13);  // swapped indices

    std::vector<Float> shortWeights = {0, 5};  // end cut to the weights
    for (int i = 0; i < 20; ++i) EXPECT_EQ(*r.getObject(items, &shortWeights), 11);
    std::vector<Float> noWeights;
    // An empty weight list leaves nothing to weigh, and the item at the start index is expected
    // back.
    EXPECT_EQ(*r.getObject(items, &noWeights, 2), 12);
}

TEST(VxRandom, ColorChannelsStayInBounds) {
    VxRandom r(31);
    for (int i = 0; i < 300; ++i) {
        // The bytes run alpha, red, green, blue, and each channel has a range of its own, so
        // mixed-up channels would fall out of bounds.
        VxColor c = r.color(0x10203040u, 0x20304050u);
        EXPECT_GE(c.get_red(), 0x20);
        EXPECT_LE(c.get_red(), 0x30);
        EXPECT_GE(c.get_green(), 0x30);
        EXPECT_LE(c.get_green(), 0x40);
        EXPECT_GE(c.get_blue(), 0x40);
        EXPECT_LE(c.get_blue(), 0x50);
        EXPECT_GE(c.get_alpha(), 0x10);
        EXPECT_LE(c.get_alpha(), 0x20);
        VxColor m = r.color(0xF0F0F0F0u);  // only min: up to 255
        EXPECT_GE(m.get_red(), 0xF0);
        EXPECT_GE(m.get_alpha(), 0xF0);
    }
}
