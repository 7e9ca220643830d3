#pragma once

#include "vexel/VxState.h"

namespace game {

// The animation debug screen: characters dance on it as on the play screen.
class AnimationDebug : public vexel::VxState {};

}  // namespace game
