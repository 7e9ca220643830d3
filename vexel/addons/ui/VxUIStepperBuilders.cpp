// VxUI: the numeric-stepper and drop-down elements.
#include "platform/core/Error.h"
#include "vexel/addons/ui/StrNameLabel.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

using namespace utext;

namespace {

// Gives null for a null widget and for one of another type, so a part of the wrong kind is treated
// like a part that was not given.
template <class T>
Ref<T> as(const Ref<VxSprite>& widget) {
    return Ref<T>(dynamic_cast<T*>(widget.get()));
}

// A copy of the definition without its parameter children, for parts built with the
// parameter flag off.
XmlNode withoutParams(const XmlNode& definition) {
    // The children are removed from a copy, because the definition itself can be used again by
    // other elements that need its parameters.
    XmlNode copy = U::copyXml(definition);
    pugi::xml_node node = copy.node();
    while (pugi::xml_node p = node.child("param")) node.remove_child(p);
    return copy;
}

}  // namespace

// Gives null for an empty definition or a type without a builder. The definition fills both node
// arguments of the builder, as there is no separate element that uses it.
Ref<VxSprite> VxUI::_buildPart(std::string_view type, const XmlNode& definition) {
    if (!definition) return nullptr;
    const Builder* builder = findBuilder(type);
    if (!builder) return nullptr;
    return (*builder)(*this, definition, definition);
}

Ref<VxSprite> VxUI::_buildPartGuarded(std::string_view type, const XmlNode& definition) {
    // A platform error in one part leaves that part out; other errors pass through.
    try {
        return _buildPart(type, definition);
    } catch (const Error&) {
        return nullptr;
    }
}

// Reads the numbers with their defaults (0 to 10 in steps of 1, starting at 0), then loads the
// optional text, plus and minus children. A child that is absent or of the wrong type reaches the
// stepper as null.
Ref<VxUINumericStepper> VxUI::_loadNumericStepper(const XmlNode& data, Bool setCallback) {
    const Float step = U::xml_f(data, "step", 1);
    const Float value = U::xml_f(data, "value", 0);
    const Float min = U::xml_f(data, "min", 0);
    const Float max = U::xml_f(data, "max", 10);
    const Int decimals = U::xml_i(data, "decimals", 0);
    const Bool percent = U::xml_bool(data, "percent", false);
    String stack = U::xml_str(data, "stack", true);
    // The second attribute counts only when the first is empty: stack="h" with stacking="v" stays
    // horizontal. Any value outside the three vertical spellings, or none, also means horizontal.
    if (stack.empty()) stack = U::xml_str(data, "stacking", true);
    const bool vertical = stack == "v" || stack == "vert" || stack == "vertical";
    const Int stacking = vertical ? VxUINumericStepper::STACK_VERTICAL : VxUINumericStepper::STACK_HORIZONTAL;

    Ref<VxText> text;
    Ref<VxUINumericStepper::Button> plus, minus;
    if (XmlNode child = data.child("text")) text = as<VxText>(_loadThing("text", child));
    if (XmlNode child = data.child("plus"))
        plus = as<VxUINumericStepper::Button>(_loadThing("button", child));
    if (XmlNode child = data.child("minus"))
        minus = as<VxUINumericStepper::Button>(_loadThing("button", child));

    auto stepper = makeRef<VxUINumericStepper>(0, 0, step, value, min, max, decimals, stacking, text, plus,
                                               minus, percent);
    // When setCallback is false the parameters in the data are not attached.
    if (setCallback) stepper->set_params(getParams(data));
    return stepper;
}

// Assembles the menu from named definitions: back, text and button go into a header, the panel
// goes to the menu, and the entries come either from data children or from asset children. Parts
// that could not be made are passed on as null.
Ref<VxUIDropDownMenu> VxUI::_loadDropDownMenu(const XmlNode& data) {
    String label = U::xml_str(data, "label");
    const String context = U::xml_str(data, "context", true, "ui");
    const String code = U::xml_str(data, "code", true);
    label = getText(label, context, true, code);

    // A definition name that names no definition leaves its part to the defaults.
    const XmlNode backDef = getDefinition(U::xml_str(data, "back_def", true));
    const XmlNode panelDef = getDefinition(U::xml_str(data, "panel_def", true));
    const XmlNode buttonDef = getDefinition(U::xml_str(data, "button_def", true));
    const XmlNode labelDef = getDefinition(U::xml_str(data, "label_def", true));

    Ref<VxSprite> back;
    Ref<VxUI9SliceSprite> panel;
    // Back and panel are built without the guard, so a platform error in either leaves this
    // method, whereas one in the button or the label only drops that part.
    if (backDef) back = _buildPart("sprite", backDef);
    if (panelDef) panel = as<VxUI9SliceSprite>(_buildPart("chrome", panelDef));

    Ref<VxUISpriteButton> button;
    if (buttonDef) button = as<VxUISpriteButton>(_buildPartGuarded("button", withoutParams(buttonDef)));

    Ref<VxUIText> text;
    if (labelDef) {
        try {
            text = loadText(labelDef);
        } catch (const Error&) {
            text = nullptr;
        }
        // An empty label keeps the text that the definition gave.
        if (text && !label.empty()) text->set_text(label);
    }

    // At most one of these two is filled. Data children take precedence, and asset children are
    // then not read at all; with neither kind present both stay unset.
    std::optional<VxUIDropDownMenu::Items> items;
    std::optional<std::vector<Ref<VxUIButton>>> buttons;
    const std::vector<XmlNode> dataChildren = data.elements("data");
    if (!dataChildren.empty()) {
        items.emplace();
        for (const XmlNode& d : dataChildren)
            items->push_back(makeRef<StrNameLabel>(U::xml_str(d, "name", true), U::xml_str(d, "label")));
    } else if (const std::vector<XmlNode> assets = data.elements("asset"); !assets.empty()) {
        buttons.emplace();
        for (const XmlNode& a : assets) {
            const XmlNode def = getDefinition(U::xml_str(a, "def", true));
            // An asset without a definition, or whose button cannot be built, is left out and the
            // rest go on: three assets with one unknown definition give two buttons. If all fail,
            // the list is set but empty.
            if (!def) continue;
            Ref<VxUIButton> b = as<VxUIButton>(_buildPartGuarded("button", withoutParams(def)));
            if (!b) continue;
            // The name comes from the asset element, so several entries can share one definition
            // and still be told apart.
            b->name = U::xml_name(a);
            buttons->push_back(b);
        }
    }

    auto header = makeRef<VxUIDropDownHeader>(120, back, text, button);
    return makeRef<VxUIDropDownMenu>(0, 0, items, nullptr, header, panel, buttons);
}

}  // namespace vexel
