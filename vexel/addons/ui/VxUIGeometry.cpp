// VxUI: the sizes, positions and load conditions that the loading pipeline calls, and the
// definition merge. Sizes here read plain numbers, percentages of the screen and point
// values; positions apply screen centring and offsets. Anchors, references, stretches,
// rounding, size bounds, alignment, change elements, failure checks and tooltips come with
// the layout's geometry and widget libraries.
#include <cmath>

#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIDocumentCache.h"
#include "vexel/addons/ui/interfaces/IResizable.h"

namespace vexel {

using namespace utext;

namespace {

bool isWidthTarget(std::string_view t) { return t == "w" || t == "width"; }
bool isHeightTarget(std::string_view t) { return t == "h" || t == "height"; }

size_t countChildren(const pugi::xml_node& node, const char* name) {
    size_t n = 0;
    for (pugi::xml_node c = node.child(name); c; c = c.next_sibling(name)) ++n;
    return n;
}

void setAttribute(pugi::xml_node node, const char* name, const char* value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) a = node.append_attribute(name);
    a.set_value(value);
}

}  // namespace

// [SECTION] Sizes

Float VxUI::_getDataSize(std::string_view target, std::string_view str, Float defaultValue) {
    if (!str.empty() && U::isStrNum(String(str))) return num::parseFloat(str);
    if (const Float fraction = U::perc_to_float(str); !std::isnan(fraction)) {
        if (isHeightTarget(target)) return fraction * screenHeight();
        if (isWidthTarget(target)) return fraction * screenWidth();
        if (target == "scale" || target == "scale_x" || target == "scale_y") return fraction;
        return defaultValue;
    }
    if (str.size() > 2 && str.find("pt") == str.size() - 2) {
        const std::string_view number = str.substr(0, str.size() - 2);
        if (U::isStrNum(String(number))) {
            if (isHeightTarget(target)) return num::parseFloat(number) * _pointY;
            if (isWidthTarget(target)) return num::parseFloat(number) * _pointX;
        }
    }
    return defaultValue;
}

Float VxUI::_loadWidth(const XmlNode& data, Float defaultValue, std::string_view str) {
    const String text = U::xml_str(data, str, true, num::toString(defaultValue));
    return _getDataSize("w", text, defaultValue);
}

Float VxUI::_loadHeight(const XmlNode& data, Float defaultValue, std::string_view str) {
    const String text = U::xml_str(data, str, true, num::toString(defaultValue));
    return _getDataSize("h", text, defaultValue);
}

Float VxUI::_loadX(const XmlNode& data, Float defaultValue) { return _loadWidth(data, defaultValue, "x"); }
Float VxUI::_loadY(const XmlNode& data, Float defaultValue) { return _loadHeight(data, defaultValue, "y"); }

Int VxUI::screenWidth() const {
    if (Ref<VxSprite> screen = getAsset("screen")) return num::toInt(screen->get_width());
    return VxG::width;
}

Float VxUI::screenHeight() const {
    if (Ref<VxSprite> screen = getAsset("screen")) return num::toInt(screen->get_height());
    return VxG::height;
}

void VxUI::_loadPointSize(const XmlNode& data) {
    const pugi::xml_node child = data.node().child("point_size");
    if (!child) return;
    const XmlNode point(data.document(), child);
    Float px = _loadWidth(point, -1, "x");
    Float py = _loadHeight(point, -1, "y");
    if (py < 1 && px < 1) px = py = _loadHeight(point, -1, "value");
    if (px > 0) _pointX = px;
    if (py > 0) _pointY = py;
}

std::optional<VxUI::SizeBounds> VxUI::calcMaxMinSize(const XmlNode&, std::optional<Float>,
                                                     std::optional<Float>) {
    return std::nullopt;
}

void VxUI::_resizeThing(VxSprite* thing, const SizeBounds& bounds) {
    IResizable* resizable = dynamic_cast<IResizable*>(thing);
    if (!resizable) return;
    Float w = resizable->get_width(), h = resizable->get_height();
    bool widthChanged = false;
    if (w < bounds.min_width) {
        w = bounds.min_width;
        widthChanged = true;
    } else if (w > bounds.max_width) {
        w = bounds.max_width;
        widthChanged = true;
    }
    if (h < bounds.min_height) {
        h = bounds.min_height;
        resizable->resize(w, h);
    } else if (h > bounds.max_height) {
        h = bounds.max_height;
        resizable->resize(w, h);
    } else if (widthChanged) {
        resizable->resize(w, h);
    }
}

// [SECTION] Positions

void VxUI::_loadPosition(const XmlNode& data, VxSprite* thing) {
    if (!thing) return;
    const Float x = _loadX(data), y = _loadY(data);
    if (U::xml_bool(data, "center_x")) thing->set_x((VxG::width - thing->get_width()) * 0.5);
    if (U::xml_bool(data, "center_y")) thing->set_y((VxG::height - thing->get_height()) * 0.5);
    thing->set_x(thing->x + x);
    thing->set_y(thing->y + y);
}

