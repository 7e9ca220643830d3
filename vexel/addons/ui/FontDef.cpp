/*
 * Turns font names, layout attributes and existing text fields into font records, and puts those
 * records on texts. A font's style is held twice, in the format's bold and italic flags and in the
 * letter that ends the file's base name; setFontStyle sets the flags and then calls fixFontName to
 * bring the file into line. fromXML and fromStr both go through it, so the file has to be known
 * before the last such call. applyVx hands the result to a VxText, while applyTxt gives a text
 * field the format alone.
 */
#include "vexel/addons/ui/FontDef.h"

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/text/FontLibrary.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/text/VxText.h"
#include "vexel/text/VxTextAlign.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

using platform::TextFormat;
using platform::TextFormatAlign;

namespace {

// An id that safeAssetId has no value for counts as missing, without asking Assets.
bool fontAssetExists(const String& id) {
    std::optional<String> safe = U::safeAssetId(id);
    return safe && platform::Assets::exists(*safe, platform::AssetType::FONT);
}

template <class T>
String optionalText(const std::optional<T>& v) {
    if (!v) return "null";
    if constexpr (std::is_same_v<T, String>)
        return *v;
    else if constexpr (std::is_same_v<T, bool>)
        return num::toString(*v);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return num::toString(static_cast<Int>(*v));
    else if constexpr (std::is_same_v<T, TextFormatAlign>)
        return VxTextAlign::fromOpal(*v);
    else
        return num::toString(static_cast<Float>(*v));
}

}  // namespace

// Makes a format and a border when none is given, since methods such as applyVx and toString use
// both without a null check. Ones that are given are kept, not copied, so they stay shared with
// the caller; clone passes fresh ones.
FontDef::FontDef(String name_, const std::optional<String>& extension_, const std::optional<String>& file_,
                 Ref<TextFormat> format_, Ref<BorderDef> border_)
    : name(std::move(name_)),
      extension(extension_.value_or(".ttf")),
      file(file_.value_or(String())),
      format(format_ ? std::move(format_) : makeRef<TextFormat>()),
      border(border_ ? std::move(border_) : makeRef<BorderDef>(VxTextBorderStyle::NONE, VxColor(0u), 1, 1)) {}

Ref<FontDef> FontDef::clone() {
    auto f = makeRef<TextFormat>();
    const TextFormat& s = *format;
    f->font = s.font;
    f->size = s.size;
    f->color = s.color;
    f->bold = s.bold;
    f->italic = s.italic;
    f->underline = s.underline;
    f->url = s.url;
    f->target = s.target;
    f->align = s.align;
    f->leftMargin = s.leftMargin;
    f->rightMargin = s.rightMargin;
    f->indent = s.indent;
    f->leading = s.leading;
    f->letterSpacing = s.letterSpacing;
    auto copy = makeRef<FontDef>(name, extension, file, f, border->clone());
    // Goes through get_size, so the copy's size is a whole number: 12.5 becomes 12, and an unset
    // size becomes 0.
    copy->set_size(get_size());
    return copy;
}

Ref<FontDef> FontDef::copyFromTextField(const platform::TextField& field) {
    const TextFormat& src = field.get_defaultTextFormat();
    auto def = makeRef<FontDef>(String(), String(".ttf"), String());
    // Must come before the copying below: fromStr sets bold and italic from the font's name, and
    // the field's own flags then replace them.
    def->fromStr(src.font);
    TextFormat& f = *def->format;
    f.font = src.font;
    f.size = src.size;
    f.color = src.color;
    f.bold = src.bold;
    f.italic = src.italic;
    f.underline = src.underline;
    f.url = src.url;
    f.letterSpacing = src.letterSpacing;
    f.leading = src.leading;
    f.target = src.target;
    f.align = src.align;
    return def;
}

Ref<FontDef> FontDef::copyFromVxText(const VxText& text) {
    Ref<FontDef> def = text.textField ? copyFromTextField(*text.textField)
                                      : makeRef<FontDef>(String(), String(".ttf"), String());
    // Run again with the text's own font name, so bold and italic follow that name, and so do name
    // and file where a font asset matches.
    def->fromStr(text.get_font());
    def->border->style = text.borderStyle;
    def->border->color = text.borderColor;
    def->border->quality = text.borderQuality;
    def->border->size = text.borderSize;
    return def;
}

