/*
 * Remembers the wanted visibility and shape of the cursor and passes them to SDL while its video
 * subsystem is up. Setters called earlier only store their value, and apply() sends both later.
 */
#include "platform/app/Mouse.h"

#include <SDL2/SDL.h>

#include <initializer_list>

namespace platform {

namespace {
bool visible = true;
MouseCursor shape = MouseCursor::DEFAULT;
// Made on first use of their shape, freed with the video subsystem.
SDL_Cursor* hand = nullptr;
SDL_Cursor* wait = nullptr;

void applyShape() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (shape == MouseCursor::POINTER) {
        // If SDL can't make the cursor, the pointer stays null, the present cursor remains and the
        // next call tries again.
        if (!hand) hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        if (hand) SDL_SetCursor(hand);
        return;
    }
    if (shape == MouseCursor::WAIT_ARROW) {
        if (!wait) wait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
        if (wait) SDL_SetCursor(wait);
        return;
    }
    if (SDL_Cursor* standard = SDL_GetDefaultCursor()) SDL_SetCursor(standard);
}
}  // namespace

void Mouse::show() {
    visible = true;
    apply();
}

void Mouse::hide() {
    visible = false;
    apply();
}

bool Mouse::get_visible() { return visible; }

void Mouse::setCursor(MouseCursor cursor) {
    // Set every frame by hovered buttons: only a change reaches the window system.
    if (cursor == shape) return;
    shape = cursor;
    applyShape();
}

MouseCursor Mouse::get_cursor() { return shape; }

void Mouse::apply() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    applyShape();
}

// Switches to the default cursor first, so that neither cursor freed below is the active one. The
// wanted shape is kept and the pointers are nulled, so a later apply() creates the cursor anew.
void Mouse::releaseCursors() {
    if (!hand && !wait) return;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_Cursor* standard = SDL_GetDefaultCursor()) SDL_SetCursor(standard);
    }
    for (SDL_Cursor** c : {&hand, &wait}) {
        if (*c) SDL_FreeCursor(*c);
        *c = nullptr;
    }
}

}  // namespace platform
