// The shell's routes as the game's entry hands them over, for every test that builds Main.
#include "source/play/GameEntry.h"

namespace {
const bool installed = (game::installGameRoutes(), true);
}
