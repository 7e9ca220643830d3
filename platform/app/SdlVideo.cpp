#include "platform/app/SdlVideo.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "platform/core/Error.h"

namespace platform {

namespace {
int users = 0;
}

void sdlVideoAcquire() {
    if (users++ > 0) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        --users;
        std::string why = SDL_GetError();
        throw Error("Cannot open the display (" + why +
                    "). The game needs a graphical session; set DISPLAY or run it under xvfb-run.");
    }
    // With no display SDL falls back to its invisible drivers; only use them when asked.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        --users;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw Error("Cannot open the display: no X11 or Wayland display was found. The game needs a "
                    "graphical session; set DISPLAY or run it under xvfb-run.");
    }
}

void sdlVideoRelease() {
    if (users == 0) return;
    if (--users == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace platform
