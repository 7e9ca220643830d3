#pragma once

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "vexel/text/VxTextBorderStyle.h"

namespace vexel {
class VxSprite;
class VxText;
}  // namespace vexel

namespace game {

// The sprites and texts the HUD and the vitals build their displays from.
namespace hudSprites {

// A sprite showing the image of that key at (x, y).
platform::Ref<vexel::VxSprite> image(platform::Float x, platform::Float y, const platform::String& key);
// Scaled to the whole part of factor × its width, hitbox updated.
void widen(vexel::VxSprite& s, platform::Float factor);
// Centred across the screen.
void centreX(vexel::VxSprite& s);
// A text in the game's font: its field width, content and size, then the format's size, colour,
// alignment and border.
platform::Ref<vexel::VxText> text(platform::Float x, platform::Float y, platform::Float fieldWidth,
                                  const platform::String& content, platform::Int size,
                                  platform::Int formatSize, uint32_t color, const char* align,
                                  vexel::VxTextBorderStyle style, uint32_t border);

// The awesome-combo picture, resting on its last frame.
platform::Ref<vexel::VxSprite> comboPicture();

}  // namespace hudSprites
}  // namespace game
