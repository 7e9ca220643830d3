#include <gtest/gtest.h>

#include <memory>

#include "platform/media/Sound.h"
#include "source/data/PlayHandOver.h"
#include "source/editor/ChartingState.h"
#include "source/editor/EditorAssets.h"
#include "support/SaveFields.h"
#include "support/ScreenGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using namespace game;
using vexel::VxG;

namespace {

constexpr uint32_t BLUE = 0xFF0000FFu;

class ChartWaveformGLTest : public vexel::test::ScreenGLTest {
protected:
    std::unique_ptr<note_sheets::Libraries> libraries;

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
};

}  // namespace

// A click track of 1000 frames a second under a 100 BPM chart (a 16-step section of 2400 ms
// over 640 rows, three frames a row): full-scale positive clicks, so each click's row has a
// bar from the centre (x 160) 142 px to the right; the rows between show the grid.
TEST_F(ChartWaveformGLTest, TheClickRowsShowTheirBars) {
    PlayHandOver::game.song = editor_assets::emptyChart("grid", 100, 2);
    start([] { return platform::makeRef<vexel::VxState>(); });
    frames(1);
    testing_support::save::setBool("chart_waveformInst", true);
    VxG::switchState(platform::makeRef<ChartingState>());
    frames(2);
    auto* editor = dynamic_cast<ChartingState*>(VxG::get_state());
    ASSERT_NE(editor, nullptr);
    std::vector<int16_t> clicks(3000, 0);
    // Three frames a row: frame 3 r ends row r.
    for (int row : {80, 240, 400, 560}) clicks[3 * size_t(row)] = 32767;
    VxG::sound->playMusic(platform::Sound::fromSamples(clicks, 1, 1000));
    VxG::sound->music->pause();
    VxG::sound->music->set_time(0);
    editor->updateWaveform();
    // The view from the grid's top-left corner.
    VxG::get_camera()->target = nullptr;
    VxG::get_camera()->scroll->set(0, 0);
    frames(1);

    for (int row : {80, 240, 400, 560}) {
        EXPECT_TRUE(near(at(165, row), BLUE)) << "bar at row " << row;
        EXPECT_TRUE(near(at(300, row), BLUE)) << "bar end at row " << row;
        EXPECT_FALSE(near(at(303, row), BLUE)) << "past the bar at row " << row;
        EXPECT_FALSE(near(at(150, row), BLUE)) << "left of the centre at row " << row;
    }
    // Between the clicks: the grid.
    const vexel::test::ScreenGLTest::Rgb light{0xE7, 0xE6, 0xE6}, dark{0xD9, 0xD5, 0xD5};
    EXPECT_TRUE(near(at(165, 130), light) || near(at(165, 130), dark));
}
