#pragma once

#include "platform/core/Types.h"
#include "vexel/text/VxText.h"

namespace game {

// The screens' white text with a hard-edged dark grey drop shadow `shadow` pixels deep, in
// the font file at that path, or in the language's font.
void shadowText(vexel::VxText& text, const platform::String& font, platform::Int size, platform::Float shadow,
                const platform::String& align = "center");
void shadowText(vexel::VxText& text, platform::Int size, platform::Float shadow,
                const platform::String& align = "center");

}  // namespace game
