/*
 * Draws the debug page, the statistics panel and the window icon against a real SDL window and
 * checks the outcome. The fixture builds the application, the GL renderer and the game in that
 * order, and wraps the render hook so that each frame's pixels land in shown. A test calls start,
 * adds what it needs, runs some frames and then probes colours. The clock is manual, so time moves
 * when frames is called. The icon test makes its own hidden window and looks at return values and
 * trace lines.
 */
#include <SDL2/SDL_events.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/SystemInfo.h"
#include "platform/app/Window.h"
#include "platform/core/Clock.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/GLRenderer.h"
#include "source/framerate/DebugText.h"
#include "source/framerate/Framerate.h"
#include "source/framerate/MemoryCounter.h"
#include "source/framerate/VexelInfo.h"
#include "source/shell/VeryAdvancedApi.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"

using namespace game;

namespace {

// The window, the game and the pixel read-back share this size, and at() uses W as the length of a
// row.
constexpr int W = 1280, H = 720;

std::string lineOf(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return line;
    return "(no line " + prefix + ")";
}

// The diagnostics in a real window over a blue game, drawn by the GL renderer and read back.
class DiagnosticsGLTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Ref<vexel::VxGame> game;
    // The last frame's pixels, row by row from the top left, W * H of them. Empty until a frame
    // has been drawn.
    std::vector<uint32_t> shown;

    void SetUp() override {
        platform::Clock::useManual(0);
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        c.frameRate = 60;
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
        // The renderer has to be installed before start wraps the render hook, since the wrapper
        // calls the hook it finds there.
        gl->install(*app);
        vexel::VxG::initStatics();
        // Facts read with the window and its context in place.
        platform::SystemInfo::refresh();
    }
    void start(std::function<void(vexel::VxState&)> build) {
        struct Scene : vexel::VxState {
            std::function<void(vexel::VxState&)> build;
            void create() override {
                // An opaque, uncommon colour that isBackground can recognise exactly.
                set_bgColor(vexel::VxColor(0xFF204080u));
                build(*this);
            }
        };
        game = platform::makeRef<vexel::VxGame>(
            W, H,
            [build] {
                auto s = platform::makeRef<Scene>();
                s->build = build;
                return Ref<vexel::VxState>(s);
            },
            1.0, 60, 60, true);
        app->stage().addChild(game);
        // The existing hook is copied and called first, so the pixels are read right after the
        // frame has been drawn.
        auto draw = app->renderHook;
        app->renderHook = [this, draw](platform::Application& a) {
            draw(a);
            shown = a.window()->readPixels(0, 0, W, H);
        };
    }
    // Takes things down in reverse: the game leaves the stage first, then the statics go, then the
    // renderer while the application and its window still exist. The real clock comes back last.
    void TearDown() override {
        if (game) app->stage().removeChild(game.get());
        game = nullptr;
        vexel::VxG::destroyStatics();
        gl.reset();
        app.reset();
        platform::Clock::useReal();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // One sixtieth of a second, about 16.67 ms, matches the 60 frames a second set for the
            // application and the game.
            platform::Clock::advance(1000.0 / 60);
            app->frame();
        }
    }
    // Needs a drawn frame and coordinates inside the window, as neither is checked.
    uint32_t at(int x, int y) const { return shown[size_t(y) * W + size_t(x)]; }
    // Pixels of the rectangle that are near white, and near the background.
    int whites(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = at(x, y);
                // Near white means red, green and blue each above 224, so softened glyph edges and
                // the grey outline are not counted. The right and lower bounds lie outside the
                // rectangle.
                if (((p >> 16) & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0xE0 && (p & 0xFF) > 0xE0) ++n;
            }
        return n;
    }
};

// The mask drops alpha, so the comparison rests on the colour alone.
bool isBackground(uint32_t p) { return (p & 0xFFFFFF) == 0x204080u; }

