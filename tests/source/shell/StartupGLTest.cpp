#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Dynamic.h"
#include "platform/gl/GLRenderer.h"
#include "platform/storage/SharedObject.h"
#include "source/menus/TitleState.h"
#include "source/shell/ApplicationMain.h"
#include "source/shell/GameFolder.h"
#include "source/shell/LibraryLoader.h"
#include "source/shell/Main.h"
#include "source/shell/ManifestResources.h"
#include "support/SaveFields.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"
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
        return render();
    }
    // The stage as it stands, drawn again without a frame passing.
    std::vector<uint32_t> render() {
        gl->render(app->stage(), W, H);
        return app->window()->readPixels(0, 0, W, H);
    }
    // The pixels of a box that differ between two pictures, as they are in the first.
    static std::vector<uint32_t> changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                         int x0, int y0, int x1, int y1) {
        std::vector<uint32_t> out;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(a, x, y) != at(b, x, y)) out.push_back(at(a, x, y));
        return out;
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
    EXPECT_GT(loader->display()->get_percent(), 0);
    EXPECT_LT(loader->display()->get_percent(), 1);
    EXPECT_FALSE(Main::current());

    for (int i = 0; i < 10 && !Main::current(); ++i) px = frame();
    ASSERT_TRUE(Main::current());
    EXPECT_TRUE(loader->done());
    for (int i = 0; i < 3; ++i) px = frame();
    ASSERT_NE(dynamic_cast<TitleState*>(vexel::VxG::get_state()), nullptr);
    EXPECT_TRUE(platform::Assets::hasLibrary("shared"));

    // The watermark: its text lies over the first state's picture, in the top left corner only.
    const std::vector<uint32_t> with = render();
    Main::watermark->visible = false;
    const std::vector<uint32_t> without = render();
    Main::watermark->visible = true;
    EXPECT_GT(changed(with, without, 0, 0, 140, 40).size(), 50u);
    EXPECT_TRUE(changed(with, without, 140, 40, W, H).empty());

    // The frame-rate display: hidden at first, red at half the cap or below, else white.
    EXPECT_TRUE(changed(render(), without, 0, 0, W, H).size() == changed(with, without, 0, 0, W, H).size());
    testing_support::save::setInt("fpsCap", 250);
    Main::current()->toggleFPS(true);
    for (int i = 0; i < 70; ++i) frame();
    auto shownAndHidden = [&] {
        Main::watermark->visible = false;
        const std::vector<uint32_t> shown = render();
        Main::current()->toggleFPS(false);
        const std::vector<uint32_t> hidden = render();
        Main::current()->toggleFPS(true);
        Main::watermark->visible = true;
        return changed(shown, hidden, 0, 0, 200, 60);
    };
    std::vector<uint32_t> text = shownAndHidden();
    ASSERT_GT(text.size(), 30u);
    size_t red = 0;
    for (uint32_t c : text) red += (c >> 16) > 200 && ((c >> 8) & 0xFF) < 80;
    EXPECT_GT(red, 10u);
    EXPECT_EQ(Main::fpsCounter->get_text().rfind("FPS: ", 0), 0u);
    testing_support::save::setInt("fpsCap", 100);
    for (int i = 0; i < 70; ++i) frame();
    text = shownAndHidden();
    size_t white = 0;
    for (uint32_t c : text) white += (c >> 16) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200;
    EXPECT_GT(white, 10u);
}

// The start waits behind the preloader, frame by frame, while what the first state loads is
// still decoding; it starts in the first frame that finds it ready.
TEST_F(StartupGLTest, TheStartWaitsForTheFirstStatesDecodesFrameByFrame) {
    bool ready = false;
    int asked = 0;
    int started = 0;
    loader = std::make_unique<LibraryLoader>(
        *app, nullptr,
        [&] {
            ++started;
            ApplicationMain::start(app->stage());
        },
        [&] {
            ++asked;
            return ready;
        });
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_GT(asked, 10) << "asked every frame once the preloader is gone";
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(loader->done());
    EXPECT_FALSE(Main::current());
    ready = true;
    frame();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(loader->done());
    ASSERT_TRUE(Main::current());
    const int askedBefore = asked;
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(asked, askedBefore);
    EXPECT_EQ(started, 1);
    EXPECT_NE(dynamic_cast<TitleState*>(vexel::VxG::get_state()), nullptr);
}

// The whole entry in a window: the libraries load behind the preloader, the title screen
// draws its first frame, and the application ends cleanly with status 0 (the start-up
// report's switch quits after that frame).
TEST(ApplicationMainGLTest, CreateRunsToTheFirstFrameAndEndsCleanly) {
    TempDir saves;
    platform::SharedObject::setSaveRoot(saves.str());
    GameFolder folder;
    folder.add("assets/languages/en-us.json", "{}").add("assets/shared/images/x.png");
    ASSERT_TRUE(folder.load());
    platform::Assets::reset();
    setenv("PELLOX_STARTUP_REPORT", "1", 1);
    vexel::VxG::initStatics();
    testing::internal::CaptureStdout();
    platform::Dynamic config = {{"rootPath", folder.dir.str()}};
    const int status = ApplicationMain::create(&config);
    const std::string out = testing::internal::GetCapturedStdout();
    unsetenv("PELLOX_STARTUP_REPORT");
    EXPECT_EQ(status, 0);
    for (const char* phase : {"exec", "context", "manifests", "fonts", "firstFrame"})
        EXPECT_NE(out.find(std::string("startup ") + phase + " "), std::string::npos) << phase << "\n" << out;
    EXPECT_EQ(Main::current(), nullptr);
    EXPECT_FALSE(Main::fpsCounter);
    EXPECT_TRUE(std::filesystem::exists(saves.path() / "tessmorrow" / "zorble.json"));
    vexel::VxG::destroyStatics();
}

}  // namespace
