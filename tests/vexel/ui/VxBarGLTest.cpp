/*
 * Renders a small scene with two bars through the GL renderer, reads the window's pixels back and
 * checks colours at chosen coordinates, once per render mode. The fixture starts the game, whose
 * first state creates the objects and hands them to the fixture, so a test can change them between
 * frames. Each drawn frame moves a manual clock by one sixtieth of a second, which keeps results
 * independent of real time. The second test uses a bar before drawing anything, so the state must
 * already be created when the game has been put on the stage.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/gl/GLRenderer.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/ui/VxBar.h"

using namespace vexel;

namespace {

constexpr Int W = 320;
constexpr Int H = 240;

::testing::AssertionResult near(uint32_t got, uint32_t want, int tolerance = 3) {
    for (int shift : {16, 8, 0}) {
        const int g = int((got >> shift) & 0xFF), w = int((want >> shift) & 0xFF);
        if (std::abs(g - w) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "got 0x" << (got & 0xFFFFFF) << " want 0x" << (want & 0xFFFFFF);
    }
    return ::testing::AssertionSuccess();
}

// A state whose health drives a bar, drawn by the GL renderer in either render mode.
class BarGLTest : public ::testing::TestWithParam<bool> {
protected:
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Ref<VxGame> game;
    Ref<VxObject> player;
    Ref<VxBar> health;
    Ref<VxBar> fixed;

    void SetUp() override {
        platform::Clock::useManual(0);
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        c.frameRate = 60;
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
        VxG::initStatics();
        // Set before the game is made; the first test then checks that the game's render mode
        // agrees with the parameter.
        if (GetParam()) app->stage().renderContextType = "software";
        struct Scene : VxState {
            BarGLTest* test = nullptr;
            void create() override {
                VxG::get_camera()->bgColor = VxColor(0xFF000000u);
                test->player = makeRef<VxObject>(0, 0);
                test->player->health = 1;
                add(test->player);
                // The range 0 to 2 over 100 pixels makes one unit of health 50 pixels wide, filled
                // from the right edge at x = 120.
                test->health = makeRef<VxBar>(20, 20, VxBarFillDirection::RIGHT_TO_LEFT, 100, 10,
                                              test->player, "health", 0, 2);
                add(test->health);
                test->fixed = makeRef<VxBar>(20, 60);
                test->fixed->set_value(37);
                add(test->fixed);
            }
        };
        game = makeRef<VxGame>(
            W, H,
            [this] {
                auto s = makeRef<Scene>();
                // Must be set before the state is handed over, because create() writes through
                // this pointer.
                s->test = this;
                return Ref<VxState>(s);
            },
            1.0, 60, 60, true);
        app->stage().addChild(game);
    }
    void TearDown() override {
        health = fixed = nullptr;
        player = nullptr;
        if (game) app->stage().removeChild(game.get());
        game = nullptr;
        VxG::destroyStatics();
        // The renderer goes before the application, the reverse of the order they were made in.
        gl.reset();
        app.reset();
        platform::Clock::useReal();
    }
    std::vector<uint32_t> frame() {
        platform::Clock::advance(1000.0 / 60);
        app->frame();
        gl->render(app->stage(), W, H);
        return app->window()->readPixels(0, 0, W, H);
    }
    // Rows are W pixels long with the top row first: (20, 65) is index 65 * 320 + 20 = 20820.
    // Nothing checks the range, so an x of W would read the next row.
    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) {
        return px[size_t(y) * W + size_t(x)];
    }
};

constexpr uint32_t EMPTY = 0x005100;
constexpr uint32_t FILL = 0x00F400;

}  // namespace

TEST_P(BarGLTest, TheFillShowsTheValueInBothRenderModes) {
    std::vector<uint32_t> px;
    for (int i = 0; i < 3; ++i) px = frame();
    ASSERT_EQ(VxG::renderBlit(), GetParam());
    // 37 of 100, left to right.
    EXPECT_TRUE(near(at(px, 20, 65), FILL));
    // The fill covers 37 pixels from x = 20, so 56 is its last column and 57 the first empty one.
    EXPECT_TRUE(near(at(px, 56, 65), FILL));
    EXPECT_TRUE(near(at(px, 57, 65), EMPTY));
    EXPECT_TRUE(near(at(px, 119, 65), EMPTY));
    EXPECT_TRUE(near(at(px, 120, 65), 0));
    // Health 1 of 2, right to left: the right half.
    EXPECT_TRUE(near(at(px, 69, 25), EMPTY));
    EXPECT_TRUE(near(at(px, 70, 25), FILL));
    EXPECT_TRUE(near(at(px, 119, 25), FILL));

    // The bar follows its parent's variable every frame.
    player->health = 0.5;
    px = frame();
    // 0.5 of 2 is a quarter, 25 pixels, so the fill now begins at 120 - 25 = 95.
    EXPECT_TRUE(near(at(px, 94, 25), EMPTY));
    EXPECT_TRUE(near(at(px, 95, 25), FILL));
    player->health = 0;
    px = frame();
    EXPECT_TRUE(near(at(px, 119, 25), EMPTY));
    player->health = 2;
    px = frame();
    EXPECT_TRUE(near(at(px, 20, 25), FILL));
}

// The two colour images share one graphic in tile rendering; smoothed and stretched over
// fractional pixels, the bar shows what a bar with a graphic per image shows, edge for edge.
TEST_P(BarGLTest, ASmoothedStretchedBarShowsWhatOneWithAGraphicPerImageShows) {
    fixed->setPosition(20.4, 60.7);
    fixed->scale->set(1.7, 2.6);
    fixed->antialiasing = true;
    fixed->createFilledBar(VxColor(0xFF2040C0u), VxColor(0xFFE0A010u), true, VxColor(0xFFFFFFFFu));
    frame();
    const std::vector<uint32_t> shared = frame();
    if (!GetParam()) {
        ASSERT_EQ(fixed->get_frontFrames()->parent.lock(), fixed->get_graphic());
    }
    fixed->createColoredEmptyBar(VxColor(0xFF2040C0u), true, VxColor(0xFFFFFFFFu));
    fixed->createColoredFilledBar(VxColor(0xFFE0A010u), true, VxColor(0xFFFFFFFFu));
    if (!GetParam()) {
        // Proves the two setups really differ; otherwise the comparison below would set a bar
        // against itself.
        ASSERT_NE(fixed->get_frontFrames()->parent.lock(), fixed->get_graphic());
    }
    const std::vector<uint32_t> apart = frame();
    int differing = 0;
    // Counts pixels whose colour differs at all, with no tolerance, leaving out the top byte.
    for (size_t i = 0; i < apart.size(); ++i) differing += (apart[i] & 0xFFFFFF) != (shared[i] & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
    // The stretched bar is drawn: its border, its back and its 37 % front.
    EXPECT_TRUE(near(at(apart, 30, 65), 0xE0A010));
    EXPECT_TRUE(near(at(apart, 120, 65), 0x2040C0));
}

INSTANTIATE_TEST_SUITE_P(RenderModes, BarGLTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Blit" : "Tile";
                         });