Ref<FontDef> FontDef::fromXML(pugi::xml_node data) {
    const String face = U::xml_str(data, "font");
    const String style = U::xml_str(data, "style");
    String fontFile;
    if (!face.empty()) fontFile = VxUI::font(face, style);
    const Int size = VxUI::fontSize(fontFile, U::xml_i(data, "size", 8));
    const VxColor color =
        U::xml_color(data, "color", false, VxColor(0xFFFFFFFFu)).value_or(VxColor(0xFFFFFFFFu));
    const String align = U::xml_str(data, "align", true);
    TextFormatAlign a = TextFormatAlign::LEFT;
    if (align == "center")
        a = TextFormatAlign::CENTER;
    else if (align == "justify")
        a = TextFormatAlign::JUSTIFY;
    else if (align == "right")
        a = TextFormatAlign::RIGHT;

    auto def = makeRef<FontDef>(face, String(".ttf"), fontFile);
    def->format->color = color.value;
    def->format->size = size;
    def->format->align = a;
    def->set_size(size);
    // The file is already set at this point, so its style letter is rewritten from the style word:
    // vera.ttf with "bold" becomes verab.ttf.
    def->setFontStyle(style);
    def->border = BorderDef::fromXML(data);
    return def;
}

Int FontDef::get_size() {
    // The format can be changed directly, so its size is read afresh each time; the remembered
    // value only serves when there is no format.
    if (format) _size = num::toInt(format->size.value_or(0));
    return _size;
}

Int FontDef::set_size(Int value) {
    if (format) format->size = value;
    _size = value;
    return value;
}

void FontDef::apply(platform::TextField* field, VxText* text) const {
    if (field) field->setTextFormat(*format);
    if (text) applyVx(*text);
}

platform::TextField& FontDef::applyTxt(platform::TextField& field) const {
    field.setTextFormat(*format);
    return field;
}

VxText& FontDef::applyVx(VxText& text) const {
    std::optional<String> alignment;
    if (format->align) alignment = VxTextAlign::fromOpal(format->align);
    // An unset colour is sent as opaque white and an unset size as 0. Border size and quality are
    // not sent here; BorderDef::apply does that.
    text.setFormat(file.empty() ? std::nullopt : std::optional<String>(file),
                   num::toInt(format->size.value_or(0)),
                   format->color ? VxColor(*format->color) : VxColor(0xFFFFFFFFu), alignment, border->style,
                   border->color);
    // A text names an asset font by its family, which would draw a style file (verab.ttf)
    // in the regular face: the file's own style goes to the text as well.
    if (!file.empty() && fontAssetExists(file)) {
        const platform::FontStyle style = platform::FontLibrary::get().styleOfAsset(*U::safeAssetId(file));
        text.set_bold(platform::isBold(style));
        text.set_italic(platform::isItalic(style));
    }
    return text;
}

void FontDef::fromStr(const std::optional<String>& text_, Int depth) {
    // The depth limit ends a loop that registered names can cause: if FontFixer maps vera to
    // vera.ttf, stripping the extension gives vera, which is mapped to vera.ttf again. Depths 0 to
    // 3 do work, and a call at depth 4 returns at once.
    if (depth > 3) return;
    const std::optional<String> text = FontFixer::fix(text_);
    const String style = getFontStyle(text);
    setFontStyle(style);
    std::optional<std::string_view> found;
    if (text) {
        for (std::string_view ext : EXTENSIONS) {
            if (utext::contains(*text, ext) && fontAssetExists(*text)) {
                name = *text;
                file = *text;
                found = ext;
                break;
            }
        }
    }
    if (!found) {
        if (text) {
            // The first extension that gives an existing asset wins, so vera.ttf is preferred to
            // vera.otf. If none does, the name stays as it was.
            for (std::string_view ext : EXTENSIONS) {
                if (fontAssetExists(*text + String(ext))) {
                    name = *text;
                    file = *text + String(ext);
                    break;
                }
            }
        }
        // Repeated because the file may just have been replaced, and its style letter has to match
        // the flags.
        setFontStyle(style);
        return;
    }
    // A second pass settles name and style. vera.ttf is tried again as vera, which becomes the
    // name; verab.ttf has a style letter, so just "b" is passed on, which sets bold and, unless b
    // is itself a font, keeps the name verab.ttf.
    const String stripped = stripFontExtensions(text).value_or(String());
    if (getFontStyle(stripped).empty())
        fromStr(stripped, depth + 1);
    else
        fromStr(stripped.substr(stripped.size() - 1), depth + 1);
}

