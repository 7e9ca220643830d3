#include "platform/app/Mouse.h"

#include <SDL2/SDL.h>

namespace platform {

namespace {
bool visible = true;
}

void Mouse::show() {
    visible = true;
    apply();
}

void Mouse::hide() {
    visible = false;
    apply();
}

bool Mouse::get_visible() { return visible; }

void Mouse::apply() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace platform
