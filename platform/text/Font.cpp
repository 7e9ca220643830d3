/*
 * Builds a Font from an asset id by asking FontLibrary for the name, where an empty name gives
 * null, then the style.
 */
#include "platform/text/Font.h"

#include "platform/text/FontLibrary.h"

namespace platform {

Ref<Font> Font::fromAsset(std::string_view id) {
    String name = FontLibrary::get().fontNameOfAsset(id);
    if (name.empty()) return nullptr;
    Ref<Font> font = makeRef<Font>();
    font->fontName = std::move(name);
    font->fontStyle = FontLibrary::get().styleOfAsset(id);
    return font;
}

}  // namespace platform
