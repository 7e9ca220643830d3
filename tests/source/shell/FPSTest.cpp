/*
 * Drives the frame counter by hand with made-up frame lengths and memory readings, then checks its
 * numbers, text and colour. The cap comes from the save record, so the fixture binds a save in a
 * temporary folder before a counter is made. The memory reading is a static hook, which is
 * replaced for the test and put back at the end.
 */
#include "source/shell/FPS.h"

#include <gtest/gtest.h>

#include "platform/storage/SharedObject.h"
#include "support/SaveFields.h"
#include "support/TempDir.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

using game::FPS;

namespace {

class FPSTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SharedObject::setSaveRoot(saves.str());
        vexel::VxG::initStatics();
        vexel::VxG::save->bind("zorble", "tessmorrow");
        testing_support::save::setInt("fpsCap", 120);
        // 412345678 bytes divided by a million and cut to one decimal gives the 412.3 MB expected
        // in the text.
        FPS::memoryInUse = [] { return int64_t(412'345'678); };
    }
    void TearDown() override {
        FPS::memoryInUse = &FPS::totalMemory;
        vexel::VxG::destroyStatics();
    }
    static void run(FPS& fps, int n, platform::Int ms) {
        for (int i = 0; i < n; ++i) fps.enterFrame(ms);
    }
    TempDir saves;
};

TEST_F(FPSTest, ASteadyRateSettlesAndTheTextIsRewrittenOnlyOnChange) {
    testing_support::save::setInt("fpsCap", 100);
    auto fps = platform::makeRef<FPS>(10, 3, 0xFFFFFF);
    EXPECT_EQ(fps->get_text(), "FPS: ");
    // Frames of 20 ms: the last second holds 51 of them (both ends of it count).
    run(*fps, 150, 20);
    EXPECT_EQ(fps->currentFPS, 51);
    EXPECT_EQ(fps->get_text(), "FPS: 51\nMemory: 412.3 MB\n");
    EXPECT_EQ(fps->get_textColor() & 0xFFFFFF, 0xFFFFFFu);
    // A rewrite would wipe out the marker, so its survival shows that ten unchanged frames left
    // the text alone.
    fps->set_text("marker");
    run(*fps, 10, 20);
    EXPECT_EQ(fps->get_text(), "marker");
}

TEST_F(FPSTest, HalfTheCapOrMoreThan3000MegabytesTurnsItRed) {
    // At 20 ms per frame the display settles at 51.
    struct Case {
        int cap;
        int64_t bytes;
        uint32_t color;
    } cases[] = {
        {102, 412'000'000, 0xFF0000},
        {103, 412'000'000, 0xFF0000},
        {101, 412'000'000, 0xFFFFFF},
        {0, 3'000'100'000, 0xFF0000},
        {0, 3'000'000'000, 0xFFFFFF},
        // Above 2 GiB the count stays right (a 32-bit count would wrap).
        {0, 5'000'000'000, 0xFF0000},
    };
    // Red starts where the rate is at or below half the cap: 51 against 102 / 2 = 51 or 103 / 2 =
    // 51.5 is red, against 101 / 2 = 50.5 it is not. A cap of 0 leaves memory alone to decide, and
    // exactly 3000 MB is still white.
    for (const Case& c : cases) {
        // Static, so the lambda can read it without a capture.
        static int64_t bytes;
        bytes = c.bytes;
        FPS::memoryInUse = [] { return bytes; };
        testing_support::save::setInt("fpsCap", c.cap);
        auto fps = platform::makeRef<FPS>();
        run(*fps, 150, 20);
        EXPECT_EQ(fps->get_textColor() & 0xFFFFFF, c.color) << c.cap << " " << c.bytes;
    }
    EXPECT_EQ(platform::makeRef<FPS>()->memoryMegas, 0);
}

TEST_F(FPSTest, ALongFrameEmptiesTheSecond) {
    auto fps = platform::makeRef<FPS>();
    run(*fps, 150, 20);
    ASSERT_EQ(fps->cacheCount, 51);
    fps->enterFrame(1500);
    EXPECT_EQ(fps->times.size(), 1u);
    EXPECT_EQ(fps->currentFPS, 26);  // (1 + 51) / 2 rounded half up
    EXPECT_EQ(fps->cacheCount, 1);
}

}  // namespace
