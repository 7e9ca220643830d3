// VxUI: modes, node conditionals, layout variables and parameter lists.
#include <algorithm>
#include <array>

#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIDocumentCache.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

using namespace utext;

namespace {

// An attribute that exists is overwritten in place instead of appended again, so the element keeps
// one attribute per name and the last write wins.
void setAttribute(pugi::xml_node node, const char* name, const char* value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) a = node.append_attribute(name);
    a.set_value(value);
}

}  // namespace

// [SECTION] Modes

void VxUI::setMode(const String& modeId, const String& targetId) {
    // A repeat does nothing, also with a target, and also once the mode has been added.
    if (modeId == _curr_mode) return;
    // Looked up before the id is recorded, but acted on further down, because a call with a target
    // leaves this object's own layout alone.
    XmlNode mode = getMode(modeId);
    // An unknown mode is recorded all the same.
    _curr_mode = modeId;
    // With a target, this object records the mode id but applies none of the mode's children
    // itself. The nested VxUI looks the mode up through its own getMode() and checks it against
    // its own current mode. A target that is missing or is not a VxUI is skipped.
    if (!targetId.empty()) {
        Ref<VxSprite> target = getAsset(targetId);
        if (VxUI* nested = dynamic_cast<VxUI*>(target.get())) nested->setMode(modeId, "");
        return;
    }
    if (!mode) return;
    // Holds a reference for the whole loop, so that a change which drops the last outside
    // reference cannot destroy this object while it is still iterating.
    Ref<VxUI> self(this);
    for (const XmlNode& child : mode.elements()) {
        // Conditionals are resolved before loadTest(), so the test sees the attributes as the
        // current locale, vorndef and window rules leave them.
        XmlNode change = applyNodeConditionals(child);
        if (loadTest(change)) applyModeChild(change);
    }
}

void VxUI::applyModeChild(const XmlNode& child) {
    const std::string_view type = child.name();
    if (type == "show" || type == "hide") {
        // Stays empty when the attribute is absent or blank, which lets showThing() tell "not
        // stated" from an explicit false.
        std::optional<Bool> active;
        if (std::optional<std::string_view> a = child.attribute("active"); a && !a->empty())
            active = U::xml_bool(child, "active", false);
        showThing(U::xml_name(child), type == "show", active);
    } else if (type == "position") {
        // A position for an unknown widget is skipped without an error. Element names not handled
        // in this chain are ignored in the same way.
        if (Ref<VxSprite> widget = getAsset(U::xml_name(child))) _loadPosition(child, widget.get());
    } else if (type == "align") {
        alignThing(child);
    } else if (type == "change") {
        changeThing(child);
    }
}

XmlNode VxUI::getMode(std::string_view key, Bool recursive) const {
    // The object's own index comes first, so a local mode hides one of the same name further up
    // the _superIndexUI chain. When nothing is found the result is an empty node, which tests as
    // false in setMode().
    if (const XmlNode* found = _mode_index.find(key)) return *found;
    if (recursive && _superIndexUI) return _superIndexUI->getMode(key, recursive);
    return {};
}

// [SECTION] Node conditionals

XmlNode VxUI::applyNodeConditionals(const XmlNode& info) {
    // Elements without a conditional child are returned as they are, which saves the copy. The
    // others are copied first, so the source element keeps its attributes and can be evaluated
    // afresh for another locale or window size.
    if (!info) return info;
    const pugi::xml_node node = info.node();
    const bool locale = node.child("locale"), vorndef = node.child("vorndef"), window = node.child("window");
    if (!locale && !vorndef && !window) return info;
    XmlNode copy = VxUIDocumentCache::copyElement(info);
    // The three passes write to the same copy, so the later one wins: if a locale rule sets width
    // to 10 and a window rule sets it to 20, the result is 20.
    if (locale) applyNodeChanges(copy, "locale");
    if (vorndef) applyNodeChanges(copy, "vorndef");
    if (window) applyNodeChanges(copy, "window");
    return copy;
}

// Edits the element behind the handle in place and returns the same handle, which is why
// applyNodeConditionals() can ignore the result. Pass a copy if the source must stay unchanged.
XmlNode VxUI::applyNodeChanges(const XmlNode& data, std::string_view nodeName) {
    String reference;
    if (nodeName == "locale") {
        if (!_ptr_tongue) return data;
        reference = toLower(_ptr_tongue->get_locale());
    } else if (nodeName == "window") {
        // A window 800 wide and 600 high gives "800,600". The whole text must be equal, so a
        // window rule covers one exact size and not a range.
        reference = num::toString(VxG::width) + "," + num::toString(VxG::height);
    }
    pugi::xml_node target = data.node();
    for (pugi::xml_node node = target.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || std::string_view(node.name()) != nodeName) continue;
        const String name = U::xml_name(node);
        // A vorndef rule without a name applies unconditionally, while a named one depends on
        // checkVorndef(). Locale and window rules need their name to equal the reference text.
        const bool match = nodeName == "vorndef" ? name.empty() || U::checkVorndef(name) : name == reference;
        if (!match) continue;
        // Every attribute of every change child is copied onto the element. Matching rules are
        // taken in document order, so a later one overrides an earlier one that sets the same
        // attribute.
        for (pugi::xml_node change = node.child("change"); change; change = change.next_sibling("change"))
            for (pugi::xml_attribute a = change.first_attribute(); a; a = a.next_attribute())
                setAttribute(target, a.name(), a.value());
    }
    return data;
}

