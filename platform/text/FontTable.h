#pragma once

#include <span>
#include <string_view>

#include "platform/text/FontStyle.h"

namespace platform {

// The fonts the system knows by name, and the font files that draw them. Every file comes
// from a Debian font package (installed by scripts/setup) and is copied into the game's
// asset folder under its asset name when the game is built.
class FontTable {
public:
    struct Row {
        const char* name;     // the font name text formats use
        FontStyle style;      // the style this file draws
        const char* asset;    // the file's name in ASSET_FOLDER
        const char* system;   // the Debian font file it is copied from
        const char* package;  // the Debian package that installs it
    };

    // Where the copies sit, as the asset identifiers spell it.
    static constexpr std::string_view ASSET_FOLDER = "assets/fonts/";
    // The font of text formats without a font, and of fonts nobody knows.
    static constexpr std::string_view DEFAULT_FONT = "_sans";

    static std::span<const Row> rows();
    // The fonts that draw characters the chosen font lacks, in the order they are tried.
    static std::span<const char* const> fallbacks();
};

}  // namespace platform
