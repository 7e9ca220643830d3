#pragma once

#include <pugixml.hpp>

#include <array>
#include <optional>
#include <string_view>

#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "vexel/VxTypes.h"
#include "vexel/addons/ui/BorderDef.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxText;

// A font as widgets use it: a name, the font file (asset id) that draws it, a text format
// (size, colour, alignment, bold, italic, ...) and a border. Bold and italic draw from
// separate files whose base name ends in a style letter ("b", "i", "z" for both): the face
// vera draws from vera.ttf, verab.ttf, verai.ttf and veraz.ttf. The file follows the
// format's bold and italic flags (fixFontName).
//
// The record holds its format and border (never null); clone copies both.
class FontDef : public RefCounted {
    VX_PROPERTIES_ROOT(FontDef)

public:
    // The font file extensions known, in the order they are tried.
    static constexpr std::array<std::string_view, 2> EXTENSIONS = {".ttf", ".otf"};

    String name;
    String extension;
    // Empty when none is set.
    String file;
    Ref<platform::TextFormat> format;
    Ref<BorderDef> border;

    explicit FontDef(String name, const std::optional<String>& extension = String(".ttf"),
                     const std::optional<String>& file = String(), Ref<platform::TextFormat> format = nullptr,
                     Ref<BorderDef> border = nullptr);

    Ref<FontDef> clone();
    static Ref<FontDef> copyFromTextField(const platform::TextField& field);
    static Ref<FontDef> copyFromVxText(const VxText& text);
    // From the attributes "font", "style", "size" (default 8), "color" (default opaque white)
    // and "align", and the border attributes.
    static Ref<FontDef> fromXML(pugi::xml_node data);

    // The format's size truncated (0 when it has none), remembered in _size.
    Int get_size();
    Int set_size(Int value);

    // The format over the field's whole text when a field is given; applyVx on the text.
    void apply(platform::TextField* field = nullptr, VxText* text = nullptr) const;
    platform::TextField& applyTxt(platform::TextField& field) const;
    // One setFormat call: the file (the default font when empty), size, colour, alignment,
    // and the border's style and colour; then the bold and italic that the file draws.
    VxText& applyVx(VxText& text) const;

    // Fills name, file and the bold and italic flags from a font or file name.
    void fromStr(const std::optional<String>& text, Int depth = 0);
    // Bold and italic from a style word, then fixFontName.
    void setFontStyle(const std::optional<String>& style);
    // The file's style letter ("b", "i", "z") or "".
    static String getFontStyle(const std::optional<String>& text);
    static String getFontExtension(const std::optional<String>& text);
    static std::optional<String> stripFontExtensions(const std::optional<String>& text);
    // Rebuilds the file from its base name, the format's style letter and its extension.
    void fixFontName();

    String toString();
    // The text form of a format's attributes ("null" for each unset one).
    static String formatToString(const platform::TextFormat& format);

private:
    // The last size read from or given to the format.
    Int _size = 0;
};

}  // namespace vexel
