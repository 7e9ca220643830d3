/*
 * Runs a real application window with the GL renderer, steps it by a manual clock, then grabs the
 * screen and compares the saved PNG with the pixels read back from the window. The dialog is
 * replaced by one that answers without a user, and its answer travels through the main-thread
 * queue, so the queue must be run before the file can exist. Application, renderer, statics and
 * game are set up in that order and taken down roughly in reverse.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/FileDialog.h"
#include "platform/app/MainThread.h"
#include "platform/core/Clock.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/GLRenderer.h"
#include "support/TempDir.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/addons/display/shapes/VxShapeBox.h"
#include "vexel/addons/plugin/screengrab/VxScreenGrab.h"

using namespace vexel;

namespace {

constexpr Int W = 320, H = 240;

// Answers with the suggested name inside a folder chosen by the test.
struct TestDialog : platform::FileDialog {
    std::filesystem::path folder;
    void browse(Type, const String&, const String&, const String& suggested, NameFix fixName,
                Answer answer) override {
        String path = (folder / suggested).string();
        // The name-fixing callback may be empty, so it is tested before the call.
        if (fixName) path = fixName(path);
        // Posted, not called directly, so the answer arrives after browse has returned. Both
        // values are captured by copy because the parameters are gone by then.
        platform::MainThread::post([answer, path] { answer(path); });
    }
};

}  // namespace

// A backdrop of 16 x 16 checks with a box over it, drawn by the GL renderer, grabbed, saved
// through the dialog and read back: the file holds what the window showed.
TEST(ScreenGrabGL, TheSavedFileHoldsThePixelsOnScreen) {
    // Time moves only when the test advances it, so the frames do not depend on the speed of the
    // machine.
    platform::Clock::useManual(0);
    platform::Application::Config c;
    c.window.width = W;
    c.window.height = H;
    c.window.resizable = false;
    c.frameRate = 60;
    auto app = std::make_unique<platform::Application>(c);
    platform::GLRenderer gl;
    gl.install(*app);
    VxG::initStatics();
    struct Scene : VxState {
        void create() override {
            VxG::get_camera()->bgColor = VxColor(0xFF000000u);
            auto tile = makeRef<platform::BitmapData>(16, 16, true, 0xFF2060A0u);
            // Lights the top left quarter of the tile, so a pixel's position modulo 16 tells its
            // colour.
            tile->fillRect(platform::Rectangle(0, 0, 8, 8), 0xFFE0C040u);
            auto backdrop = makeRef<VxBackdrop>(VxGraphicAsset(tile));
            backdrop->useScaleHack = false;
            add(backdrop);
            LineStyle line;
            line.thickness = 0;
            add(makeRef<VxShapeBox>(100, 60, 80, 40, line, VxColor(0xFFFF0000u)));
        }
    };
    auto game = makeRef<VxGame>(W, H, vxStateClass<Scene>(), 1.0, 60, 60, true);
    app->stage().addChild(game);

    // The frame as the renderer drew it, read before it is presented.
    std::vector<uint32_t> shown;
    // The existing hook is copied and called first, so the new one reads a finished frame. Each
    // frame overwrites shown, leaving the last one for the comparison.
    auto draw = app->renderHook;
    app->renderHook = [&](platform::Application& a) {
        draw(a);
        shown = a.window()->readPixels(0, 0, W, H);
    };
    for (int i = 0; i < 3; ++i) {
        platform::Clock::advance(1000.0 / 60);
        app->frame();
    }
    // Guards the indexing below, which relies on a full frame of W * H pixels.
    ASSERT_EQ(shown.size(), size_t(W * H));
    auto at = [&](Int x, Int y) { return shown[size_t(y) * W + size_t(x)]; };
    // Away from the engine's cursor at the top left.
    EXPECT_EQ(at(34, 34), 0xFFE0C040u);
    // 44 modulo 16 is 12, outside the lit 8 x 8 quarter, while 34 modulo 16 is 2, inside it.
    EXPECT_EQ(at(44, 34), 0xFF2060A0u);
    // Inside the box, which spans x 100 to 180 and y 60 to 100.
    EXPECT_EQ(at(140, 80), 0xFFFF0000u);

    TempDir dir;
    auto dialog = std::make_unique<TestDialog>();
    // Set before the move below, after which the dialog belongs to FileDialog.
    dialog->folder = dir.path();
    platform::FileDialog::setCurrent(std::move(dialog));
    VxScreenGrab::grab(nullptr, true);
    // Runs the posted answer, which is what gets the file written.
    platform::MainThread::runPending();
    String saved;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) saved = e.path().string();
    ASSERT_FALSE(saved.empty());
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(std::filesystem::path(saved).filename().string().rfind("grab-", 0), 0u);
    Ref<platform::BitmapData> file = platform::BitmapData::fromPNGFile(saved);
    ASSERT_EQ(file->get_width(), W);
    ASSERT_EQ(file->get_height(), H);
    // Counted so that a mismatch gives one failure with a total, not up to 76800 separate ones.
    Int differing = 0;
    for (Int y = 0; y < H; ++y)
        for (Int x = 0; x < W; ++x) differing += file->getPixel32(x, y) != at(x, y);
    EXPECT_EQ(differing, 0);

    platform::FileDialog::setCurrent(nullptr);
    // A static reference, dropped here so that the bitmap does not outlive the application.
    VxScreenGrab::screenshot = nullptr;
    // The game leaves the stage and is released before the statics go, and the renderer is
    // uninstalled while the application still exists.
    app->stage().removeChild(game.get());
    game = nullptr;
    VxG::destroyStatics();
    gl.uninstall(*app);
    app.reset();
    platform::Clock::useReal();
}
