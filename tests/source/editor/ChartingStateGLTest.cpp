#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/Dynamic.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/editor/ChartingState.h"
#include "source/editor/EditorAssets.h"
#include "support/ScreenGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using namespace game;
using editor_assets::chart;
using editor_assets::section;
using platform::Dynamic;
using vexel::VxG;

namespace {

constexpr uint32_t LIGHT = 0xFFE7E6E6u, DARK = 0xFFD9D5D5u, BLACK = 0xFF000000u, WHITE = 0xFFFFFFFFu;

// The grid's first colour under the preview's black at 0.4.
vexel::test::ScreenGLTest::Rgb dimmed(uint32_t c) {
    auto ch = [&](int shift) { return int(std::lround(((c >> shift) & 0xFF) * 0.6)); };
    return {ch(16), ch(8), ch(0)};
}

// The editor drawn by the GL renderer. 100 BPM: 150 ms steps; the chart's first section holds
// one note at 300 ms in lane 5 with a 450 ms sustain.
class ChartingStateGLTest : public vexel::test::ScreenGLTest {
protected:
    std::unique_ptr<note_sheets::Libraries> libraries;
    ChartingState* editor = nullptr;

    void SetUp() override {
        ScreenGLTest::SetUp();
        libraries = std::make_unique<note_sheets::Libraries>();
        editor_assets::add(*libraries->defaults);
        editor_assets::resetStatics();
        openWindow();
    }
    void TearDown() override {
        dropGame();
        closeWindow();
        editor_assets::resetStatics();
        libraries.reset();
        ScreenGLTest::TearDown();
    }

    void open(Int firstSectionSteps) {
        PlayHandOver::game.song = chart(
            "grid", 100,
            {section(firstSectionSteps, true, Dynamic::array({Dynamic::array({300, 5, 450})})), section(16)});
        start([] { return platform::makeRef<vexel::VxState>(); });
        frames(1);
        VxG::sound->playMusic(editor_assets::MUSIC);
        VxG::switchState(platform::makeRef<ChartingState>());
        frames(2);
        editor = dynamic_cast<ChartingState*>(VxG::get_state());
        ASSERT_NE(editor, nullptr);
        // The probes read the grid from its corner: the camera stops following the strum line.
        VxG::get_camera()->target = nullptr;
        scrollTo(0);
    }
    // The view's top at world row y.
    void scrollTo(Float y) {
        VxG::get_camera()->scroll->set(0, y);
        frames(1);
    }
};

TEST_F(ChartingStateGLTest, TheGridAtTheDefaultZoom) {
    open(16);
    // Half the section: the strum line at y 320 (the frame puts the clock on the music).
    VxG::sound->music->set_time(1200);
    frames(1);

    // Squares of 40 px from the origin (the strum arrows cover rows 50..90, the cell marker
    // the first cell).
    EXPECT_TRUE(near(at(60, 20), DARK));
    EXPECT_TRUE(near(at(100, 20), LIGHT));
    EXPECT_TRUE(near(at(20, 140), DARK));
    EXPECT_TRUE(near(at(60, 140), LIGHT));
    EXPECT_TRUE(near(at(319, 300), LIGHT)) << "the grid ends at 320";
    EXPECT_FALSE(near(at(321, 300), LIGHT, 8));
    // The lane divider, two pixels at x 160, over both grids.
    for (int y : {300, 660}) {
        EXPECT_TRUE(near(at(160, y), BLACK)) << y;
        EXPECT_TRUE(near(at(161, y), BLACK)) << y;
    }
    EXPECT_TRUE(near(at(159, 300), LIGHT));
    EXPECT_TRUE(near(at(162, 300), DARK));
    // The strum line: four white rows from 320.
    EXPECT_TRUE(near(at(100, 320), WHITE));
    EXPECT_TRUE(near(at(100, 323), WHITE));
    EXPECT_TRUE(near(at(100, 325), LIGHT));
    // The preview below 640, dimmed.
    EXPECT_TRUE(near(at(20, 660), dimmed(LIGHT)));
    EXPECT_TRUE(near(at(60, 660), dimmed(DARK)));
    EXPECT_TRUE(near(at(20, 639), DARK));
    // The note at (200, 80), 40 px, and its bar from (216, 100), 8 by 140.
    EXPECT_TRUE(near(at(220, 200), WHITE));
    EXPECT_TRUE(near(at(216, 239), WHITE));
    EXPECT_TRUE(near(at(215, 200), LIGHT));
    EXPECT_TRUE(near(at(224, 200), LIGHT));
    EXPECT_TRUE(near(at(220, 240), DARK));
    for (int x : {204, 236})
        EXPECT_FALSE(near(at(x, 112), LIGHT, 8) || near(at(x, 112), DARK, 8)) << "note pixel at " << x;
}

TEST_F(ChartingStateGLTest, ATallGridAtTheLargestZoomIsDrawnToItsLastRow) {
    open(32);
    editor->curZoom = 10;
    editor->updateZoom();
    ASSERT_DOUBLE_EQ(editor->gridBG->get_height(), 40 * 32 * 24);

    // Cells stay 40 px squares: its last rows (767, from 30680) and the preview below 30720.
    scrollTo(30720 - 360);
    EXPECT_TRUE(near(at(20, 340), DARK));
    EXPECT_TRUE(near(at(60, 340), LIGHT));
    EXPECT_TRUE(near(at(20, 359), DARK));
    EXPECT_TRUE(near(at(20, 380), dimmed(LIGHT)));
    EXPECT_TRUE(near(at(160, 340), BLACK));
    EXPECT_TRUE(near(at(160, 380), BLACK));

    // Across the seam of two texture strips at pixel row 16384 (cell row 409, 16360..16400).
    scrollTo(16384 - 360);
    for (int y : {358, 359, 360, 361}) {
        EXPECT_TRUE(near(at(20, y), DARK)) << y;
        EXPECT_TRUE(near(at(60, y), LIGHT)) << y;
    }

    // The note at y 3840 and its bar, 3820 px from 3860.
    scrollTo(3700);
    EXPECT_TRUE(near(at(220, 500), WHITE));
    EXPECT_TRUE(near(at(230, 500), LIGHT));
    EXPECT_FALSE(near(at(204, 172), LIGHT, 8) || near(at(204, 172), DARK, 8));
    scrollTo(7680 - 100);
    EXPECT_TRUE(near(at(220, 99), WHITE));
    EXPECT_FALSE(near(at(220, 101), WHITE, 8));
}

}  // namespace
