// The shell's routes for the display tests that build Main (see GameRoutesSetup.cpp).
#include "source/play/GameEntry.h"

namespace {
const bool installed = (game::installGameRoutes(), true);
}
