#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/GLRenderer.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"

namespace vexel::test {

// A game in a real window of W by H, drawn by the GL renderer and read back; the clock is
// the manual one, stepped by frame() at 60 fps.
class VxSceneGLTest : public ::testing::Test {
public:
    struct Rgb {
        int r, g, b;
    };

protected:
    static constexpr Int W = 320;
    static constexpr Int H = 240;

    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Ref<VxGame> game;

    // Opens the window and starts a game whose first state, a `State`, calls `build` in its
    // create; with `blit` the stage asks for the software render method.
    template <class State = VxState>
    void start(std::type_identity_t<std::function<void(State&)>> build, bool blit = false) {
        platform::Clock::useManual(0);
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        c.frameRate = 60;
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
        VxG::initStatics();
        beforeGame();
        if (blit) app->stage().renderContextType = "software";
        struct Scene : State {
            std::function<void(State&)> build;
            void create() override { build(*this); }
        };
        game = makeRef<VxGame>(
            W, H,
            [build] {
                auto s = makeRef<Scene>();
                s->build = build;
                return Ref<VxState>(s);
            },
            1.0, 60, 60, true);
        app->stage().addChild(game);
    }
    // Runs once the engine's statics exist, before the game is made: assets are registered here.
    virtual void beforeGame() {}
    void TearDown() override {
        if (game) app->stage().removeChild(game.get());
        game = nullptr;
        VxG::destroyStatics();
        platform::Assets::reset();
        gl.reset();
        app.reset();
        platform::Clock::useReal();
    }
    // Steps n frames, then draws the last and reads it back.
    std::vector<uint32_t> frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            platform::Clock::advance(1000.0 / 60);
            app->frame();
        }
        gl->render(app->stage(), W, H);
        return app->window()->readPixels(0, 0, W, H);
    }
    // With the environment `variable` set, writes the frame to the PNG file named by its
    // value followed by `suffix` (to look at it).
    static void shot(const std::vector<uint32_t>& px, const char* variable, const std::string& suffix) {
        const char* prefix = std::getenv(variable);
        if (!prefix) return;
        platform::BitmapData bmp(W, H, false, 0xFF000000u);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) bmp.setPixel32(x, y, px[size_t(y) * W + size_t(x)] | 0xFF000000u);
        const std::vector<uint8_t> bytes = bmp.encodePNG();
        if (FILE* f = std::fopen((prefix + suffix + ".png").c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) {
        return px[size_t(y) * W + size_t(x)];
    }

    static ::testing::AssertionResult near(uint32_t got, Rgb want, int tolerance = 3) {
        int r = int((got >> 16) & 0xFF), g = int((got >> 8) & 0xFF), b = int(got & 0xFF);
        if (std::abs(r - want.r) <= tolerance && std::abs(g - want.g) <= tolerance &&
            std::abs(b - want.b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got (" << r << ", " << g << ", " << b << ") want (" << want.r
                                             << ", " << want.g << ", " << want.b << ")";
    }
};

}  // namespace vexel::test
