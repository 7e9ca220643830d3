#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/gl/GLRenderer.h"
#include "platform/storage/SharedObject.h"
#include "source/shell/ApplicationMain.h"
#include "source/shell/BootState.h"
#include "source/shell/GameFolder.h"
#include "source/shell/LibraryLoader.h"
#include "source/shell/Main.h"
#include "source/shell/ManifestResources.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

using namespace game;

namespace {

constexpr platform::Int W = 1280;
constexpr platform::Int H = 720;

// The start-up road in a real window: the libraries load behind the engine's preloader,
// then the root with the first state, the watermark and the frame-rate display.
class StartupGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SharedObject::setSaveRoot(saves.str());
        folder.add("assets/languages/en-us.json", "{}").add("assets/shared/images/x.png");
        // The manifests are written; loading them is the road's work.
        ASSERT_TRUE(folder.load());
        platform::Assets::reset();
        platform::Dynamic config = {{"rootPath", folder.dir.str()}};
        ManifestResources::init(&config);
        platform::Clock::useManual(0);
        vexel::VxG::initStatics();
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
    }
    void TearDown() override {
        loader.reset();
        while (app->stage().get_numChildren() > 0) app->stage().removeChildAt(0);
        Main::fpsCounter = nullptr;
        Main::watermark = nullptr;
        vexel::VxG::destroyStatics();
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
    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) {
        return px[size_t(y) * W + size_t(x)] & 0xFFFFFF;
    }
    // The brightest pixel of a box, by its largest channel.
    static uint32_t brightest(const std::vector<uint32_t>& px, int x0, int y0, int x1, int y1) {
        uint32_t best = 0;
        int bestValue = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint32_t c = at(px, x, y);
                int v = std::max({int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)});
                if (v > bestValue) bestValue = v, best = c;
            }
        return best;
    }

    TempDir saves;
    GameFolder folder;
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    std::unique_ptr<LibraryLoader> loader;
};

TEST_F(StartupGLTest, ThePreloaderShowsThenTheFirstStateWithTheWatermark) {
    std::vector<double> shown;
    loader = std::make_unique<LibraryLoader>(*app, nullptr, [this] { ApplicationMain::start(app->stage()); });
    std::vector<uint32_t> px = frame();
    // The preloader's dark blue (under its scan lines) covers the window while the libraries load.
    size_t blue = 0;
    for (uint32_t c : px) blue += ((c >> 16) & 0xFF) < 16 && (c & 0xFF) >= 0x40 && (c & 0xFF) <= 0x60;
    EXPECT_GT(blue, px.size() / 3) << std::hex << at(px, 0, 0) << " " << at(px, 640, 360) << " "
                                   << at(px, 100, 600);
    ASSERT_TRUE(loader->display());
    EXPECT_GT(loader->display()->_percent, 0);
    EXPECT_LT(loader->display()->_percent, 1);
    EXPECT_FALSE(Main::current());

    for (int i = 0; i < 10 && !Main::current(); ++i) px = frame();
    ASSERT_TRUE(Main::current());
    EXPECT_TRUE(loader->done());
    for (int i = 0; i < 3; ++i) px = frame();
    ASSERT_NE(dynamic_cast<BootState*>(vexel::VxG::get_state()), nullptr);
    EXPECT_TRUE(platform::Assets::hasLibrary("shared"));

    // The watermark: white text at a quarter of its opacity over the black state.
    const uint32_t mark = brightest(px, 10, 3, 100, 35);
    EXPECT_GT(mark & 0xFF, 40u);
    EXPECT_LT(mark & 0xFF, 90u);
    EXPECT_EQ(at(px, 640, 360), 0u);

    // The frame-rate display: hidden at first, red at half the cap or below, else white.
    (*vexel::VxG::save->data)["fpsCap"] = 250;
    Main::current()->toggleFPS(true);
    for (int i = 0; i < 70; ++i) px = frame();
    uint32_t text = brightest(px, 10, 3, 120, 45);
    EXPECT_GT(text >> 16, 200u) << std::hex << text;
    EXPECT_LT((text >> 8) & 0xFF, 100u) << std::hex << text;
    EXPECT_EQ(Main::fpsCounter->get_text().rfind("FPS: ", 0), 0u);
    (*vexel::VxG::save->data)["fpsCap"] = 100;
    for (int i = 0; i < 70; ++i) px = frame();
    text = brightest(px, 10, 3, 120, 45);
    EXPECT_GT((text >> 8) & 0xFF, 200u) << std::hex << text;
}

}  // namespace
