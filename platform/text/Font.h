#pragma once

#include <string_view>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/text/FontStyle.h"

namespace platform {

// A font asset as text formats name it: fontName is what a TextFormat's font takes.
class Font : public RefCounted {
public:
    String fontName;
    FontStyle fontStyle = FontStyle::REGULAR;

    // The font of a font asset id ("assets/fonts/vcr.ttf"): the name the font table gives
    // its file, or the family name of a font file outside the table. Null when the id
    // names no font asset.
    static Ref<Font> fromAsset(std::string_view id);
};

}  // namespace platform
