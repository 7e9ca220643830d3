#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/GLRenderer.h"
#include "platform/storage/SharedObject.h"
#include "support/TempDir.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"

namespace vexel::test {

// A game screen in a real window of the game's size, drawn by the GL renderer; every frame
// is read back into `shown`. The test runs in a folder of its own (its asset files, its
// saves) and steps the manual clock one 60 fps frame at a time.
//
// A test's SetUp calls this SetUp first, writes its files, loadLibraries(), openWindow()
// and start(); its TearDown may dropGame() and closeWindow() early to clean up between them.
class ScreenGLTest : public ::testing::Test {
public:
    struct Rgb {
        int r, g, b;
    };

protected:
    static constexpr int W = 1280, H = 720;

    TempDir dir;
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Ref<VxGame> game;
    std::vector<uint32_t> shown;

    // Enters the folder; saves go below it.
    void SetUp() override {
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        platform::SharedObject::setSaveRoot(dir.str() + "/saves");
    }
    void TearDown() override {
        dropGame();
        closeWindow();
        platform::Assets::reset();
        platform::Clock::useReal();
        if (!previousFolder_.empty()) std::filesystem::current_path(previousFolder_);
    }

    // The bitmap as a PNG in the folder.
    void image(const std::string& path, const platform::BitmapData& b) {
        const std::vector<uint8_t> png = b.encodePNG();
        dir.write(path, std::string(png.begin(), png.end()));
    }
    // A PNG in the folder: frames of w by h stacked, one colour each.
    void image(const std::string& path, int w, int h, const std::vector<uint32_t>& colours) {
        platform::BitmapData b(w, h * int(colours.size()), true, 0);
        for (size_t i = 0; i < colours.size(); ++i)
            b.fillRect(platform::Rectangle(0, int(i) * h, w, h), colours[i]);
        image(path, b);
    }
    void image(const std::string& path, int w, int h, uint32_t colour) {
        image(path, w, h, std::vector<uint32_t>{colour});
    }

    // Writes the manifests of the folder's libraries (name, folders) and loads them.
    bool loadLibraries(const std::vector<platform::AssetManifest::Folders>& libraries) {
        std::vector<std::string> names;
        for (const platform::AssetManifest::Folders& l : libraries) names.push_back(l.name);
        for (const platform::AssetManifest& m : platform::AssetManifest::scanLibraries(dir.str(), libraries))
            dir.write("manifest/" + m.name + ".json", m.toJson());
        return platform::Assets::loadManifests(dir.str(), names);
    }

    // Starts the manual clock, opens the window with the GL renderer and makes the engine's
    // statics.
    void openWindow() {
        platform::Clock::useManual(0);
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        c.frameRate = 60;
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
        gl->install(*app);
        VxG::initStatics();
    }
    // Starts the game on its first state.
    void start(std::function<Ref<VxState>()> first) {
        game = makeRef<VxGame>(W, H, std::move(first), 1.0, 60, 60, true);
        app->stage().addChild(game);
        auto draw = app->renderHook;
        app->renderHook = [this, draw](platform::Application& a) {
            draw(a);
            shown = a.window()->readPixels(0, 0, W, H);
        };
    }
    void dropGame() {
        if (game) app->stage().removeChild(game.get());
        game = nullptr;
    }
    // Destroys the engine's statics, the renderer and the window.
    void closeWindow() {
        if (!app) return;
        VxG::destroyStatics();
        gl.reset();
        app.reset();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform::Clock::advance(1000.0 / 60);
            app->frame();
        }
    }
    uint32_t at(int x, int y) const { return shown[size_t(y) * size_t(W) + size_t(x)]; }

    static ::testing::AssertionResult near(uint32_t got, Rgb want, int tolerance = 4) {
        const int r = int((got >> 16) & 0xFF), g = int((got >> 8) & 0xFF), b = int(got & 0xFF);
        if (std::abs(r - want.r) <= tolerance && std::abs(g - want.g) <= tolerance &&
            std::abs(b - want.b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got (" << r << ", " << g << ", " << b << ") want (" << want.r
                                             << ", " << want.g << ", " << want.b << ")";
    }
    static ::testing::AssertionResult near(uint32_t got, uint32_t want, int tolerance = 4) {
        return near(got, Rgb{int((want >> 16) & 0xFF), int((want >> 8) & 0xFF), int(want & 0xFF)}, tolerance);
    }

private:
    std::filesystem::path previousFolder_;
};

}  // namespace vexel::test
