/*
 * Drives the on-screen statistics panel in a headless application and reads back its texts and
 * positions. The fixture builds one panel per test and puts it on the stage; a test then sets
 * global inputs (song position, tempo, engine step, a fake memory reading), calls enterFrame and
 * inspects the sections through static pointers on Framerate. Because those inputs and the panel
 * offset are static, they outlive a test and have to be reset. Two further tests need no panel:
 * one checks the smoothing of the rate, the other the system summary built from fixed facts.
 */
#include "source/framerate/Framerate.h"

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/core/Error.h"
#include "source/data/Conductor.h"
#include "source/framerate/BuildInfo.h"
#include "source/framerate/ConductorInfo.h"
#include "source/framerate/FramerateCounter.h"
#include "source/framerate/MemoryCounter.h"
#include "source/framerate/MemoryUtil.h"
#include "source/framerate/SystemInfo.h"
#include "source/framerate/VexelInfo.h"
#include "vexel/VxG.h"

using namespace game;

namespace {

// Stands in for the real memory reading. It lives at namespace scope so that the hook installed in
// SetUp can read it without capturing anything.
platform::Float gMemory = 0;

class FramerateTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Application::Config config;
        config.headless = true;
        app = std::make_unique<platform::Application>(config);
        // The application comes first, then the engine statics, then the panel that uses both;
        // TearDown undoes them in the opposite order.
        vexel::VxG::initStatics();
        MemoryCounter::memoryInUse = [] { return gMemory; };
        // The offset is static and one test leaves it at 5 and 7, so each test starts by putting
        // it back to zero.
        Framerate::offset()->x = 0;
        Framerate::offset()->y = 0;
        panel = makeRef<Framerate>();
        app->stage().addChild(panel);
    }
    void TearDown() override {
        app->stage().removeChild(panel.get());
        // This reference goes while the application and the engine statics still exist, since the
        // panel must not outlive them.
        panel = nullptr;
        MemoryCounter::memoryInUse = nullptr;
        vexel::VxG::destroyStatics();
        app.reset();
    }

    std::unique_ptr<platform::Application> app;
    Ref<Framerate> panel;
};

TEST_F(FramerateTest, SectionsStackInOrderAndASecondPanelIsRefused) {
    ASSERT_EQ(Framerate::instance, panel.get());
    // One background band plus six sections; the band is child 0, so it is drawn behind the texts.
    ASSERT_EQ(panel->get_numChildren(), 7);
    EXPECT_EQ(panel->children()[0].get(), panel->bgSprite.get());
    platform::DisplayObject* order[] = {Framerate::fpsCounter,    Framerate::buildInfo,
                                        Framerate::memoryCounter, Framerate::conductorInfo,
                                        Framerate::vexelInfo,     Framerate::systemInfo};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(panel->children()[i + 1].get(), order[i]) << i;
    EXPECT_EQ(order[0]->get_y(), 4);
    // Only build, memory and conductor sections touch the one above them. The last two have an
    // extra gap, which is checked after a frame has filled in their texts.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(order[i]->get_x(), 0);
        EXPECT_DOUBLE_EQ(order[i]->get_y(), order[i - 1]->get_y() + order[i - 1]->get_height()) << i;
    }
    EXPECT_EQ(Framerate::conductorInfo->title->get_text(), "Conductor Info");
    EXPECT_EQ(Framerate::vexelInfo->title->get_text(), "Vexel Info");
    EXPECT_EQ(Framerate::systemInfo->title->get_text(), "System Info");
    EXPECT_EQ(Framerate::buildInfo->get_text(), "QVY PELLOX");

    try {
        Framerate second;
        FAIL() << "a second panel was made";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Cannot create another instance");
    }
    // The constructor that threw must leave the statics of the living panel as they were.
    EXPECT_EQ(Framerate::instance, panel.get());
    EXPECT_NE(Framerate::fpsCounter, nullptr);
}