void VxUI::_alignThing(const XmlNode&, Bool) {}

void VxUI::_changeThing(const XmlNode&) {}

Bool VxUI::_checkFailure(const XmlNode&) { return false; }

void VxUI::_loadTooltip(VxSprite*, const XmlNode&) {}

// [SECTION] Cursor lists

void VxUI::_loadCursor(const XmlNode& data) {
    const pugi::xml_node node = data.node();
    if (!node.child("list")) return;
    if (!cursorLists) cursorLists.emplace();
    for (pugi::xml_node list = node.child("list"); list; list = list.next_sibling("list")) {
        std::vector<Ref<VxSprite>> widgets;
        for (const String& id : split(list.attribute("ids").value(), ","))
            if (Ref<VxSprite> widget = getAsset(id)) widgets.push_back(std::move(widget));
        cursorLists->push_back(std::move(widgets));
    }
}

// [SECTION] Load conditions

Bool VxUI::_loadTest(const XmlNode& data) const {
    if (!data) return true;
    if (data.type() != pugi::node_element && data.type() != pugi::node_document)
        throw Error(String("Bad node type, expected Element or Document but found ") +
                    XmlNode::typeName(data.type()));
    if (data.name() == "load_if" && !_loadTestSub(data)) return false;
    for (pugi::xml_node condition = data.node().child("load_if"); condition;
         condition = condition.next_sibling("load_if")) {
        // A load_if with content is a conditional block, not a condition of this element.
        if (condition.first_child()) continue;
        if (!_loadTestSub(XmlNode(data.document(), condition))) return false;
    }
    return true;
}

Bool VxUI::_loadTestSub(const XmlNode& data) const {
    const Bool is = U::xml_bool(data, "is", true);
    const Float screenW = VxG::width, screenH = VxG::height;

    const Float aspectRatio = U::xml_f(data, "aspect_ratio", -1);
    if (aspectRatio != -1) {
        const Float ratio = screenW / screenH;
        const Float diff = std::abs(ratio - aspectRatio);
        Bool outcome = true;
        if (data.hasAttribute("tolerance")) {
            if (diff > U::xml_f(data, "tolerance")) outcome = false;
        } else if (data.hasAttribute("tolerance_plus") || data.hasAttribute("tolerance_minus")) {
            const Float plus = U::xml_f(data, "tolerance_plus", -1);
            const Float minus = U::xml_f(data, "tolerance_minus", -1);
            if (ratio > aspectRatio && plus != -1 && diff > plus) outcome = false;
            if (ratio < aspectRatio && minus != -1 && diff > minus) outcome = false;
        }
        if (outcome != is) return false;
    }

    if (Ref<VxPoint> resolution = U::xml_pt(data, "resolution")) {
        Ref<VxPoint> tolerance = U::xml_pt(data, "tolerance");
        const Float tx = tolerance ? tolerance->x : 0, ty = tolerance ? tolerance->y : 0;
        const Bool outcome =
            !(std::abs(resolution->x - screenW) > tx || std::abs(resolution->y - screenH) > ty);
        if (outcome != is) return false;
    }

    const String vorndef = U::xml_str(data, "vorndef", true);
    if (!vorndef.empty()) {
        const Bool outcome = U::checkVorndef(vorndef) == U::xml_bool(data, "value", true);
        if (outcome != is) return false;
    }

    const String variable = U::xml_str(data, "variable");
    if (variable.empty()) return true;
    Bool outcome = true;
    if (std::optional<VarValue> condition = parseVarValue(variable))
        outcome = checkVariable(condition->variable, condition->value,
                                U::xml_str(data, "type", true, "string"), condition->op);
    return outcome == is;
}

// [SECTION] Definition merge

XmlNode VxUI::consolidateData(const XmlNode& data, const XmlNode& definition, Bool combineUniqueChildren) {
    if (!data) return definition;
    if (!definition) return data;
    XmlNode result = VxUIDocumentCache::copyElement(definition);
    pugi::xml_node out = result.node();
    const pugi::xml_node in = data.node();
    for (pugi::xml_attribute a = in.first_attribute(); a; a = a.next_attribute())
        setAttribute(out, a.name(), a.value());
    out.set_name(in.name());
    // The definition's name never carries over.
    const String name = in.attribute("name") || in.attribute("id") ? U::xml_name(in) : String();
    setAttribute(out, "name", name.c_str());
    for (pugi::xml_node child = in.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (combineUniqueChildren && countChildren(in, child.name()) == 1 &&
            countChildren(out, child.name()) == 1) {
            pugi::xml_node target = out.child(child.name());
            for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
                setAttribute(target, a.name(), a.value());
        } else {
            out.prepend_copy(child);
        }
    }
    return result;
}

}  // namespace vexel
