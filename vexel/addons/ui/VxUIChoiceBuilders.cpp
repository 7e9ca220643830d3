// VxUI: the builders of check boxes, radio groups and tab menus.
#include <algorithm>

#include "platform/core/Num.h"
#include "vexel/addons/ui/BorderDef.h"
#include "vexel/addons/ui/CheckStyle.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIList.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/VxUITypedButton.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

// Gives the first child of that name and ignores later ones. Without one it gives an empty node,
// which tests as false.
XmlNode firstChild(const XmlNode& data, std::string_view name) {
    std::vector<XmlNode> found = data.elements(name);
    return found.empty() ? XmlNode() : found.front();
}

// Shows whether a picture names an image at all.
Bool hasPicture(const VxUICheckBox::Picture& picture) {
    // A sprite reference that is null counts as no picture.
    if (const Ref<VxSprite>* sprite = std::get_if<Ref<VxSprite>>(&picture)) return static_cast<bool>(*sprite);
    if (const VxGraphicAsset* asset = std::get_if<VxGraphicAsset>(&picture)) {
        if (asset->isNull()) return false;
        // Only an id that is there and empty means no image; an asset without an id, but not null,
        // counts as a picture.
        const String* id = asset->assetId();
        return !id || !id->empty();
    }
    // Reached when the picture holds neither a sprite nor an asset.
    return false;
}

// Recolours a tab's label white with a clear one-pixel outline; a tab without a label is
// left alone.
template <class B>
void whitenLabel(B& button) {
    // Serves buttons whose label is a VxUIText and those whose label is a plain VxSprite, which is
    // why the text calls below hang on a cast at run time.
    const auto& label = button.get_label();
    if (!label) return;
    label->set_color(VxColor(0xFFFFFFu));
    if (auto* text = dynamic_cast<VxUIText*>(label.get())) {
        text->set_borderStyle(VxTextBorderStyle::OUTLINE);
        text->set_borderColor(VxColor(0u));
        text->set_borderSize(1);
        text->set_borderQuality(1);
    }
}

}  // namespace

// Ties three element names to their loaders. Each builder uses only the first node it is given and
// hands the widget back as a VxSprite.
void VxUI::addChoiceBuilders(VxUIIndex<Builder>& t) {
    t.set("checkbox",
          [](VxUI& ui, const XmlNode& data, const XmlNode&) { return Ref<VxSprite>(ui.loadCheckBox(data)); });
    t.set("radio_group", [](VxUI& ui, const XmlNode& data, const XmlNode&) {
        return Ref<VxSprite>(ui._loadRadioGroup(data));
    });
    t.set("tab_menu",
          [](VxUI& ui, const XmlNode& data, const XmlNode&) { return Ref<VxSprite>(ui._loadTabMenu(data)); });
}

// [SECTION] Check boxes and radio groups

VxUICheckBox::Picture VxUI::_loadChoiceGraphic(const XmlNode& data, std::string_view attribute,
                                               std::string_view childName) {
    // The attribute wins over the child: with box_src set, a "box" child is not even looked at.
    const String src = U::xml_str(data, attribute, true);
    if (!src.empty()) return VxGraphicAsset(U::gfx(src));
    const XmlNode child = firstChild(data, childName);
    // An empty picture makes the check box fall back to its default asset.
    if (!child) return {};
    Ref<VxSprite> built;
    // A slice9 attribute on the child chooses a nine-slice sprite, anything else a plain one.
    if (!U::xml_str(child, "slice9").empty())
        built = Ref<VxSprite>(load9SliceSprite(child, ""));
    else
        built = Ref<VxSprite>(_loadSprite(child));
    // A nine-slice sprite of no size is none: the widget's default stands in.
    if (!built) return {};
    return built;
}

// Resolves the label attribute through getText, with "ui" as the context when the node names none.
String VxUI::_loadChoiceLabel(const XmlNode& data) {
    return getText(U::xml_str(data, "label"), U::xml_str(data, "context", true, "ui"), true,
                   U::xml_str(data, "code", true));
}

Ref<VxUICheckBox> VxUI::loadCheckBox(const XmlNode& data) {
    const String label = _loadChoiceLabel(data);
    const Bool checked = U::xml_bool(data, "checked");
    // Without label_width the label is 100 wide, the same as the constructor's default.
    const Int labelWidth = num::toInt32(loadWidth(data, 100, "label_width"));
    std::optional<VxUIParams> params = getParams(data);

    VxUICheckBox::Picture box = _loadChoiceGraphic(data, "box_src", "box");
    VxUICheckBox::Picture check = _loadChoiceGraphic(data, "check_src", "check");

    auto checkBox = makeRef<VxUICheckBox>(0, 0, std::move(box), std::move(check), label, labelWidth,
                                          std::move(params), nullptr);
    // The format goes on before set_text below, so that the label is measured in its final font.
    formatButtonText(data, checkBox.get());
    checkBox->set_textX(num::toInt32(loadWidth(data, 0, "text_x")));
    checkBox->set_textY(num::toInt32(loadHeight(data, 0, "text_y")));
    // The constructor already had this text. Setting it again raises checkbox_dirty, and the next
    // update fits the button to the formatted label.
    checkBox->set_text(label);
    // Sets the mark and state without callback or event, so loading a checked box does not look
    // like a click.
    checkBox->set_checked(checked);
    return checkBox;
}

