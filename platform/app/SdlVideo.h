#pragma once

namespace platform {

// Reference-counted SDL video initialisation shared by the window and the event loop.
// Throws Error with a clear message when no display can be opened.
void sdlVideoAcquire();
void sdlVideoRelease();

}  // namespace platform
