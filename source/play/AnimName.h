#pragma once

#include "platform/core/Types.h"

namespace vexel {
class VxSprite;
}

namespace game {

// The name of the sprite's current animation; "" without a sprite, animation or name.
const platform::String& animName(const vexel::VxSprite* sprite);

}  // namespace game