Ref<VxUIRadioGroup> VxUI::_loadRadioGroup(const XmlNode& data) {
    // Each radio picture is 11 by 11 unless the node says otherwise.
    const Int radioWidth = num::toInt32(loadWidth(data, 11, "radio_width"));
    const Int radioHeight = num::toInt32(loadHeight(data, 11, "radio_height"));
    // Zero stands for a size not given; the end of this method then leaves the group's own size
    // alone.
    const Int height = num::toInt32(loadHeight(data, 0));
    const Int width = num::toInt32(loadWidth(data, 0));
    const Int labelWidth = num::toInt32(loadWidth(data, 100, "label_width"));

    const std::vector<XmlNode> radios = data.elements("radio");
    std::vector<String> ids, labels;
    ids.reserve(radios.size());
    labels.reserve(radios.size());
    // Ids and labels are filled in the same pass, so one index means the same radio in both lists.
    for (const XmlNode& radio : radios) {
        ids.push_back(U::xml_name(radio));
        labels.push_back(_loadChoiceLabel(radio));
    }
    // Intended: the group lists its options in reverse document order, the last radio first.
    std::reverse(ids.begin(), ids.end());
    // Both lists must be turned round together, or ids would be paired with the wrong labels:
    // radios a, b, c give c, b, a in each.
    std::reverse(labels.begin(), labels.end());

    const Float ySpace = loadHeight(data, 25, "y_space");
    std::optional<VxUIParams> params = getParams(data);

    // The child element for the radio picture is called "box", as for a check box, while its
    // attribute is radio_src.
    const VxUICheckBox::Picture radioPicture = _loadChoiceGraphic(data, "radio_src", "box");
    const VxUICheckBox::Picture dotPicture = _loadChoiceGraphic(data, "dot_src", "dot");

    // Both stay null unless the node has a matching button element, and the group then gets no
    // offset for that button.
    Ref<VxPoint> prevOffset, nextOffset;
    for (const XmlNode& button : data.elements("button")) {
        const String name = U::xml_name(button);
        Ref<VxPoint>* target = name == "previous" || name == "prev" ? &prevOffset
                               : name == "next"                     ? &nextOffset
                                                                    : nullptr;
        // Buttons with names other than "previous", "prev" or "next" are skipped.
        if (!target) continue;
        // A second button of the same kind replaces the first; the first goes back to the pool.
        *target = VxDestroyUtil::put(std::move(*target));
        *target = VxPoint::get(U::xml_f(button, "x", 0), U::xml_f(button, "y", 0));
    }

    auto group = makeRef<VxUIRadioGroup>(0, 0, std::move(ids), std::move(labels), nullptr, ySpace, radioWidth,
                                         radioHeight, labelWidth, VxUIList::DEFAULT_MORE_STRING, prevOffset,
                                         nextOffset, nullptr, nullptr);
    // The constructor was given no parameters, so they are set here, after the group exists.
    group->set_params(std::move(params));
    // A dot without a radio picture is not applied.
    if (hasPicture(radioPicture)) group->loadGraphics(radioPicture, dotPicture);

    const Float textX = num::toInt32(loadWidth(data, 0, "text_x"));
    const Float textY = num::toInt32(loadHeight(data, 0, "text_y"));
    std::vector<Ref<VxUICheckBox>>& built = group->getRadios();
    // Only the first radio that yields a formatted text supplies the group's active style; later
    // ones are formatted but do not replace it.
    Bool styled = false;
    // The radios run from the last to the first, so each meets the radio element it shows.
    const size_t pairs = std::min(built.size(), radios.size());
    // Stops at the shorter of the two lists, so neither index can run past its end.
    for (size_t i = 0; i < pairs; ++i) {
        // With radios a, b, c the group holds c, b, a: i = 0 reads built[2], which is a, and so
        // meets radios[0].
        const Ref<VxUICheckBox>& radio = built[built.size() - 1 - i];
        if (!radio) continue;
        // The format is read from the group's node, so all radios share it; only the tooltip comes
        // from the radio's own element.
        Ref<VxText> text = formatButtonText(data, radio.get());
        if (text && !styled) {
            styled = true;
            auto border = makeRef<BorderDef>(text->borderStyle, text->borderColor, text->borderSize,
                                             text->borderQuality);
            // The style joins white with the font, alignment, colour and border just applied to
            // this radio, so it matches what formatButtonText made.
            group->set_activeStyle(makeRef<CheckStyle>(VxColor(0xffffffu), FontDef::copyFromVxText(*text),
                                                       text->get_alignment(), text->color, border));
        }
        radio->set_textX(textX);
        radio->set_textY(textY);
        loadTooltip(radio.get(), radios[i]);
    }

    if (width != 0) {
        // Width and height are tested separately, and either one alone is enough to fix the size.
        group->fixedSize = true;
        group->set_width(width);
    }
    if (height != 0) {
        group->fixedSize = true;
        group->set_height(height);
    }
    return group;
}

