// VxUI: text lookup through the localisation provider, fonts, colours, borders and label
// styles read from layout elements.
#include "platform/core/Num.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/interfaces/IVxUIState.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

using namespace utext;

namespace {

// The style is lower-cased first, so "Bold" and "B" both give "b". The spellings that join bold
// and italic give "z". An empty or unknown style gives an empty suffix, which leaves the name
// built by fontStr without one.
std::string_view styleSuffix(std::string_view style) {
    const String s = toLower(style);
    if (s == "b" || s == "bold") return "b";
    if (s == "i" || s == "italic") return "i";
    for (const char* z :
         {"z", "bi", "ib", "boldi", "ibold", "bold-italic", "italic-bold", "bolditalic", "italicbold"})
        if (s == z) return "z";
    return "";
}

}  // namespace

// The localisation provider is asked first and the fallback function second, and either result
// passes through formatFromCode. With neither set, the flag itself comes back as it stands,
// without the code applied.
String VxUI::getText(const String& flag, const String& context, Bool safe, std::string_view code) {
    if (_ptr_tongue) return formatFromCode(_ptr_tongue->get(flag, context, safe), code);
    if (getTextFallback) return formatFromCode(getTextFallback(flag, context, safe), code);
    return flag;
}

// Codes are compared exactly, so "U" is not "u". An empty or unknown code returns the text
// unchanged, which lets callers pass the attribute straight on even when the element has none.
String VxUI::formatFromCode(const String& text, std::string_view code) {
    if (code == "fu") return U::FU(text);
    if (code == "fu_") return U::FU_(text);
    if (code == "l") return toLower(text);
    if (code == "u") return toUpper(text);
    return text;
}

String VxUI::loadString(const XmlNode& data, std::string_view attribute) {
    return getText(U::xml_str(data, attribute), U::xml_str(data, "context", true, "ui"), true,
                   U::xml_str(data, "code", true));
}

// Looks in the named attribute, then in "value" when the element itself bears that name, and only
// then takes defaultValue. The default covers missing text only: text that is present but cannot
// be parsed throws, so a mistyped colour does not quietly turn into the default.
VxColor VxUI::loadColor(const XmlNode& data, std::string_view attribute, VxColor defaultValue) const {
    String text = U::xml_str(data, attribute, true);
    // A colour element carries its colour in "value".
    if (text.empty() && data.name() == attribute) text = U::xml_str(data, "value", true);
    if (text.empty()) return defaultValue;
    std::optional<VxColor> color = VxColor::fromString(text);
    if (!color) throw Error("U.parseHex() unable to parse hex String " + text);
    return *color;
}

// The size set here replaces whatever BorderDef::fromXML left in the definition. It is rounded by
// the element's own rounding rule before it is narrowed to an integer.
Ref<BorderDef> VxUI::loadBorder(const XmlNode& data) const {
    Ref<BorderDef> border = BorderDef::fromXML(data);
    const Rounding rounding = getRound(data, "floor");
    const Float size = getDataSize("h", U::xml_str(data, "border_size", true), 1);
    border->size = num::toInt32(doRound(size, rounding));
    return border;
}

// An element without a font gives no value rather than an empty name, so loadText can pass "no
// face" on to setFormat.
std::optional<String> VxUI::loadFontFace(const XmlNode& data) const {
    const String face = U::xml_str(data, "font");
    if (face.empty()) return std::nullopt;
    return font(face, U::xml_str(data, "style"), String(".ttf"));
}

Ref<FontDef> VxUI::_loadFontDef(const XmlNode& data) {
    Ref<FontDef> def = FontDef::fromXML(data);
    const Int size = num::toInt32(loadHeight(data, 8, "size"));
    // fontSize needs the file name, so the definition has to be read from the element before its
    // size can be settled.
    def->set_size(fontSize(def->file, size));
    return def;
}

Ref<ButtonLabelStyle> VxUI::getLabelStyleFromData(const XmlNode& data) {
    Ref<FontDef> fontDef = _loadFontDef(data);
    const String align = U::xml_str(data, "align");
    // An empty alignment is turned into "no value", so the style can tell "not given" from a real
    // alignment.
    return makeRef<ButtonLabelStyle>(fontDef, align.empty() ? std::nullopt : std::optional<String>(align),
                                     loadColor(data), loadBorder(data));
}

Ref<ButtonLabelStyle> VxUI::getLabelStyleFromDefinition(std::string_view name, Bool recursive) {
    const XmlNode definition = getDefinition(name, recursive);
    // An unknown name gives null instead of an error, so callers have to test the result.
    if (!definition) return nullptr;
    return getLabelStyleFromData(definition);
}

// The order matters: the provider may swap the face first, then the folder is put in front unless
// it is already there, and the style suffix goes last. Without a provider, "verdana" with "bold"
// becomes "assets/fonts/verdanab". No file extension is added.
String VxUI::fontStr(std::string_view face, std::string_view style) {
    String name(face);
    if (std::shared_ptr<IFireTongue> tongue = getTongue()) name = tongue->getFont(name);
    if (!startsWith(name, "assets/fonts/")) name = "assets/fonts/" + name;
    name += styleSuffix(style);
    return name;
}

// [SECTION] Text elements

Ref<VxUIText> VxUI::loadText(const XmlNode& data) {
    const String text = getText(U::xml_str(data, "text"), U::xml_str(data, "context", true, "ui"), true,
                                U::xml_str(data, "code", true));
    const Int width = num::toInt32(loadWidth(data, 100));
    const Int height = num::toInt32(loadHeight(data, -1));
    const std::optional<String> face = loadFontFace(data);
    // Checked before the widget is built, so a rejected element leaves nothing half made.
    if (U::xml_bool(data, "input"))
        throw Error("VxUI._loadText(): <text> with input has been deprecated. Use <input_text> instead.");
    const String alignText = U::xml_str(data, "align");
    const std::optional<String> align = alignText.empty() ? std::nullopt : std::optional<String>(alignText);
    const Int size = num::toInt32(loadHeight(data, 8, "size", "floor"));
    const VxColor color = loadColor(data);
    Ref<BorderDef> border = loadBorder(data);

    auto widget = makeRef<VxUIText>(0, 0, width, text, size, true);
    // Format and border go on before the height is compared below, so the comparison sees the text
    // as it will be drawn.
    widget->setFormat(face, size, color, align);
    border->apply(*widget);
    widget->drawFrame();
    if (data.node().child("param")) widget->set_params(getParams(data));
    // A height of 0 or less keeps the height the text took by itself. Only a positive height that
    // differs causes a resize, and the width stays as it is.
    if (height > 0 && height != widget->get_height()) widget->resize(widget->get_width(), height);
    // The second assignment is always a change, so the picture is made after the steps above.
    widget->set_text(" ");
    widget->set_text(text);
    return widget;
}

}  // namespace vexel