// Case does not matter. Null, empty or unknown words clear both flags, so a call replaces the
// earlier style rather than adding to it.
void FontDef::setFontStyle(const std::optional<String>& style) {
    const String s = utext::toLower(style.value_or(String()));
    bool bold = false, italic = false;
    if (s == "b" || s == "bold") {
        bold = true;
    } else if (s == "i" || s == "italic") {
        italic = true;
    } else {
        static constexpr std::string_view both[] = {"all",  "bi", "bold-italic", "bolditalic",
                                                    "both", "ib", "italicbold",  "z"};
        for (std::string_view w : both)
            if (s == w) bold = italic = true;
    }
    format->bold = bold;
    format->italic = italic;
    fixFontName();
}

// Only the last letter before the extension counts: verab.ttf gives "b" and vera.ttf an empty
// string. The base name of a plain face must therefore not end in b, i or z, or it is taken for a
// styled one.
String FontDef::getFontStyle(const std::optional<String>& text) {
    if (!text || text->empty()) return String();
    const String s = *stripFontExtensions(text);
    if (s.empty()) return String();
    const char last = utext::lower(s.back());
    if (last == 'b' || last == 'i' || last == 'z') return String(1, last);
    return String();
}

String FontDef::getFontExtension(const std::optional<String>& text) {
    if (!text) return String();
    // Matches the extension anywhere in the text, not just at the end, and tries .ttf first.
    for (std::string_view ext : EXTENSIONS)
        if (utext::contains(*text, ext)) return String(ext);
    return String();
}

std::optional<String> FontDef::stripFontExtensions(const std::optional<String>& text) {
    if (!text) return text;
    String s = *text;
    for (std::string_view ext : EXTENSIONS) s = utext::replaceAll(s, ext, "");
    return s;
}

void FontDef::fixFontName() {
    const String letter = getFontStyle(file);
    const String ext = getFontExtension(file);
    String base = stripFontExtensions(file).value_or(String());
    // The old letter goes before the new one is added, or styles would pile up: verab.ttf set to
    // italic becomes vera and then verai.ttf, not verabi.ttf. Whether the new file exists is not
    // checked.
    if (!letter.empty() && !base.empty()) base.pop_back();
    const bool bold = format->bold.value_or(false), italic = format->italic.value_or(false);
    const char* newLetter = bold && italic ? "z" : bold ? "b" : italic ? "i" : "";
    file = base + newLetter + ext;
}

String FontDef::formatToString(const TextFormat& f) {
    return "{font:" + optionalText(f.font) + ",size:" + optionalText(f.size) +
           ",color:" + optionalText(f.color) + ",bold:" + optionalText(f.bold) +
           ",italic:" + optionalText(f.italic) + ",underline:" + optionalText(f.underline) +
           ",align:" + optionalText(f.align) + "}";
}

String FontDef::toString() {
    return "{name:" + name + ",size:" + num::toString(get_size()) + ",file:" + file +
           ",extension:" + extension + ",format:" + formatToString(*format) +
           ",border:" + border->toString() + "}";
}

const VxPropertyRegistry& FontDef::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.FontDef");
        VxPropertyRegistry::Builder<FontDef>(reg)
            .field("name", &FontDef::name)
            .prop("size", &FontDef::get_size, &FontDef::set_size)
            .field("extension", &FontDef::extension)
            .field("file", &FontDef::file)
            .object<BorderDef>(
                "border", [](FontDef& f) { return f.border; },
                [](FontDef& f, BorderDef* b) {
                    // Null is refused because applyVx, clone and toString dereference the border
                    // without a check.
                    if (!b) throw Error("FontDef.border: a font definition always has a border");
                    f.border = Ref<BorderDef>(b);
                },
                false)
            .method("clone", [](FontDef& f) { return f.clone(); })
            .method("fromStr", [](FontDef& f, std::optional<String> text,
                                  std::optional<Int> depth) { f.fromStr(text, depth.value_or(0)); })
            .method("setFontStyle", [](FontDef& f, std::optional<String> style) { f.setFontStyle(style); })
            .method("fixFontName", &FontDef::fixFontName)
            .method("toString", &FontDef::toString)
            .staticMethod("getFontStyle", [](std::optional<String> t) { return getFontStyle(t); })
            .staticMethod("getFontExtension", [](std::optional<String> t) { return getFontExtension(t); })
            .staticMethod("stripFontExtensions",
                          [](std::optional<String> t) { return stripFontExtensions(t); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
