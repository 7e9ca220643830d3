/*
 * Runs the screen shaders on a GL renderer and judges them by the pixels read back from the
 * window. The fixture shows a two-coloured picture through one camera, and a wrapped render hook
 * copies the window after each draw. A test calls start(), attaches a filter, steps the manual
 * clock with frame() and samples the copy with at(). Colours for the two halves must be chosen
 * before start(), since the scene takes them over there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ShaderFilter.h"
#include "platform/gl/GLRenderer.h"
#include "platform/storage/SharedObject.h"
#include "source/play/BlurVignetteShader.h"
#include "source/play/ChromaticAberration.h"
#include "source/play/ColorBlindShaders.h"
#include "source/play/Desaturation.h"
#include "support/SaveFields.h"
#include "support/TempDir.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraFilters.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/util/VxSave.h"

using namespace game;
using platform::Ref;

namespace {

constexpr int W = 160, H = 120;

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(uint32_t got, Rgb want, int tolerance = 3) {
    // Unpacks 0xAARRGGBB and leaves alpha out of the comparison. The channels become signed so
    // that a difference below zero does not wrap around.
    const int r = int((got >> 16) & 0xFF), g = int((got >> 8) & 0xFF), b = int(got & 0xFF);
    if (std::abs(r - want.r) <= tolerance && std::abs(g - want.g) <= tolerance &&
        std::abs(b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << r << ", " << g << ", " << b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

// A window whose one camera shows a picture: the left half one colour, the right half
// another; tests give the camera or the game their filters and read the frame back.
class ScreenShaderGLTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Ref<vexel::VxGame> game;
    TempDir saves;
    // Refilled by the render hook on each draw, so it holds the latest frame only.
    std::vector<uint32_t> shown;
    uint32_t left = 0xFF2080C0u, right = 0xFFC06020u;

    void start() {
        platform::Clock::useManual(0);
        // Set before the application and game exist, so that saves go to the temporary folder from
        // the start.
        platform::SharedObject::setSaveRoot(saves.str());
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        c.frameRate = 60;
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
        gl->install(*app);
        vexel::VxG::initStatics();
        struct Scene : vexel::VxState {
            uint32_t l, r;
            void create() override {
                vexel::VxG::get_camera()->bgColor = vexel::VxColor(0xFF000000u);
                auto b = platform::makeRef<platform::BitmapData>(W, H, true, r);
                // The whole bitmap takes the right colour first, then columns 0 to 79 are painted
                // over with the left one.
                b->fillRect(platform::Rectangle(0, 0, W / 2, H), l);
                add(platform::makeRef<vexel::VxSprite>(0, 0, vexel::VxGraphicAsset(b)));
            }
        };
        game = platform::makeRef<vexel::VxGame>(
            W, H,
            [this] {
                // The colours are set before the scene is handed to the game, because create()
                // reads them when it draws the picture.
                auto s = platform::makeRef<Scene>();
                s->l = left;
                s->r = right;
                return Ref<vexel::VxState>(s);
            },
            1.0, 60, 60, true);
        app->stage().addChild(game);
        // The renderer's hook is kept and called first; replacing it outright would leave nothing
        // drawn to read back.
        auto draw = app->renderHook;
        app->renderHook = [this, draw](platform::Application& a) {
            draw(a);
            shown = a.window()->readPixels(0, 0, W, H);
        };
        frame();
    }
    void frame(int n = 2) {
        for (int i = 0; i < n; ++i) {
            // Time moves only here, by about 16.67 ms a step, which matches the frame rate of 60.
            platform::Clock::advance(1000.0 / 60);
            app->frame();
        }
    }
    // Pixels are stored row by row, so (20, 60) is entry 60 * 160 + 20 = 9620.
    uint32_t at(int x, int y) const { return shown[size_t(y) * W + size_t(x)]; }
    void TearDown() override {
        // Teardown runs from the inside out: the game leaves the stage while the application still
        // exists, and the renderer goes before the application. The check covers a start() that
        // failed before the game was made.
        if (game) app->stage().removeChild(game.get());
        game = nullptr;
        vexel::VxG::destroyStatics();
        gl.reset();
        app.reset();
        platform::Clock::useReal();
    }
    void cameraShader(const Ref<platform::Shader>& s) {
        // A fresh list with a single filter replaces the former one, so a second shader in the
        // same test is not stacked on the first.
        vexel::VxG::get_camera()->setFilters(
            platform::makeRef<vexel::VxCameraFilters>(std::initializer_list<Ref<platform::BitmapFilter>>{
                platform::makeRef<platform::ShaderFilter>(s)}));
    }
};

Rgb of(uint32_t c) { return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)}; }

// Computes on the CPU what a colour matrix should give. Each row has five entries: three channel
// weights, an alpha weight that is skipped here, and an offset in units of 0 to 255. An identity
// row with offset 1 turns the left red of 32 into 33.
Rgb mix(uint32_t c, std::array<platform::Float, 20> m) {
    const platform::Float r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    auto ch = [&](int row) {
        return int(std::lround(std::clamp(
            m[row * 5] * r + m[row * 5 + 1] * g + m[row * 5 + 2] * b + m[row * 5 + 4], 0.0, 255.0)));
    };
    return {ch(0), ch(1), ch(2)};
}

}  // namespace

TEST_F(ScreenShaderGLTest, EachColourBlindnessMatrixMixesTheChannels) {
    start();
    // 42 has to stay last, because the static matrix checked after the loop holds the values of
    // the latest update.
    for (int value : {0, 3, 7, 8, 42}) {
        vexel::VxG::save->bind("colorblind-test");
        testing_support::save::setInt("colorblind", value);
        ColorBlindShaders::UpdateColors();
        ColorBlindShaders::UpdateColors();  // never stacks
        frame();
        // The expected colours come from the shaders' own table, so this checks how a matrix is
        // applied and not whether its numbers are right.
        const auto m = ColorBlindShaders::matrixFor(value);
        EXPECT_TRUE(near(at(20, 60), mix(left, m))) << value;
        EXPECT_TRUE(near(at(140, 60), mix(right, m))) << value;
    }
    // Any other value takes the identity row with its lift of 1 out of 255.
    EXPECT_EQ(ColorBlindShaders::matrix[0], 1);
    EXPECT_EQ(ColorBlindShaders::matrix[4], 1);
}

TEST_F(ScreenShaderGLTest, DesaturationAndChromaticOffsets) {
    start();
    auto grey = platform::makeRef<Desaturation>();
    cameraShader(grey);
    frame();
    const uint32_t g = at(20, 60);
    EXPECT_NEAR(int((g >> 16) & 0xFF), int((g >> 8) & 0xFF), 2);
    EXPECT_NEAR(int((g >> 8) & 0xFF), int(g & 0xFF), 2);
    // An amount of 1 gives the original colours back, so the value acts as the share of colour
    // kept.
    grey->set_desaturationAmount(1);
    frame();
    EXPECT_TRUE(near(at(20, 60), of(left)));

    auto chroma = platform::makeRef<ChromaticAberration>();
    chroma->setOffsets(0, 0, 0);
    cameraShader(chroma);
    frame();
    EXPECT_TRUE(near(at(20, 60), of(left)));
    // Red taken a tenth of the width to the left: just right of the middle it still reads the left half.
    chroma->setOffsets(0.1, 0, 0);
    frame();
    // Column 84 less a tenth of 160 is column 68, in the left half, so red reads 32 instead of
    // 192. Green has no offset and keeps the right half's 96.
    const uint32_t fringe = at(W / 2 + 4, 60);
    EXPECT_NEAR(int((fringe >> 16) & 0xFF), of(left).r, 3);
    EXPECT_NEAR(int((fringe >> 8) & 0xFF), of(right).g, 3);
}

TEST_F(ScreenShaderGLTest, TheVignetteDarkensEdgesAndNeverGoesNotANumber) {
    // One flat grey on both halves, so any difference between centre and corner comes from the
    // vignette.
    left = right = 0xFF808080u;
    start();
    auto v = platform::makeRef<BlurVignetteShader>();
    cameraShader(v);
    frame();
    EXPECT_TRUE(near(at(80, 60), {128, 128, 128}));  // darkness 0: unchanged
    v->strenghValue = 0.8;
    frame();
    EXPECT_TRUE(near(at(156, 116), {128, 128, 128}));  // not yet: update() was not called
    v->update();
    frame();
    // Four pixels from the corner, the grey of 128 must have dropped below 100, while the centre
    // keeps its value.
    EXPECT_LT(int(at(156, 116) & 0xFF), 100);
    EXPECT_TRUE(near(at(80, 60), {128, 128, 128}, 3));
    v->set_whiteVignette(true);
    v->strenghValue = 3;
    v->update();
    frame();
    EXPECT_EQ(at(156, 116) & 0xFF, 0xFFu);  // brightened to white, not NaN
}
