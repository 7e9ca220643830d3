/*
 * Compares the display and OpenGL facts that SystemInfo gathers with what SDL and the live context
 * report directly.
 */
#include <SDL2/SDL_events.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/app/SystemInfo.h"
#include "platform/gl/GLInfo.h"

using namespace platform;

TEST(SystemInfoGL, DisplayAndGLFactsOfTheContext) {
    Application::Config config;
    config.window.hidden = true;
    Application app(config);
    // The application must exist first: the GL strings can be read only while its context is
    // current, and a hidden window is enough for that.
    const SystemInfo info = SystemInfo::gather();

    EXPECT_EQ(info.glRenderer, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_EQ(info.glVendor, reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_EQ(info.glVersion, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_FALSE(info.glRenderer.empty());

    SDL_DisplayMode mode{};
    // The expected size and refresh rate come from display 0, so gathering has to describe that
    // display too.
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0);
    EXPECT_EQ(info.displayWidth, mode.w);
    EXPECT_EQ(info.displayHeight, mode.h);
    EXPECT_EQ(info.refreshRate, mode.refresh_rate);
    EXPECT_GT(info.displayWidth, 0);

    // The video memory is reported only by contexts that list the extension (llvmpipe does not).
    const bool listed = GLInfo::hasExtension("GL_NVX_gpu_memory_info");
    if (listed)
        EXPECT_GT(info.videoMemoryKb, 0);
    else
        EXPECT_EQ(info.videoMemoryKb, -1);
    EXPECT_FALSE(GLInfo::hasExtension("GL_NOT_an_extension"));
    // A null name counts as an extension that is not listed.
    EXPECT_FALSE(GLInfo::hasExtension(nullptr));
}
