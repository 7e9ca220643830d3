// VxUI: tooltips read from layout documents.
#include "vexel/addons/ui/TooltipData.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUITooltipManager.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

using namespace utext;

namespace {

// Gives no value when the node has no such colour, so that styleFix can still fill the field from
// the defaults.
std::optional<Int> colorOf(const XmlNode& node, const char* attribute) {
    std::optional<VxColor> c = U::xml_color(node, attribute);
    if (!c) return std::nullopt;
    return c->toInt();
}

}  // namespace

// Does nothing without a widget, a tooltip child or a manager at the leaf state, so a layout may
// carry tooltips that end up unregistered.
void VxUI::loadTooltip(VxSprite* thing, const XmlNode& data) {
    if (!thing) return;
    const XmlNode node = data.child("tooltip");
    if (!node) return;
    Ref<TooltipData> tooltip = loadTooltipData(node);
    // Without a UI state at the leaf there is no manager to register with.
    IVxUIState* state = getLeafUIState();
    VxUITooltipManager* manager = state ? state->get_tooltips() : nullptr;
    if (!manager) return;
    // A check box is registered through its inner button, which supplies the hover. The entry is
    // keyed by that button, so a lookup with the check box itself does not match it.
    if (auto* check = dynamic_cast<VxUICheckBox*>(thing); check && check->button)
        manager->add(check->button, tooltip);
    else
        manager->add(Ref<VxObject>(thing), tooltip);
}

// Merges the node with default:tooltip first and with its use_def definition second, so the
// use_def name may itself come from the default. An empty node yields the default definition
// alone, which is how the manager's init reads it.
Ref<TooltipData> VxUI::loadTooltipData(const XmlNode& data) {
    auto tooltip = makeRef<TooltipData>();
    tooltip->title = String();
    tooltip->body = String();
    auto style = makeRef<TooltipStyle>();
    // -1 marks a size or padding as absent for styleFix; 0 would be kept as a real value.
    style->titleWidth = style->bodyWidth = style->borderSize = -1;
    style->leftPadding = style->rightPadding = style->topPadding = style->bottomPadding = -1;
    tooltip->style = style;

    XmlNode node = data;
    if (XmlNode fallback = getDefinition("default:tooltip"))
        node = node ? consolidateData(node, fallback, true) : fallback;
    if (!node) return tooltip;
    const String useDef = U::xml_str(node, "use_def", true);
    if (!useDef.empty())
        if (XmlNode definition = getDefinition(useDef)) node = consolidateData(node, definition, true);

    // The text attribute is read before the title child: both write the title, so a child with
    // text of its own wins.
    if (node.hasAttribute("text")) loadTooltipText(node, "text", *tooltip);
    if (XmlNode title = node.child("title")) loadTooltipText(title, "text", *tooltip);
    if (XmlNode body = node.child("body")) loadTooltipText(body, "text", *tooltip);
    tooltip->anchor = loadAnchor(node);
    _loadTooltipStyle(node, *tooltip);
    return tooltip;
}

void VxUI::loadTooltipText(const XmlNode& data, std::string_view attribute, TooltipData& tooltip) {
    const std::string_view name = data.name();
    const bool isBody = name == "body";
    if (!isBody && name != "title" && name != "tooltip") return;
    if (!tooltip.style) tooltip.style = makeRef<TooltipStyle>();
    TooltipStyle& style = *tooltip.style;

    // Text and offset come from the element itself, before the definition is merged in, so a
    // definition can supply font, border, colour and width but neither text nor position.
    const String text = loadString(data, attribute);
    const Float x = loadWidth(data, 0, "x");
    const Float y = loadHeight(data, 0, "y");
    XmlNode node = data;
    const String useDef = U::xml_str(data, "use_def", true);
    if (!useDef.empty())
        if (XmlNode definition = getDefinition(useDef)) node = consolidateData(node, definition);

    Ref<BorderDef> border = loadBorder(node);
    Ref<FontDef> font = _loadFontDef(node);
    // Opaque black stands in when the node gives no colour, so the format's colour is not left
    // unset.
    font->format->color = loadColor(node, "color", VxColor(0xFF000000u)).value;
    const Int width = num::toInt(loadWidth(node, -1, "width"));

    (isBody ? style.bodyOffset : style.titleOffset) = VxPoint::get(x, y);
    (isBody ? style.bodyFormat : style.titleFormat) = font;
    (isBody ? style.bodyWidth : style.titleWidth) = width;
    (isBody ? style.bodyBorder : style.titleBorder) = border;
    // An empty text keeps what an earlier call stored.
    if (!text.empty()) (isBody ? tooltip.body : tooltip.title) = text;
}

void VxUI::_loadTooltipStyle(const XmlNode& node, TooltipData& tooltip) {
    if (!tooltip.style) tooltip.style = makeRef<TooltipStyle>();
    TooltipStyle& style = *tooltip.style;
    style.background = colorOf(node, "background");
    style.borderSize = U::xml_i(node, "border", -1);
    style.borderColor = colorOf(node, "border_color");
    // An attribute that is present but empty gives an asset made from an empty string, which is
    // kept apart from the blank asset of a missing attribute.
    if (std::optional<std::string_view> arrow = U::xml_attr(node, "arrow"))
        style.arrow = arrow->empty() ? VxGraphicAsset(String()) : VxGraphicAsset(U::gfx(String(*arrow)));
    else
        style.arrow = VxGraphicAsset();
    style.autoSizeHorizontal = U::xml_bool(node, "auto_size_horizontal", true);
    style.autoSizeVertical = U::xml_bool(node, "auto_size_vertical", true);
    // pad_all wins over the single sides: a value of 5 sets all four to 5 and pad_left is not
    // read. Without it a missing side becomes 0, which styleFix keeps instead of taking the
    // default style's padding.
    const Int all = num::toInt(loadHeight(node, -1, "pad_all"));
    if (all != -1) {
        style.leftPadding = style.rightPadding = style.topPadding = style.bottomPadding = all;
    } else {
        style.leftPadding = num::toInt(loadWidth(node, 0, "pad_left"));
        style.rightPadding = num::toInt(loadWidth(node, 0, "pad_right"));
        style.topPadding = num::toInt(loadHeight(node, 0, "pad_top"));
        style.bottomPadding = num::toInt(loadHeight(node, 0, "pad_bottom"));
    }
}

}  // namespace vexel
