/*
 * Gives a text object white letters with a dark grey shadow; the overload without a font takes the
 * path from Language and forwards the rest.
 */
#include "source/shell/ShadowText.h"

#include "source/data/Language.h"
#include "vexel/text/VxTextBorderStyle.h"

namespace game {

void shadowText(vexel::VxText& text, const platform::String& font, platform::Int size, platform::Float shadow,
                const platform::String& align) {
    text.setFormat(font, size, vexel::VxColor(0xFFFFFFFFu), align, vexel::VxTextBorderStyle::SHADOW,
                   vexel::VxColor(0xFF3F3F3Fu));
    text.set_borderSize(shadow);
    text.set_borderQuality(0);
}

void shadowText(vexel::VxText& text, platform::Int size, platform::Float shadow,
                const platform::String& align) {
    // The path is asked for at each call and not kept here.
    shadowText(text, Language::fontPath(), size, shadow, align);
}

}  // namespace game
