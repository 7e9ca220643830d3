#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/gl/GLRenderer.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/system/ui/VxSoundTray.h"

using namespace vexel;

namespace {

constexpr Int W = 1280;
constexpr Int H = 720;

Int grey(uint32_t argb) { return Int((argb >> 16) & 0xFF); }

}  // namespace

// The tray as drawn: the half-black box at double size over a white stage, lit bars opaque
// white, unlit ones half, and the white label below the bars.
TEST(VxSoundTrayGL, DrawsTheBoxBarsAndLabel) {
    platform::Application::Config config;
    config.window.width = W;
    config.window.height = H;
    config.window.resizable = false;
    auto app = std::make_unique<platform::Application>(config);
    VxG::initStatics();
    VxG::sound = makeRef<SoundFrontEnd>();
    VxG::sound->set_volume(0.5);
    {
        auto renderer = std::make_unique<platform::GLRenderer>();
        app->stage().color = 0xFFFFFFFF;
        auto tray = makeRef<VxSoundTray>();
        app->stage().addChild(tray);
        tray->show(true);
        renderer->render(app->stage(), W, H);
        const std::vector<uint32_t> px = app->window()->readPixels(0, 0, W, H);
        auto at = [&](Int x, Int y) { return px[size_t(y) * W + size_t(x)]; };

        const Int left = 560;                              // (1280 - 160) / 2
        EXPECT_NEAR(grey(at(left + 2, 2)), 128, 3);        // the box
        EXPECT_NEAR(grey(at(left - 2, 2)), 255, 1);        // the stage beside it
        EXPECT_NEAR(grey(at(left + 2, 62)), 255, 1);       // below the box
        EXPECT_NEAR(grey(at(left + 2 * 11, 29)), 255, 1);  // bar 0, lit
        EXPECT_NEAR(grey(at(left + 2 * 35, 20)), 255, 1);  // bar 4, lit
        EXPECT_NEAR(grey(at(left + 2 * 41, 20)), 191, 3);  // bar 5, unlit: half over the box
        EXPECT_NEAR(grey(at(left + 2 * 12, 4)), 128, 3);   // above bar 0
        Int bright = 0;
        for (Int y = 34; y < 60; ++y)
            for (Int x = left; x < left + 160; ++x) bright += grey(at(x, y)) > 200 ? 1 : 0;
        EXPECT_GT(bright, 40);  // the label's glyphs
        app->stage().removeChild(tray.get());
    }
    VxG::destroyStatics();
}
