/*
 * Runs a 320 by 180 game through the real window and GL renderer, moves the mouse with an SDL
 * event, and checks the drawn cursor by pixels read back from the window. The clock is manual, so
 * a frame's time passes only when the test advances it.
 */
#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Mouse.h"
#include "platform/core/Clock.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLRenderer.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;

// The drawn cursor is on screen at the mouse, above the cameras.
TEST(VxMouseCursorGL, TheDefaultCursorIsDrawnAtTheMouseOverTheGame) {
    platform::Clock::useManual(0);
    VxG::initStatics();
    {
        platform::Application::Config config;
        config.window.width = 320;
        config.window.height = 180;
        config.window.resizable = false;
        config.frameRate = 60;
        platform::Application app(config);
        platform::GLRenderer renderer;
        renderer.install(app);
        auto game = makeRef<VxGame>(320, 180, vxStateClass<VxState>(), 1.0, 60, 60, true);
        app.stage().addChild(game);
        VxG::cameras->set_bgColor(VxColor(0xFF336699));

        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = 100;
        move.motion.y = 50;
        app.handleSdlEvent(move);
        std::vector<uint32_t> px;
        // The hook already in place draws the frame, so it is called first; after the loop px
        // holds the last frame.
        auto draw = app.renderHook;
        app.renderHook = [&](platform::Application& a) {
            draw(a);
            px = a.window()->readPixels(0, 0, 320, 180);
        };
        for (int i = 0; i < 3; ++i) {
            // 20 ms is longer than a frame at 60 per second, about 16.7 ms.
            platform::Clock::advance(20);
            app.frame();
        }
        ASSERT_EQ(px.size(), 320u * 180u);
        // Rows lie one after another, so (100, 50) is px[50 * 320 + 100] = px[16100]; the mask
        // drops the top byte.
        auto at = [&](int x, int y) { return px[size_t(y) * 320 + size_t(x)] & 0xFFFFFF; };
        EXPECT_EQ(at(100, 50), 0x000000u) << std::hex << at(100, 50);  // the arrow's tip: outline
        EXPECT_EQ(at(101, 53), 0xFFFFFFu) << std::hex << at(101, 53);  // its white fill
        EXPECT_EQ(at(120, 50), 0x336699u) << std::hex << at(120, 50);  // the camera beside it
        EXPECT_FALSE(platform::Mouse::get_visible());

        app.stage().removeChild(game.get());
        game = nullptr;
        platform::StageRenderer::uninstall(app);
    }
    // The inner block has already ended the application and renderer.
    VxG::destroyStatics();
    platform::Clock::useReal();
}
