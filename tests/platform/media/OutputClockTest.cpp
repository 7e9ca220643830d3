#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/media/OutputClock.h"

using namespace platform;

namespace {

constexpr int32_t RATE = 48000;
constexpr int32_t BLOCK = 512;
constexpr double NS_PER_FRAME = 1e9 / RATE;

// A device whose hardware plays `speed` output frames per nominal frame: callback k is due
// when block k starts playing and runs up to `jitterMs` late; the cursor after it is
// (k + 1) blocks. Returns the largest distance, in ms, of the estimate from the due line
// at times between callbacks, after the first `settle` callbacks.
struct Device {
    double speed = 1;
    double jitterMs = 0;
    double offsetNs = 0;  // where block 0 is due
    std::mt19937 rng{7};

    double dueNs(int64_t k) const { return offsetNs + static_cast<double>(k * BLOCK) * NS_PER_FRAME / speed; }
    // The frame the hardware plays at t (the line the clock estimates).
    double trueFrame(double ns) const { return (ns - offsetNs) / NS_PER_FRAME * speed + BLOCK; }

    double run(OutputClock& clock, int64_t from, int64_t callbacks, int64_t settle) {
        std::uniform_real_distribution<double> late(0, jitterMs * 1e6);
        std::uniform_real_distribution<double> within(0, 1);
        double worst = 0;
        for (int64_t k = from; k < from + callbacks; ++k) {
            const auto at = static_cast<int64_t>(dueNs(k) + late(rng));
            clock.add(at, (k + 1) * BLOCK, BLOCK);
            if (k - from < settle) continue;
            for (int probe = 0; probe < 4; ++probe) {
                const double t = static_cast<double>(at) + within(rng) * (dueNs(k + 1) - dueNs(k));
                const double error = std::fabs(clock.line().at(static_cast<int64_t>(t)) - trueFrame(t));
                worst = std::max(worst, error * 1000.0 / RATE);
            }
        }
        return worst;
    }
};

}  // namespace

// Late callbacks do not move the estimate; a slow device is followed.
TEST(OutputClock, FollowsTheDeviceThroughLateCallbacks) {
    struct Case {
        double jitterMs, speed, withinMs;
    };
    const Case cases[] = {
        {0, 1, 0.01},     {1, 1, 0.15},    {3, 1, 0.4},      {5, 1, 0.7},
        {1, 0.999, 0.15}, {3, 0.999, 0.4}, {0, 1.001, 0.01},
    };
    for (const Case& c : cases) {
        OutputClock clock(RATE);
        Device device;
        device.jitterMs = c.jitterMs;
        device.speed = c.speed;
        EXPECT_LE(device.run(clock, 0, 20000, OutputClock::WINDOW), c.withinMs)
            << "jitter " << c.jitterMs << " ms, speed " << c.speed;
    }
}

// Until the rate is fitted the nominal one serves, raised onto the least late callback.
TEST(OutputClock, StartsOnTheFirstCallbacks) {
    OutputClock clock(RATE);
    EXPECT_FALSE(clock.line().valid);
    clock.add(1'000'000'000, BLOCK, BLOCK);
    ASSERT_TRUE(clock.line().valid);
    EXPECT_DOUBLE_EQ(clock.line().at(1'000'000'000), BLOCK);
    EXPECT_NEAR(clock.line().at(1'010'000'000), BLOCK + 480, 1e-6);
    // The second callback was 2 ms late: the line stays on the first.
    clock.add(1'000'000'000 + static_cast<int64_t>(BLOCK * NS_PER_FRAME) + 2'000'000, 2 * BLOCK, BLOCK);
    EXPECT_NEAR(clock.line().at(1'010'000'000), BLOCK + 480, 1e-6);
}

// A device that stalls (its thread held up past its queue, or a new device) starts the
// estimate afresh on its new line, and so do a clock or a cursor that go back.
TEST(OutputClock, StartsAfreshAfterAStallOrAStepBack) {
    OutputClock clock(RATE);
    Device device;
    device.jitterMs = 1;
    device.run(clock, 0, 1200, 0);
    EXPECT_EQ(clock.size(), OutputClock::WINDOW);
    // 50 ms of silence from the device: the same blocks are due 50 ms later.
    device.offsetNs += 50e6;
    EXPECT_LE(device.run(clock, 1200, 400, 1), 1.0);

    const OutputClock::Line before = clock.line();
    clock.add(before.anchorNs - 1'000'000, 1600 * BLOCK + BLOCK, BLOCK);
    EXPECT_EQ(clock.size(), 1);
    clock.add(before.anchorNs, 10, BLOCK);
    EXPECT_EQ(clock.size(), 1);
    EXPECT_DOUBLE_EQ(clock.line().at(before.anchorNs), 10);
}