// [SECTION] Variables

std::optional<String> VxUI::getVariable(std::string_view key, Bool recursive) const {
    // Own variables hide those of the _superIndexUI chain. An empty optional means undefined,
    // which differs from a variable that is set to empty text.
    if (const String* value = _variable_index.find(key)) return *value;
    if (recursive && _superIndexUI) return _superIndexUI->getVariable(key, recursive);
    return std::nullopt;
}

// Writes to this object's index alone, so setting a variable that a parent also has hides the
// parent's value here and leaves the parent unchanged.
void VxUI::setVariable(const String& key, const String& value) { _variable_index.set(key, value); }

std::optional<VxUI::VarValue> VxUI::parseVarValue(std::string_view text) {
    // Longest first, so that "!==" is not read as "==" and "<=" not as "<".
    static constexpr std::array<std::string_view, 8> operators{"!==", "==", "!=", "<=", ">=", "=", "<", ">"};
    // The first operator in the list that occurs exactly once splits the text: "a<=5" gives "a",
    // "5" and "<=". In "a==b==c" both "==" and "=" repeat, so the result is empty. Spaces around
    // the operator stay in the name and the value.
    for (std::string_view op : operators) {
        const size_t at = text.find(op);
        if (at == std::string_view::npos) continue;
        if (text.find(op, at + op.size()) != std::string_view::npos) continue;
        return VarValue{String(text.substr(0, at)), String(text.substr(at + op.size())), String(op)};
    }
    return std::nullopt;
}

Bool VxUI::checkVariable(std::string_view name, const String& value, std::string_view type,
                         const std::optional<String>& op, Bool recursive) const {
    // An undefined variable compares the empty text.
    const String current = getVariable(name, recursive).value_or(String());
    return U::compareStringVars(current, value, type, op);
}

// [SECTION] Parameter lists

std::optional<VxUIParams> VxUI::getParams(const XmlNode& data) {
    const pugi::xml_node node = data.node();
    // No param child gives an empty optional. If there are some but all are skipped below, the
    // result is a list with no entries.
    if (!node.child("param")) return std::nullopt;
    struct Entry {
        Int sort;
        VxUIValue value;
    };
    std::vector<Entry> entries;
    for (pugi::xml_node param = node.child("param"); param; param = param.next_sibling("param")) {
        const pugi::xml_attribute typeAttribute = param.attribute("type");
        const pugi::xml_attribute valueAttribute = param.attribute("value");
        // Both attributes have to be present, but value="" counts as present and yields an entry.
        if (!typeAttribute || !valueAttribute) continue;
        const String type = toLower(typeAttribute.value());
        const std::string_view text = valueAttribute.value();
        VxUIValue value;
        if (type == "bool" || type == "boolean") {
            value = VxUIValue(U::boolify(text));
        } else if (type == "color" || type == "hex") {
            std::optional<VxColor> color = VxColor::fromString(text);
            // One unreadable colour aborts the whole list, unlike an unreadable int below.
            if (!color) throw Error("U.parseHex() unable to parse hex String " + String(text));
            value = VxUIValue(color->toInt());
        } else if (type == "float") {
            value = VxUIValue(num::parseFloat(text));
        } else if (type == "int") {
            // Text that is no integer leaves a default value, which is still added, so the entries
            // after it keep their positions.
            if (std::optional<Int> i = num::parseInt(text)) value = VxUIValue(*i);
        } else {
            value = VxUIValue(String(text));
        }
        // Without a sort attribute the key is -1, which comes before 0: keys 2, none and 0 end up
        // as none, 0, 2. The sort is stable, so equal keys keep document order.
        entries.push_back({U::xml_i(param, "sort", -1), std::move(value)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return sortParams(a.sort, b.sort) < 0; });
    VxUIParams out;
    out.reserve(entries.size());
    for (Entry& e : entries) out.push_back(std::move(e.value));
    return out;
}

// Compares instead of subtracting, since a difference between far-apart integers could overflow.
Int VxUI::sortParams(Int a, Int b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace vexel
