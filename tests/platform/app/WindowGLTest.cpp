/*
 * Tests Application with a real window: a frame drawn in renderHook and read back through GL, SDL
 * events handed in directly, and a stage property that switches the window to full screen. Key
 * events must take effect within handleSdlEvent(), whereas the display state is checked after a
 * call to frame().
 */
#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"

using namespace platform;

TEST(WindowGL, OpensAWindowAndReadsBackAClearedFrame) {
    Application::Config config;
    config.window.width = 1280;
    config.window.height = 720;
    config.frameRate = 120;
    Application app(config);
    ASSERT_NE(app.window(), nullptr);
    EXPECT_EQ(app.window()->width(), 1280);
    EXPECT_EQ(app.window()->height(), 720);
    // The version comes as ten times the major number plus the minor one, so 33 is GL 3.3.
    EXPECT_GE(epoxy_gl_version(), 33);
    EXPECT_FALSE(epoxy_is_desktop_gl() == 0);

    GLint depth = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depth);

    std::vector<uint32_t> pixels;
    app.renderHook = [&](Application& a) {
        glViewport(0, 0, 1280, 720);
        glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // A second colour in one corner, so the read-back orientation is checked too.
        glEnable(GL_SCISSOR_TEST);
        // Rows 710 to 719 from the bottom are rows 0 to 9 from the top.
        glScissor(0, 720 - 10, 10, 10);  // GL's origin is bottom left: this is the top left
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        pixels = a.window()->readPixels(0, 0, 1280, 720);
    };
    app.frame();
    // The hook fills pixels during frame(), so an empty vector here means it did not run.
    ASSERT_EQ(pixels.size(), 1280u * 720u);
    // Rows are 1280 pixels wide, so (640, 360) is index 360 * 1280 + 640 = 461440. The mask drops
    // the top byte and leaves 0xRRGGBB.
    auto at = [&](int x, int y) { return pixels[size_t(y) * 1280 + size_t(x)] & 0x00FFFFFF; };
    // Half green is 127.5 of 255 and is expected rounded up to 0x80.
    EXPECT_EQ(at(640, 360), 0xFF8000u & 0xFFFFFF) << std::hex << at(640, 360);
    EXPECT_EQ(at(1279, 719), at(640, 360));
    EXPECT_EQ(at(0, 0), 0x0000FFu);
    EXPECT_EQ(at(9, 9), 0x0000FFu);
    // The corner covers 0 to 9 both ways, so this is the first pixel on the diagonal outside it.
    EXPECT_EQ(at(10, 10), at(640, 360));
}

TEST(WindowGL, KeyEventsReachTheStage) {
    Application::Config config;
    config.window.hidden = true;
    Application app(config);
    uint32_t code = 0;
    app.stage().addEventListener("keyDown", [&](Event& e) { code = static_cast<KeyboardEvent&>(e).keyCode; });
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_LEFT;
    e.key.keysym.sym = SDLK_LEFT;
    app.handleSdlEvent(e);
    EXPECT_EQ(code, 37u);
    e.key.keysym.scancode = SDL_SCANCODE_A;
    e.key.keysym.sym = SDLK_a;
    app.handleSdlEvent(e);
    // The code is that of the capital letter, 65, not the 97 of SDLK_a.
    EXPECT_EQ(code, 65u);
    SDL_Event q{};
    q.type = SDL_QUIT;
    app.handleSdlEvent(q);
    // A quit event makes the next pump() return false.
    EXPECT_FALSE(app.pump());
}

TEST(WindowGL, StageDisplayStateDrivesFullScreen) {
    Application::Config config;
    Application app(config);
    app.stage().displayState = "fullScreenInteractive";
    app.frame();
    EXPECT_TRUE(app.window()->get_fullscreen());
    app.stage().displayState = "normal";
    app.frame();
    EXPECT_FALSE(app.window()->get_fullscreen());
}