TEST_F(DiagnosticsGLTest, TheDebugPageShowsThisMachineInBothColumns) {
    Ref<DebugText> page;
    start([&](vexel::VxState& s) {
        page = platform::makeRef<DebugText>();
        s.add(page);
    });
    frames(3);
    ASSERT_TRUE(page);
    ASSERT_EQ(shown.size(), size_t(W * H));

    // Needs the GL context that the fixture made; without a current one glGetString returns null.
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0);
    const std::string right = page->daRightText->text;
    // The page shows the renderer's name up to the first slash. A name without one is expected
    // whole, because find then gives npos.
    EXPECT_EQ(lineOf(right, "GPU - "), "GPU - " + renderer.substr(0, renderer.find('/')));
    EXPECT_EQ(lineOf(right, "Display: "),
              "Display: " + std::to_string(mode.w) + "x" + std::to_string(mode.h));
    EXPECT_EQ(lineOf(right, "Refresh Rate: "), "Refresh Rate: " + std::to_string(mode.refresh_rate) + "Hz");
    EXPECT_NE(lineOf(right, "CPU - ").find(" x86 64-Bit"), std::string::npos);

    // White outlined text hugs both edges of the first lines (the mouse pointer sits in the
    // top left corner, so the left probe starts past it); the middle of the screen is clear.
    EXPECT_GT(whites(40, 0, 300, 60), 50);
    EXPECT_GT(whites(W - 300, 0, W, 60), 50);
    EXPECT_TRUE(isBackground(at(W / 2, H - 40)));
    EXPECT_TRUE(isBackground(at(W / 2, 12)));
    // The outline's grey lies beside the text.
    int greys = 0;
    // Looks for the exact outline colour, so blended edge pixels do not count.
    for (int y = 0; y < 60; ++y)
        for (int x = 40; x < 300; ++x)
            if ((at(x, y) & 0xFFFFFF) == 0x3F3F3Fu) ++greys;
    EXPECT_GT(greys, 20);

    // Hidden, the page draws nothing.
    page->set_visible(false);
    // New frames are needed, because shown still holds the picture with the page in it.
    frames(3);
    EXPECT_EQ(whites(40, 0, W, 60), 0);
}

TEST_F(DiagnosticsGLTest, TheStatisticsPanelStacksItsBandsOverTheGame) {
    // A fixed figure in place of the process's real memory use. It is static, so it is cleared
    // again at the end.
    MemoryCounter::memoryInUse = [] { return 123.0 * 1024 * 1024; };
    start([](vexel::VxState&) {});
    auto panel = platform::makeRef<Framerate>();
    // Added to the stage after the game, so the panel is drawn on top of it.
    app->stage().addChild(panel);
    frames(3);
    ASSERT_EQ(shown.size(), size_t(W * H));

    // Text in the top left, the game's blue beyond the panel.
    EXPECT_GT(whites(40, 0, 300, 40), 20);
    EXPECT_TRUE(isBackground(at(W - 20, H - 20)));
    // A section's band darkens the game to half behind its text.
    const platform::DisplayObject* section = Framerate::vexelInfo;
    ASSERT_NE(section, nullptr);
    // The middle of the section in window coordinates: the panel's y, the section's y inside it
    // and half the section's height.
    const int bandY = int(panel->get_y() + section->get_y() + section->get_height() / 2);
    int halves = 0;
    for (int x = 0; x < 300; ++x) {
        const uint32_t p = at(x, bandY);
        const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
        // Half of the background 20 40 80 in hex is 10 20 40. Each channel may be off by 3 to
        // allow for rounding in the blend.
        if (std::abs(r - 0x10) <= 3 && std::abs(g - 0x20) <= 3 && std::abs(b - 0x40) <= 3) ++halves;
    }
    EXPECT_GT(halves, 0) << "no half-dark band at y " << bandY;

    app->stage().removeChild(panel.get());
    panel = nullptr;
    MemoryCounter::memoryInUse = nullptr;
}

}  // namespace

namespace {

TEST(WindowIconGL, APngFileOrAnImageAssetBecomesTheIcon) {
    TempDir dir;
    platform::Application::Config c;
    c.window.hidden = true;
    platform::Application app(c);
    ASSERT_NE(app.window(), nullptr);
    const platform::BitmapData icon(16, 16, true, 0xFF20C040u);
    EXPECT_TRUE(app.window()->setIcon(icon));
    // An image without pixels is refused, and the call reports it by returning false.
    EXPECT_FALSE(app.window()->setIcon(platform::BitmapData(0, 0)));

    const std::vector<uint8_t> png = icon.encodePNG();
    const std::string good = dir.write("icon.png", std::string(png.begin(), png.end())).string();
    const std::string bad = dir.write("icon.ico", "not an image").string();
    TraceCapture traces;
    VeryAdvancedApi::setWindowIcon(good);
    // Success is silent, so the lines counted below come from the two failing calls.
    EXPECT_TRUE(traces.lines.empty());
    VeryAdvancedApi::setWindowIcon(bad);
    VeryAdvancedApi::setWindowIconOther("no-such-image");
    // One failing call gets a file that exists but holds no image, the other a name with no asset
    // behind it. The first line must belong to the file and the last to the asset.
    ASSERT_EQ(traces.lines.size(), 3u);
    EXPECT_EQ(traces.lines[0].rfind("cannot read the icon: ", 0), 0u) << traces.lines[0];
    EXPECT_EQ(traces.lines.back(), "the window keeps its icon: no-such-image");
}

}  // namespace
