#include "platform/app/SdlVideo.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "platform/app/Mouse.h"
#include "platform/core/Error.h"

namespace platform {

namespace {
int users = 0;
}

void sdlVideoAcquire() {
    if (users++ > 0) return;
    // A busy X server can refuse a connection for a moment (its listen queue is full), and
    // SDL then falls back to its invisible drivers: try again a few times before giving up.
    bool asked = std::getenv("SDL_VIDEODRIVER") != nullptr;
    std::string why;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) SDL_Delay(Uint32(20 * attempt));
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            why = SDL_GetError();
            continue;
        }
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (asked || (driver != "offscreen" && driver != "dummy")) return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        why.clear();
    }
    --users;
    if (!why.empty())
        throw Error("Cannot open the display (" + why +
                    "). The game needs a graphical session; set DISPLAY or run it under xvfb-run.");
    throw Error(
        "Cannot open the display: no X11 or Wayland display was found. The game needs a "
        "graphical session; set DISPLAY or run it under xvfb-run.");
}

void sdlVideoRelease() {
    if (users == 0) return;
    if (--users > 0) return;
    Mouse::releaseCursors();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace platform
