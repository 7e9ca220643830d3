/*
 * Owns one SDL window and its OpenGL 3.3 core context, and holds a share of the SDL video
 * subsystem for as long as it lives. The constructor acquires video, window and context in that
 * order, and the destructor gives them back in reverse. Most other methods are thin queries or
 * requests to SDL on that window. Drawing goes to the back buffer, which readPixels can copy out
 * before present() swaps it.
 */
#include "platform/app/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/app/SdlVideo.h"
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"

namespace platform {

// A constructor that throws never reaches the destructor, so each failure below undoes by hand
// what has been acquired so far, including the video share.
Window::Window(const Config& config) : title_(config.title), fullscreen_(config.fullscreen) {
    sdlVideoAcquire();
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config.width, config.height, flags);
    if (!window_) {
        // The message is copied before the clean-up, whose SDL calls could replace it.
        std::string why = SDL_GetError();
        sdlVideoRelease();
        throw Error("Cannot create the window: " + why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        sdlVideoRelease();
        throw Error("Cannot create an OpenGL 3.3 core context: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0);  // frames are paced by the event loop
    // epoxy reports the version as major * 10 + minor, so 33 is 3.3 and a result of 21 is reported
    // as "2.1". It asks the current context, which is why the context is made current first and
    // the number is saved before the context is deleted.
    if (epoxy_gl_version() < 33) {
        int v = epoxy_gl_version();
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        sdlVideoRelease();
        throw Error("OpenGL 3.3 is needed, the driver offers " + std::to_string(v / 10) + "." +
                    std::to_string(v % 10));
    }
}

// The context goes before its window, and the video subsystem is released last because both depend
// on it.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    sdlVideoRelease();
}

Int Window::get_displayRefreshRate() const {
    // An override wins without asking SDL. Otherwise 0 means the rate is unknown, either because
    // the query failed or because SDL reports none.
    if (refreshRateOverride) return *refreshRateOverride;
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Window::set_title(const std::string& title) {
    title_ = title;
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::set_fullscreen(bool on) {
    // The flag changes only when SDL accepts the switch, so after a failure it still holds the
    // previous mode.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::resize(Int width, Int height) {
    // Sizes of zero or less are ignored and the window keeps its present size.
    if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

Int Window::get_x() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    return x;
}

Int Window::get_y() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    return y;
}

void Window::setPosition(Int x, Int y) { SDL_SetWindowPosition(window_, x, y); }

// Usable bounds leave out areas the desktop reserves, such as panels. Displays that fail the query
// or report an empty area are skipped, so an index in the result need not be SDL's display index.
std::vector<Window::DisplayBounds> Window::displayUsableBounds() const {
    std::vector<DisplayBounds> out;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

// Gives the full size of the mode on the window's display, reserved areas included. The origin is
// 0, 0, not the display's place on the desktop.
Window::DisplayBounds Window::displayModeSize() const {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return {};
    return {0, 0, mode.w, mode.h};
}

Int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

Int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// This is in pixels, while width() and height() are in window units; the two differ on
// high-density displays when SDL gives the window a larger drawable.
void Window::drawableSize(Int& w, Int& h) const {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    w = dw;
    h = dh;
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void Window::present() { SDL_GL_SwapWindow(window_); }

uint32_t Window::id() const { return SDL_GetWindowID(window_); }

// Copies a rectangle of the back buffer, given from the top left in drawable pixels, as ARGB
// values with the top row first. This window's context must be current, and the call belongs
// before present(), as a swap leaves the back buffer's contents undefined.
std::vector<uint32_t> Window::readPixels(Int x, Int y, Int w, Int h) const {
    std::vector<uint32_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h));
    Int dw = 0, dh = 0;
    // The drawable's height turns y round: with a height of 600, y = 10 and h = 20, reading starts
    // at GL row 570.
    drawableSize(dw, dh);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    // GL rows start at the bottom.
    glReadPixels(x, dh - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> out(rgba.size());
    for (Int row = 0; row < h; ++row) {
        for (Int col = 0; col < w; ++col) {
            // GL's last row becomes the first: for h = 20, row 0 takes source row 19. Reading
            // single bytes keeps the result independent of byte order, so R, G, B, A of 11, 22,
            // 33, FF (hex) becomes 0xFF112233.
            const uint8_t* p =
                reinterpret_cast<const uint8_t*>(&rgba[size_t(h - 1 - row) * size_t(w) + size_t(col)]);
            out[size_t(row) * size_t(w) + size_t(col)] =
                (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
        }
    }
    return out;
}

bool Window::setIcon(const BitmapData& icon) {
    if (icon.get_width() <= 0 || icon.get_height() <= 0) return false;
    // The surface borrows the pixels; SDL copies them into the window's icon.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.data()),
                                                              icon.get_width(), icon.get_height(), 32,
                                                              icon.get_width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_SetWindowIcon(window_, surface);
    // Frees only the surface; the pixels still belong to the bitmap.
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace platform
