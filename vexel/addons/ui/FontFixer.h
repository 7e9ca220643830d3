#pragma once

#include <memory>
#include <optional>
#include <unordered_map>

#include "vexel/VxTypes.h"

namespace vexel {

// Font names to the font files (asset ids) that draw them, filled as font files are
// registered, so that a text naming a font by its internal name can be turned back into
// its file. Main thread only.
class FontFixer {
public:
    FontFixer() = delete;

    // Font name to font file; made by init or on first use.
    static inline std::unique_ptr<std::unordered_map<String, String>> name2File;

    static void init();
    // Registers a loadable font file under its font name (the font's own family name when
    // none is given) and returns the file as fix sees it. A file that is no loadable font
    // asset is returned unchanged and not registered; a name already registered returns
    // its file at once.
    static String add(const String& file, const std::optional<String>& fontName = String());
    // The registered file of a font name; any text containing ".ttf", and any name not
    // registered, comes back unchanged.
    static std::optional<String> fix(const std::optional<String>& text);
    static String fix(const String& text) { return *fix(std::optional<String>(text)); }
};

}  // namespace vexel
