#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Types.h"

struct SDL_Window;

namespace platform {

class BitmapData;

// The one window with its OpenGL 3.3 core context (32-bit colour, no depth or stencil).
class Window {
public:
    struct Config {
        std::string title = "Quaverly: Pellox";
        Int width = 1280;
        Int height = 720;
        bool resizable = true;
        bool fullscreen = false;
        bool hidden = false;
    };

    // Throws Error when the display or the GL context cannot be had.
    explicit Window(const Config& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void set_title(const std::string& title);
    const std::string& get_title() const { return title_; }
    bool get_fullscreen() const { return fullscreen_; }
    void set_fullscreen(bool on);
    // Resizes the window (not while full screen).
    void resize(Int width, Int height);
    Int width() const;
    Int height() const;
    // The position of the window's top-left corner on the desktop.
    Int get_x() const;
    Int get_y() const;
    void setPosition(Int x, Int y);
    // A display's rectangle on the desktop.
    struct DisplayBounds {
        Int x = 0;
        Int y = 0;
        Int width = 0;
        Int height = 0;
    };
    // The usable bounds (without task bars and docks) of every display.
    std::vector<DisplayBounds> displayUsableBounds() const;
    // The size of the current display mode of the display the window is on; 0 by 0 when
    // the platform does not know it.
    DisplayBounds displayModeSize() const;
    // Drawable size in pixels (differs from width/height on high-density displays).
    void drawableSize(Int& w, Int& h) const;

    // The window manager's icon from the bitmap's pixels; false when SDL refuses it.
    bool setIcon(const BitmapData& icon);

    void makeCurrent();
    void present();
    // Reads back a rectangle of the current frame (origin top left) as ARGB pixels.
    std::vector<uint32_t> readPixels(Int x, Int y, Int w, Int h) const;

    // Whole hertz of the current display mode of the display the window is on; 0 when the
    // platform does not know it (virtual displays often report none).
    Int get_displayRefreshRate() const;
    // A rate every window reports instead of its display's, for tests; empty: the display's.
    static inline std::optional<Int> refreshRateOverride;

    SDL_Window* sdlWindow() const { return window_; }
    uint32_t id() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string title_;
    bool fullscreen_ = false;
};

}  // namespace platform