TEST_F(FramerateTest, FrameTextsFromKnownValues) {
    Conductor::setPosition(1234.5);
    Conductor::bpm = 120;
    vexel::VxG::elapsed = 0.1;  // weight clamped to 1: the instant rate at once
    vexel::VxG::updateFramerate = 120;
    // 2048 / 1024 gives the expected "2.00 KB"; the later 1536 gives "1.50 KB" while the peak
    // stays at 2.00.
    gMemory = 2048;
    panel->set_alpha(0);
    panel->enterFrame(8);

    EXPECT_EQ(panel->get_alpha(), 1);
    EXPECT_EQ(Framerate::fpsCounter->fpsNum->get_text(), "10");
    EXPECT_EQ(Framerate::fpsCounter->fpsLabel->get_text(), "FPS");
    EXPECT_EQ(Framerate::fpsCounter->fpsPeakLabel->get_text(), " / 120");
    EXPECT_EQ(Framerate::memoryCounter->memoryText->get_text(), "2.00 KB");
    EXPECT_EQ(Framerate::memoryCounter->memoryPeakText->get_text(), " / 2.00 KB");
    EXPECT_EQ(Framerate::conductorInfo->text->get_text(), "Current Song Position: 1234.5\nCurrent BPM: 120");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The camera count and what follows it are left open.
    EXPECT_EQ(Framerate::vexelInfo->text->get_text().rfind("State: null\nObject Count: 0\nCamera Count: ", 0),
              0u)
        << Framerate::vexelInfo->text->get_text();

    // A zero step keeps the rate; the peak keeps the highest memory seen.
    vexel::VxG::elapsed = 0;
    gMemory = 1536;
    panel->enterFrame(8);
    EXPECT_EQ(Framerate::fpsCounter->fpsNum->get_text(), "10");
    EXPECT_EQ(Framerate::memoryCounter->memoryText->get_text(), "1.50 KB");
    EXPECT_EQ(Framerate::memoryCounter->memoryPeakText->get_text(), " / 2.00 KB");

    // Gaps of 10 above the engine and system sections.
    EXPECT_DOUBLE_EQ(Framerate::vexelInfo->get_y(),
                     Framerate::conductorInfo->get_y() + Framerate::conductorInfo->get_height() + 10);
    EXPECT_DOUBLE_EQ(Framerate::systemInfo->get_y(),
                     Framerate::vexelInfo->get_y() + Framerate::vexelInfo->get_height() + 10);
    EXPECT_EQ(panel->get_x(), 10);
    EXPECT_EQ(panel->get_y(), 2);
    // A band at -10 inside a panel at 10 begins at the left edge of the stage.
    EXPECT_EQ(panel->bgSprite->get_x(), -10);
    EXPECT_EQ(panel->bgSprite->get_alpha(), 0);

    // The offset is added to the panel's own place of (10, 2), which gives (15, 9).
    Framerate::offset()->x = 5;
    Framerate::offset()->y = 7;
    panel->enterFrame(8);
    EXPECT_EQ(panel->get_x(), 15);
    EXPECT_EQ(panel->get_y(), 9);
    EXPECT_EQ(panel->bgSprite->get_y(), 5);  // the offset's x, as the band always had it
}

TEST_F(FramerateTest, AHiddenSectionKeepsItsLastText) {
    Conductor::setPosition(1);
    panel->enterFrame(8);
    // An alpha this low already counts as hidden, so the second frame must not rebuild the text
    // and position 1 stays on show.
    Framerate::conductorInfo->set_alpha(0.05);
    Conductor::setPosition(2);
    panel->enterFrame(8);
    EXPECT_EQ(Framerate::conductorInfo->text->get_text().rfind("Current Song Position: 1\n", 0), 0u);
}

TEST(FramerateCounterSmoothing, Steps) {
    // A step of 1/120 s carries a weight of 0.125, so going from 0 towards 120 gives 15.
    EXPECT_DOUBLE_EQ(FramerateCounter::smooth(0, 1.0 / 120), 120 * 0.125);
    // A zero step has no rate of its own, so the old value comes back instead of a division by
    // zero.
    EXPECT_DOUBLE_EQ(FramerateCounter::smooth(50, 0), 50);
    EXPECT_DOUBLE_EQ(FramerateCounter::smooth(50, 0.1), 10);
    // A rate that already equals the instant one must not drift.
    EXPECT_DOUBLE_EQ(FramerateCounter::smooth(119.9, 1.0 / 119.9), 119.9);
}

TEST(SystemInfoSummary, TextsFromFixedFacts) {
    platform::SystemInfo facts;
    facts.cpuName = "  Test CPU 3000 \r ";
    facts.osLabel = "Debian GNU/Linux 12 (bookworm)";
    facts.osVersion = "12";
    facts.glRenderer = "llvmpipe (LLVM 15.0.6, 256 bits) / extra";
    facts.videoMemoryKb = 8388608;
    // The field is static, so it is cleared before each init to keep an earlier text from passing
    // as the new result.
    SystemInfo::vRAM.clear();
    SystemInfo::init(facts);
    EXPECT_EQ(SystemInfo::cpuName, "Test CPU 3000");
    EXPECT_EQ(SystemInfo::gpuName, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(SystemInfo::vRAM, "7.81GB");

    for (int64_t k : {int64_t(0), int64_t(1000), int64_t(-1)}) {
        SystemInfo::vRAM.clear();
        facts.videoMemoryKb = k;
        SystemInfo::init(facts);
        EXPECT_EQ(SystemInfo::vRAM, "") << k;
    }

    struct Case {
        platform::Int code;
        const char* name;
    } cases[] = {{26, "DDR4"}, {24, "DDR3"}, {-1, "Unknown"}, {0, "Unknown"}};
    for (const Case& c : cases) EXPECT_EQ(MemoryUtil::memTypeName(c.code), c.name) << c.code;
    // Codes 23 and 34 give no value at all, which is distinct from the "Unknown" text for -1 and
    // 0.
    EXPECT_FALSE(MemoryUtil::memTypeName(23).has_value());
    EXPECT_FALSE(MemoryUtil::memTypeName(34).has_value());

    SystemInfo::memType = std::nullopt;
    SystemInfo::formatSysInfo();
    const platform::String& t = SystemInfo::formattedSysText;
    // VRAM is blank here because the last pass of the loop above left it empty. The match stops at
    // the memory label, as the amount depends on the machine.
    EXPECT_NE(
        t.find(
            "\nCPU: Test CPU 3000 x86 64-Bit\nGPU: llvmpipe (LLVM 15.0.6, 256 bits) | VRAM: \nTotal MEM: "),
        platform::String::npos)
        << t;
    // A memory type without a value is printed as the word null at the very end.
    EXPECT_EQ(t.substr(t.size() - 5), " null");
    EXPECT_EQ(SystemInfo::maskedLogin("player"), "p*****");
    EXPECT_EQ(SystemInfo::maskedLogin(""), "null");
}

}  // namespace
