#pragma once

namespace game {

// Hands the shell its routes: the title screen first, the play screen, the key recorder.
void installGameRoutes();

}  // namespace game
