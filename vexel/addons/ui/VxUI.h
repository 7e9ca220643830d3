#pragma once

#include <optional>
#include <string_view>

#include "vexel/VxTypes.h"

namespace vexel {

// The layout engine's static font rules, as the style records use them. Without a UI state
// that provides localisation (none exists yet), a face goes straight through U::font and a
// size is kept as it is.
class VxUI {
public:
    VxUI() = delete;

    // The font file of a face and style.
    static String font(std::string_view face, const std::optional<String>& style = String(),
                       const std::optional<String>& extension = String(".ttf"));
    // The size to draw a font file at.
    static Int fontSize(const String& file, Int size);
};

}  // namespace vexel
