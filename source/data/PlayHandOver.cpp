#include "source/data/PlayHandOver.h"

namespace game {

PlayHandOver PlayHandOver::game;

}  // namespace game