// [SECTION] Tab menus

Ref<VxUITabMenu> VxUI::_loadTabMenu(const XmlNode& data) {
    // Without back_def, or when the definition is not found, the menu's own node describes the
    // back.
    const String backDef = U::xml_str(data, "back_def");
    const XmlNode backDefinition = backDef.empty() ? XmlNode() : getDefinition(backDef);
    // The definition is merged as the node: an attribute both set is the definition's.
    const XmlNode backNode =
        backDefinition ? consolidateData(backDefinition, data) : consolidateData(data, data);

    // Only "region" and "sprite" are told apart; "chrome" and any other value give a nine-slice
    // sprite.
    const String backType = U::xml_str(data, "back_type", true, "chrome");
    Ref<VxSprite> back;
    if (backType == "region")
        back = makeRef<VxUIRegion>();
    else if (backType == "sprite")
        back = Ref<VxSprite>(_loadSprite(backNode));
    else
        back = Ref<VxSprite>(load9SliceSprite(backNode, "tab_menu"));

    Bool stretch = U::xml_bool(data, "stretch_tabs");
    // Slot 0 is for the toggled tab and slot 1 for the untoggled ones. An attribute missing from
    // the stacking element keeps its default.
    std::vector<String> stacking{VxUITabMenu::STACK_FRONT, VxUITabMenu::STACK_BACK};
    if (const XmlNode s = firstChild(data, "stacking")) {
        stacking[0] = U::xml_str(s, "toggled", true, VxUITabMenu::STACK_FRONT);
        stacking[1] = U::xml_str(s, "untoggled", true, VxUITabMenu::STACK_BACK);
    }

    // No spacing and a spacing of 0 are different: without the attribute the menu receives none,
    // with "0" it receives 0.
    std::optional<Float> spacing;
    if (!U::xml_str(data, "spacing", true).empty()) spacing = loadWidth(data, 0, "spacing");

    Ref<VxPoint> tabOffset = VxPoint::get(loadWidth(data, 0, "tab_x"), loadHeight(data, 0, "tab_y"));

    const std::vector<XmlNode> tabNodes = data.elements("tab");
    XmlNode tabTemplate;
    String templateName;
    // One template serves all tabs. If several tabs name a use_def, the last one wins: x, none, y
    // gives y.
    for (const XmlNode& tab : tabNodes) {
        const String useDef = U::xml_str(tab, "use_def");
        if (!useDef.empty()) templateName = useDef;
    }
    // A named definition comes first; otherwise the first tab element serves as the template for
    // the rest.
    if (!templateName.empty())
        tabTemplate = getDefinition(templateName);
    else if (!tabNodes.empty())
        tabTemplate = tabNodes.front();

    std::vector<Ref<VxSprite>> tabs;
    for (const XmlNode& tab : tabNodes) {
        const String name = U::xml_name(tab);
        // A tab without a name is left out of the menu altogether.
        if (name.empty()) continue;
        // The tab goes in as the node, so its own attributes win and the template only fills in
        // what it lacks.
        const XmlNode merged = consolidateData(tab, tabTemplate);
        Ref<VxSprite> button = loadButton(merged, true, true, "tab_menu");
        if (!button) continue;
        if (IVxUIWidget* widget = asWidget(button.get())) widget->set_name(name);
        // Tabs enter the list in document order, and only those for which a button was built.
        tabs.push_back(button);
        loadTooltip(button.get(), merged);
    }

    if (!tabs.empty()) {
        // A text child in the template means the labels were styled through it. Without one they
        // get the plain white look.
        if (!tabTemplate || !firstChild(tabTemplate, "text")) {
            // A tab may be a button of either label type, so both casts are tried; a sprite that
            // is neither keeps its look.
            for (const Ref<VxSprite>& tab : tabs) {
                if (auto* text = dynamic_cast<VxUITypedButton<VxUIText>*>(tab.get()))
                    whitenLabel(*text);
                else if (auto* sprite = dynamic_cast<VxUITypedButton<VxSprite>*>(tab.get()))
                    whitenLabel(*sprite);
            }
        }
        // With no width in the template the tabs are stretched even if stretch_tabs is false. A
        // width given only on a later tab does not count, as just the template is asked.
        if (!tabTemplate || !tabTemplate.hasAttribute("width")) stretch = true;
    }

    // A menu without tabs is still built, with an empty list and stretch as the node set it.
    auto menu =
        makeRef<VxUITabMenu>(back, tabs, std::nullopt, tabOffset, stretch, spacing, std::move(stacking));

    // Groups come after the menu because each is a VxUI of its own, created from its group element
    // with the menu handed in.
    for (const XmlNode& groupNode : data.elements("group")) {
        Ref<VxUI> tabGroup = create(groupNode, menu.get(), this, _ptr_tongue, "", nullptr);
        // The name is set before addGroup, so the menu receives a group that already carries it.
        tabGroup->name = U::xml_name(groupNode);
        menu->addGroup(tabGroup);
    }
    return menu;
}

}  // namespace vexel
