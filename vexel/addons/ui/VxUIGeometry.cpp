// VxUI: the size grammar (numbers, percentages, point values, references with one
// operation, stretches), rounding, size bounds, positions, anchors and alignment, change
// elements and failure checks, cursor lists, load conditions and the definition merge.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIDocumentCache.h"
#include "vexel/addons/ui/VxUIGrammar.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/VxUITileTest.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/ILabeled.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

using namespace utext;
using namespace uigrammar;

namespace {

// Stands for "no upper limit" in the size bounds; calcMaxMinSize also turns a maximum of zero or
// less into it.
constexpr Float INF = std::numeric_limits<Float>::infinity();

// A count of exactly 1 on both sides is what lets consolidateData merge two children instead of
// adding one.
size_t countChildren(const pugi::xml_node& node, const char* name) {
    size_t n = 0;
    for (pugi::xml_node c = node.child(name); c; c = c.next_sibling(name)) ++n;
    return n;
}

// Overwrites an attribute that exists and appends it otherwise, so a merge does not leave two
// attributes of one name on a node.
void setAttribute(pugi::xml_node node, const char* name, const char* value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) a = node.append_attribute(name);
    a.set_value(value);
}

// The text without any occurrence of part; a view of it when part is only a prefix (the
// usual case), else built in buffer.
std::string_view withoutAll(std::string_view text, std::string_view part, String& buffer) {
    // The prefix is cut first without copying. "stretch:a,stretch:b" leaves "a,stretch:b", which
    // still holds the part, so "a,b" is built in buffer; the caller must keep buffer alive as long
    // as it uses the view.
    std::string_view rest = startsWith(text, part) ? text.substr(part.size()) : text;
    if (rest.find(part) == std::string_view::npos) return rest;
    buffer = replaceAll(rest, part, "");
    return buffer;
}

}  // namespace

// [SECTION] Sizes

Float VxUI::getDataSize(std::string_view target, std::string_view str, Float defaultValue) const {
    // The forms are tried in a fixed order: plain number, percentage, "stretch:", "asset:",
    // property reference, points. The target ("w", "h", a scale name) decides which screen side or
    // point size a relative value is measured against.
    if (isNumberText(str)) {
        // "-", "." and "-." fit the number pattern but hold no number.
        const Float value = num::parseFloat(str);
        return std::isnan(value) ? defaultValue : value;
    }
    // percentValue gives NaN for text that is no percentage. A fraction of 0.5 on a screen 600
    // high gives 300 for a height target, while a scale target gets the bare 0.5; a target of no
    // known kind gets the default.
    if (const Float fraction = percentValue(str); !std::isnan(fraction)) {
        if (isHeightTarget(target)) return fraction * screenHeight();
        if (isWidthTarget(target)) return fraction * screenWidth();
        if (target == "scale" || target == "scale_x" || target == "scale_y") return fraction;
        return defaultValue;
    }
    // A stretch is the distance between two references, second minus first: edges at 100 and 340
    // give 240. The value -1 marks a failed lookup, so a -1 on either side yields the default.
    if (startsWith(str, "stretch:")) {
        String buffer;
        const std::string_view rest = withoutAll(str, "stretch:", buffer);
        const size_t comma = rest.find(',');
        const std::string_view first = rest.substr(0, comma);
        std::string_view second;
        if (comma != std::string_view::npos) {
            second = rest.substr(comma + 1);
            // Whatever follows a second comma is dropped.
            second = second.substr(0, second.find(','));
        }
        const Float from = _getStretch(0, target, first);
        const Float to = _getStretch(1, target, second);
        if (from != -1 && to != -1) return to - from;
        return defaultValue;
    }
    // A failed lookup comes back as -1 here and in the property case below, not as defaultValue,
    // so callers of these forms must be ready for -1.
    if (startsWith(str, "asset:")) {
        String buffer;
        return _getStretch(1, target, withoutAll(str, "asset:", buffer));
    }
    // Tested before points, because a reference whose operand is in points also ends in "pt" and
    // would not pass as a plain number once the unit is cut off.
    if (hasPropertyReference(str)) return _getStretch(1, target, str);
    // With a horizontal point size of 1.5, "10pt" is 15 for a width target. Text that ends in "pt"
    // without a number before it, or a target that is neither width nor height, falls through to
    // the default.
    if (endsInPoints(str)) {
        const std::string_view number = str.substr(0, str.size() - 2);
        if (isNumberText(number)) {
            const Float value = num::parseFloat(number);
            if (std::isnan(value)) return defaultValue;
            if (isHeightTarget(target)) return value * _pointY;
            if (isWidthTarget(target)) return value * _pointX;
        }
    }
    return defaultValue;
}

// Splits at most one operation off the text, looks the reference up through getAssetProperty and
// then applies the operation to what was found.
Float VxUI::_getStretch(Int index, std::string_view target, std::string_view text) const {
    const std::optional<Operation> operation = _getOperation(text);
    std::string_view reference = text;
    Float operand = 0;
    if (operation) {
        reference = operation->reference;
        operand = operation->operand;
        // An operand in points is scaled to pixels before use; a target that is not a width takes
        // the vertical point size.
        if (operation->point) operand *= isWidthTarget(target) ? _pointX : _pointY;
    }
    const Float result = getAssetProperty(index, target, reference);
    // The operation is skipped for a failed lookup: -1 plus an operand of 10 would become 9 and
    // pass for a real size, so the failure mark must reach the caller unchanged.
    if (result != -1 && operation) return _doOperation(result, operation->op, operand);
    return result;
}

// Cuts the text at its earliest operator, wherever that stands, so the order of the candidates
// carries no precedence. In "a.width+10" the reference is "a.width", the operator '+' and the
// operand 10.
std::optional<VxUI::Operation> VxUI::_getOperation(std::string_view text) const {
    size_t at = std::string_view::npos;
    char op = 0;
    for (char candidate : {'+', '-', '*', '/', '^'}) {
        const size_t found = text.find(candidate);
        if (found != std::string_view::npos && (at == std::string_view::npos || found < at)) {
            at = found;
            op = candidate;
        }
    }
    // An operator as the last character has no operand, so the text counts as having no operation,
    // and the caller then looks up the whole text as the reference.
    if (at == std::string_view::npos || at + 1 == text.size()) return std::nullopt;
    Operation result;
    result.reference = text.substr(0, at);
    result.op = op;
    const std::string_view operandText = text.substr(at + 1);
    result.point = endsInPoints(operandText);
    if (result.point) {
        String buffer;
        result.operand = num::parseFloat(withoutAll(operandText, "pt", buffer));
    } else {
        result.operand = num::parseFloat(operandText);
    }
    // An operand that is no number is read as a property reference of its own, so one widget's
    // size can be added to or taken from another's. It is looked up without a target.
    if (std::isnan(result.operand)) result.operand = getAssetProperty(1, "", operandText);
    // A zero that is not written "0" is taken for a failed reading: no operation.
    if (result.operand == 0 && operandText != "0") return std::nullopt;
    return result;
}

// Division follows floating-point rules, so an operand written "0" gives an infinity or NaN
// instead of an error. An unknown operator returns the value unchanged.
Float VxUI::_doOperation(Float value, char op, Float operand) {
    switch (op) {
        case '*': return value * operand;
        case '+': return value + operand;
        case '-': return value - operand;
        case '/': return value / operand;
        case '^': return std::pow(value, operand);
        default: return value;
    }
}

// The default goes through the same words as the attribute, so a caller passes "none" to keep
// fractions; a word that is not listed means no rounding.
Rounding VxUI::getRound(pugi::xml_node data, std::string_view defaultValue) {
    const String text = U::xml_str(data, "round", true, String(defaultValue));
    if (text == "-1" || text == "down" || text == "floor") return Rounding::Floor;
    if (text == "1" || text == "ceil" || text == "ceiling" || text == "up") return Rounding::Ceil;
    if (text == "0" || text == "round" || text == "true") return Rounding::Round;
    return Rounding::None;
}

// Halves round upwards, not away from zero: 2.5 gives 3 and -2.5 gives -2. Each rounding mode also
// passes through the Int conversion, so a result beyond the Int range does not survive; with None
// the value is returned untouched.
Float VxUI::doRound(Float value, Rounding rounding) {
    switch (rounding) {
        case Rounding::Floor: return num::toInt32(std::floor(value));
        case Rounding::Ceil: return num::toInt32(std::ceil(value));
        case Rounding::Round: return num::toInt32(std::floor(value + 0.5));
        case Rounding::None: break;
    }
    return value;
}

// The returned view may point into _valueText, so it holds only until the next call. A missing
// attribute is replaced by the default written out as text, which lets callers send both cases
// through getDataSize.
std::string_view VxUI::loweredValue(pugi::xml_node data, std::string_view attribute, Float defaultValue) {
    if (std::optional<std::string_view> text = U::xml_attr(data, attribute))
        return lowerInto(_valueText, *text);
    // Cleared first because appendFloat adds to what the buffer already holds.
    _valueText.clear();
    num::appendFloat(_valueText, defaultValue);
    return _valueText;
}

// The default serves twice: as the text when the attribute is missing, and as the fallback when
// the text resolves to nothing. Rounding is applied last, so a default is rounded as well.
Float VxUI::loadWidth(const XmlNode& data, Float defaultValue, std::string_view str,
                      std::string_view roundDefault) {
    const Float value = getDataSize("w", loweredValue(data, str, defaultValue), defaultValue);
    return doRound(value, getRound(data, roundDefault));
}

Float VxUI::loadHeight(const XmlNode& data, Float defaultValue, std::string_view str,
                       std::string_view roundDefault) {
    const Float value = getDataSize("h", loweredValue(data, str, defaultValue), defaultValue);
    return doRound(value, getRound(data, roundDefault));
}

// Positions reuse the size readers: x is measured like a width and y like a height, so "50%" in x
// is half the screen width.
Float VxUI::loadX(const XmlNode& data, Float defaultValue) { return loadWidth(data, defaultValue, "x"); }
Float VxUI::loadY(const XmlNode& data, Float defaultValue) { return loadHeight(data, defaultValue, "y"); }

// Rounding defaults to "none" so that a scale such as 0.75 keeps its fraction, unless the element
// has a round attribute of its own.
Float VxUI::loadScale(const XmlNode& data, Float defaultValue, std::string_view str) {
    return loadHeight(data, defaultValue, str, "none");
}
Float VxUI::loadScaleX(const XmlNode& data, Float defaultValue) {
    return loadWidth(data, defaultValue, "scale_x", "none");
}
Float VxUI::loadScaleY(const XmlNode& data, Float defaultValue) {
    return loadHeight(data, defaultValue, "scale_y", "none");
}

// The point is not a position: its x holds the ratio and its y the axis, 0 for resize_ratio_x and
// 1 for resize_ratio_y. The x form wins over the y form, and both win over resize_ratio, whose
// ratio is -1 when absent and which takes the caller's axis.
Ref<VxPoint> VxUI::getResizeRatio(const XmlNode& data, Int defaultAxis) const {
    const String x = U::xml_str(data, "resize_ratio_x", true);
    if (!x.empty()) return makeRef<VxPoint>(num::parseFloat(x), 0);
    const String y = U::xml_str(data, "resize_ratio_y", true);
    if (!y.empty()) return makeRef<VxPoint>(num::parseFloat(y), 1);
    return makeRef<VxPoint>(U::xml_f(data, "resize_ratio", -1), defaultAxis);
}

// An asset named "screen" takes the place of the game size, so percentages and anchors in the
// layout are measured against that region when it exists.
Int VxUI::screenWidth() const {
    if (Ref<VxSprite> screen = getAsset("screen")) return num::toInt32(screen->get_width());
    return VxG::width;
}

Float VxUI::screenHeight() const {
    if (Ref<VxSprite> screen = getAsset("screen")) return num::toInt32(screen->get_height());
    return VxG::height;
}

// Reads the first point_size child. Its own values are resolved with the point size in force
// before the call, since the fields are set at the end.
void VxUI::_loadPointSize(const XmlNode& data) {
    const pugi::xml_node child = data.node().child("point_size");
    if (!child) return;
    const XmlNode point(data.document(), child);
    Float px = loadWidth(point, -1, "x");
    Float py = loadHeight(point, -1, "y");
    // When both axes are below 1 they count as not given, and "value" sets the two together:
    // value="2" gives 2 by 2. If one axis is usable, "value" is not read and an axis without a
    // positive size keeps its earlier setting.
    if (py < 1 && px < 1) px = py = loadHeight(point, -1, "value");
    if (px > 0) _pointX = px;
    if (py > 0) _pointY = py;
}

// The first kind of child present decides, in the order exact_size, min_size, max_size, and the
// other kinds are then ignored. Without any of them there are no bounds, and the given width and
// height play no part.
std::optional<VxUI::SizeBounds> VxUI::calcMaxMinSize(const XmlNode& data, std::optional<Float> width,
                                                     std::optional<Float> height) {
    const pugi::xml_node node = data.node();
    SizeBounds b;
    auto read = [this](pugi::xml_node child, const char* attribute, const char* target, Float defaultValue) {
        const pugi::xml_attribute a = child.attribute(attribute);
        // Returned before rounding, because an infinite default would otherwise be turned into an
        // Int.
        if (!a) return defaultValue;
        return doRound(getDataSize(target, a.value(), defaultValue), getRound(child));
    };
    if (node.child("exact_size")) {
        // The last of several exact sizes wins. A missing attribute reads as 0, and the closing
        // step lifts a zero maximum to infinity: width="100" alone gives a width of exactly 100
        // and a height from 0 without limit.
        for (pugi::xml_node c = node.child("exact_size"); c; c = c.next_sibling("exact_size")) {
            b.min_width = b.max_width = read(c, "width", "w", 0);
            b.min_height = b.max_height = read(c, "height", "h", 0);
        }
    } else if (node.child("min_size")) {
        // Of several minimums the largest holds, so each of them is met.
        for (pugi::xml_node c = node.child("min_size"); c; c = c.next_sibling("min_size")) {
            b.min_width = std::max(b.min_width, read(c, "width", "w", 0));
            b.min_height = std::max(b.min_height, read(c, "height", "h", 0));
        }
    } else if (node.child("max_size")) {
        // Of several maximums the smallest holds; a missing attribute reads as infinity and
        // changes nothing.
        for (pugi::xml_node c = node.child("max_size"); c; c = c.next_sibling("max_size")) {
            b.max_width = std::min(b.max_width, read(c, "width", "w", INF));
            b.max_height = std::min(b.max_height, read(c, "height", "h", INF));
        }
    } else {
        return std::nullopt;
    }
    // A given width raises the minimum and lowers the maximum towards itself: bounds of 50 to 200
    // with a width of 120 become 120 to 120. Height works alike.
    if (width) {
        if (*width > b.min_width) b.min_width = *width;
        if (b.max_width > *width) b.max_width = *width;
    }
    if (height) {
        if (*height > b.min_height) b.min_height = *height;
        if (b.max_height > *height) b.max_height = *height;
    }
    // This must come after the steps above, since a zero maximum can come from a missing exact
    // size or from a given width of 0.
    if (b.max_width <= 0) b.max_width = INF;
    if (b.max_height <= 0) b.max_height = INF;
    return b;
}

// Clamps both axes but calls resize at most once, and not at all when the size already fits. An 80
// by 30 widget with a minimum of 100 by 20 gets one resize(100, 30). Sprites that are not
// IResizable are left alone.
void VxUI::resizeThing(VxSprite* thing, const SizeBounds& bounds) {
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
        // Only the width was out of bounds; the height branches above already pass on the new
        // width when they resize.
        resizable->resize(w, h);
    }
}

// [SECTION] Positions

void VxUI::_loadPosition(const XmlNode& data, VxSprite* thing) {
    // The steps run from weakest to strongest: the anchor, centring in the game area, then
    // centring on another widget, each replacing the axis it sets. The x and y offsets are added
    // last to whatever came out. The thing must have its final size by now, as flush and centring
    // depend on it.
    if (!thing) return;
    const Float offsetX = loadX(data), offsetY = loadY(data);
    const Bool centerX = U::xml_bool(data, "center_x");
    const Bool centerY = U::xml_bool(data, "center_y");
    const std::string_view centerOn = U::xml_attr(data, "center_on").value_or(std::string_view());

    const pugi::xml_node anchor = data.node().child("anchor");
    std::string_view anchorX, anchorY;
    Float ax = 0, ay = 0;
    if (anchor) {
        anchorX = U::xml_attr(anchor, "x").value_or(std::string_view());
        anchorY = U::xml_attr(anchor, "y").value_or(std::string_view());
        // Rounding covers the anchor point alone. The flush shift comes afterwards, so centring a
        // thing 25 wide still moves it by 12.5.
        const Rounding rounding = getRound(anchor);
        ax = doRound(_getAnchorPos(thing, "x", anchorX), rounding);
        ay = doRound(_getAnchorPos(thing, "y", anchorY), rounding);
    }
    if (!anchorX.empty() || !anchorY.empty()) {
        const String flushX = U::xml_str(anchor, "x-flush", true);
        const String flushY = U::xml_str(anchor, "y-flush", true);
        // Flush names the side of the thing that touches the anchor point: a thing 100 wide
        // anchored "right" and flushed "right" on a screen 800 wide lands at 700. Any other word
        // leaves its left or top edge on the point.
        if (flushX == "center")
            ax -= thing->get_width() * 0.5;
        else if (flushX == "right")
            ax -= thing->get_width();
        if (flushY == "center")
            ay -= thing->get_height() * 0.5;
        else if (flushY == "bottom" || flushY == "down")
            ay -= thing->get_height();
        // An axis without an anchor value keeps its current position.
        if (!anchorX.empty()) thing->set_x(ax);
        if (!anchorY.empty()) thing->set_y(ay);
    }

    // The game area, not the screen region.
    if (centerX) thing->set_x((VxG::width - thing->get_width()) * 0.5);
    if (centerY) thing->set_y((VxG::height - thing->get_height()) * 0.5);

    // Another widget at x 100 and 200 wide puts a thing 50 wide at 175. An unknown name leaves the
    // position as it was, so the other widget has to be loaded first.
    auto centreOn = [&](std::string_view name, bool horizontal, bool vertical) {
        if (name.empty()) return;
        Ref<VxSprite> other = getAsset(name);
        if (!other) return;
        if (horizontal) thing->set_x(other->x + (other->get_width() - thing->get_width()) * 0.5);
        if (vertical) thing->set_y(other->y + (other->get_height() - thing->get_height()) * 0.5);
    };
    // center_on covers both axes and, when present, shuts out center_on_x and center_on_y, even if
    // the widget it names is not found.
    if (!centerOn.empty()) {
        centreOn(centerOn, true, true);
    } else {
        centreOn(U::xml_attr(data, "center_on_x").value_or(std::string_view()), true, false);
        centreOn(U::xml_attr(data, "center_on_y").value_or(std::string_view()), false, true);
    }

    // Added to the current position, not assigned. An axis that no step above has set moves on by
    // the offset with each further call.
    thing->set_x(thing->x + offsetX);
    thing->set_y(thing->y + offsetY);
}

Float VxUI::_getAnchorPos(VxSprite*, std::string_view axis, std::string_view str) const {
    const bool horizontal = axis == "x";
    if (str.empty()) return 0;
    // The keywords do not depend on the axis: "right" is the screen width on y too.
    if (str == "bottom" || str == "down") return screenHeight();
    // This keyword does follow the axis: on an 800 by 600 screen it is 400 for x and 300 for y.
    if (str == "center") return horizontal ? screenWidth() * 0.5 : screenHeight() * 0.5;
    if (str == "left" || str == "top" || str == "up") return 0;
    if (str == "right") return screenWidth();
    if (const Float fraction = percentValue(str); !std::isnan(fraction))
        return fraction * (horizontal ? static_cast<Float>(screenWidth()) : screenHeight());
    if (hasPropertyReference(str)) return _getStretch(1, horizontal ? "w" : "h", str);
    // A plain number is no anchor: offsets belong in the element's x and y.
    return 0;
}

// Records the anchor without applying it. The offsets come from the element itself, the rest from
// its anchor child, with "right" and "top" for missing sides and "left" and "top" for missing
// flushes. Without the child the result is null.
Ref<Anchor> VxUI::loadAnchor(const XmlNode& data) {
    const pugi::xml_node anchor = data.node().child("anchor");
    if (!anchor) return nullptr;
    return makeRef<Anchor>(loadX(data, 0), loadY(data, 0), U::xml_str(anchor, "x", true, "right"),
                           U::xml_str(anchor, "y", true, "top"), U::xml_str(anchor, "x-flush", true, "left"),
                           U::xml_str(anchor, "y-flush", true, "top"));
}

// Each objects child is a comma-separated list laid out on its own, with the axis, spacing and
// bounds shared by all the lists of the element.
void VxUI::alignThing(const XmlNode& data, Bool) {
    const pugi::xml_node node = data.node();
    if (!node.child("objects")) throw Error("VxUI._alignThing(): <objects> node not found!");
    // Taken and given back, so that a nested call would only allocate its own.
    String text = std::move(_alignText);
    std::vector<std::string_view> names = std::move(_alignNames);
    for (pugi::xml_node objects = node.child("objects"); objects; objects = objects.next_sibling("objects")) {
        const std::string_view list =
            lowerInto(text, U::xml_attr(objects, "value").value_or(std::string_view()));
        // The names may be views into text, which the next list overwrites, so they are rebuilt
        // for each list and must not be kept beyond it.
        names.clear();
        // Splits without copying. An empty list gives one empty name, and "a,,b" gives three
        // names, which count when the room is divided.
        for (size_t start = 0;;) {
            const size_t comma = list.find(',', start);
            names.push_back(
                list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        const String axis = U::xml_str(data, "axis", true);
        if (axis != "horizontal" && axis != "vertical")
            throw Error("VxUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!");
        const bool horizontal = axis == "horizontal";
        const char* target = horizontal ? "w" : "h";
        // Matters only together with resize; otherwise alignNames works the spacing out from the
        // room left over.
        const Float spacing = getDataSize(target, U::xml_str(data, "spacing", true, "-1"), -1);
        const Bool resize = U::xml_bool(data, "resize", false);
        const Bool grow = U::xml_bool(data, "grow", true);
        const Bool shrink = U::xml_bool(data, "shrink", true);
        // Not a position but a range along the axis: x is the start and y the end, with -1 for a
        // side that is not given. Unless both are given and the end lies beyond the start, the
        // list is not laid out, though the placing step below still runs.
        VxPoint bounds(-1, -1);
        if (const pugi::xml_node b = node.child("bounds")) {
            bounds.x = getDataSize(target, U::xml_str(b, horizontal ? "left" : "top", true, "-1"), -1);
            bounds.y = getDataSize(target, U::xml_str(b, horizontal ? "right" : "bottom", true, "-1"), -1);
        }
        if (bounds.x != -1 && bounds.y != -1 && bounds.y > bounds.x)
            alignNames(names, axis, spacing, resize, bounds, grow, shrink);
        // Runs after the layout, so x and y shift the aligned widgets: y="10" on a horizontal row
        // moves each one 10 down from where it stands.
        if (node.child("anchor") || node.attribute("x") || node.attribute("y"))
            for (std::string_view name : names)
                if (Ref<VxSprite> widget = getAsset(name)) _loadPosition(data, widget.get());
    }
    _alignText = std::move(text);
    // What is handed back is kept for its capacity; the old views in it are cleared before the
    // next use.
    _alignNames = std::move(names);
}

void VxUI::_doAlign(const std::vector<String>& objects, std::string_view axis, Float spacing, Bool resize,
                    const VxPoint& bounds, Bool allowGrow, Bool allowShrink) {
    const std::vector<std::string_view> names(objects.begin(), objects.end());
    alignNames(names, axis, spacing, resize, bounds, allowGrow, allowShrink);
}

// Without resize the widgets keep their sizes and the gaps are worked out: three widgets of 100 in
// 0 to 400 get gaps of 50 and start at 0, 150 and 300. With resize the gap is given and the size
// worked out: a gap of 10 in 0 to 320 makes them 100 each, starting at 0, 110 and 220.
void VxUI::alignNames(const std::vector<std::string_view>& objects, std::string_view axis, Float spacing,
                      Bool resize, const VxPoint& bounds, Bool allowGrow, Bool allowShrink) {
    const bool horizontal = axis == "horizontal";
    const Float span = bounds.y - bounds.x;
    // Counts names, not widgets found, so a name without a widget still takes its share of the
    // gaps or sizes.
    const Float n = static_cast<Float>(objects.size());
    Float sum = 0;
    for (std::string_view name : objects)
        if (Ref<VxSprite> widget = getAsset(name))
            sum += horizontal ? widget->get_width() : widget->get_height();
    Float objectSize = 0;
    if (resize) {
        if (n > 0) objectSize = (span - (n - 1) * spacing) / n;
    } else {
        // A single widget needs no spacing (and would divide by zero).
        spacing = n > 1 ? (span - sum) / (n - 1) : 0;
    }
    // Whole numbers keep the steps between resized widgets even; the fractions left over add up to
    // a small difference at the far end of the range.
    objectSize = num::toInt32(objectSize);
    spacing = num::toInt32(spacing);

    Float cursor = bounds.x;
    for (std::string_view name : objects) {
        Ref<VxSprite> widget = getAsset(name);
        // A missing widget does not advance the cursor, so the next one takes its place.
        if (!widget) continue;
        const Float start = cursor;
        if (resize) {
            if (IResizable* resizable = dynamic_cast<IResizable*>(widget.get())) {
                const Float current = horizontal ? resizable->get_width() : resizable->get_height();
                // A widget already at the target size passes, whatever grow and shrink say.
                const bool apply = objectSize > current   ? allowGrow
                                   : objectSize < current ? allowShrink
                                                          : true;
                if (apply) {
                    if (horizontal)
                        resizable->resize(objectSize, resizable->get_height());
                    else
                        resizable->resize(resizable->get_width(), objectSize);
                }
            }
            // The cursor moves by the computed size even when the widget was not resized, so the
            // starts stay evenly spaced.
            cursor += objectSize;
        } else {
            cursor += horizontal ? widget->get_width() : widget->get_height();
        }
        cursor += spacing;
        if (horizontal)
            widget->set_x(start);
        else
            widget->set_y(start);
    }
}

Ref<VxPoint> VxUI::_loadCompass(const XmlNode& data, std::string_view str) {
    const String c = U::xml_str(data, str, true, "nw");
    Float x = 0, y = 0;
    if (c == "n" || c == "u")
        x = 0.5;
    else if (c == "ne" || c == "ur")
        x = 1;
    else if (c == "w")
        y = 0.5;
    else if (c == "c" || c == "center" || c == "m" || c == "mid")
        x = y = 0.5;
    else if (c == "e" || c == "r")
        x = 1, y = 0.5;
    else if (c == "sw" || c == "ll")
        y = 1;
    else if (c == "s")
        x = 0.5, y = 1;
    else if (c == "se" || c == "lr")
        x = y = 1;
    return VxPoint::get(x, y);
}

// Centres in the game area, not in a "screen" asset as percentages do. The thing is returned to
// allow chaining, and null passes straight through.
VxSprite* VxUI::_center(VxSprite* thing, Bool X, Bool Y) {
    if (!thing) return thing;
    if (X) thing->set_x((VxG::width - thing->get_width()) * 0.5);
    if (Y) thing->set_y((VxG::height - thing->get_height()) * 0.5);
    return thing;
}

void VxUI::_delta(VxSprite* thing, Float dX, Float dY) {
    if (!thing) return;
    thing->set_x(thing->x + dX);
    thing->set_y(thing->y + dY);
}

// Cuts a rectangle written "x,y,width,height" out of an image into a new bitmap of that size. A
// bad rectangle or a missing image is traced and gives null, so callers have to check.
Ref<platform::BitmapData> VxUI::_loadBitmapRect(const String& source, std::string_view rect) {
    const std::vector<String> parts = split(rect, ",");
    Int values[4] = {0, 0, 0, 0};
    bool valid = parts.size() == 4;
    for (size_t i = 0; valid && i < 4; ++i) {
        const Float v = num::parseFloat(parts[i]);
        valid = !std::isnan(v);
        values[i] = num::toInt32(v);
    }
    // Checked before the image is fetched and the bitmap allocated. The size must lie between 0
    // and the bitmap limit, while x and y may be negative.
    if (!valid || values[2] < 0 || values[3] < 0 || values[2] > platform::BitmapData::MAX_SIZE ||
        values[3] > platform::BitmapData::MAX_SIZE) {
        VX_TRACE("VxUI", "_loadBitmapRect", "rect \"" + String(rect) + "\" is not x,y,width,height");
        return nullptr;
    }
    Ref<platform::BitmapData> image = platform::Assets::getBitmapData(U::gfx(source), true);
    if (!image) {
        VX_TRACE("VxUI", "_loadBitmapRect", "no image \"" + source + "\"");
        return nullptr;
    }
    // Filled with zero alpha, so any part of the rectangle that lies outside the source image
    // stays transparent.
    auto out = makeRef<platform::BitmapData>(values[2], values[3], true, 0x00FFFFFF);
    out->copyPixels(image, platform::Rectangle(values[0], values[1], values[2], values[3]),
                    platform::Point(0, 0));
    return out;
}

// [SECTION] Change elements and failure checks

void VxUI::changeThing(const XmlNode& data) {
    // Text and labels change as their attributes are met, while width and height are gathered and
    // applied in one resize after the loop. A widget of another type ignores a text or label
    // attribute.
    Ref<VxSprite> thing = getAsset(U::xml_name(data));
    if (!thing) return;
    Float width = -1, height = -1;
    for (pugi::xml_attribute a = data.node().first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        if (name == "width") {
            width = loadWidth(data);
        } else if (name == "height") {
            height = loadHeight(data);
        } else if (name == "text") {
            if (VxUIText* text = dynamic_cast<VxUIText*>(thing.get()))
                text->set_text(getText(a.value(), U::xml_str(data, "context", true, "ui"), true,
                                       U::xml_str(data, "code", true)));
        } else if (name == "label") {
            if (ILabeled* labeled = dynamic_cast<ILabeled*>(thing.get()))
                if (Ref<VxUIText> label = labeled->getLabel())
                    label->set_text(getText(a.value(), U::xml_str(data, "context", true, "ui"), true,
                                            U::xml_str(data, "code", true)));
        }
    }
    if (IResizable* resizable = dynamic_cast<IResizable*>(thing.get());
        resizable && (width != -1 || height != -1)) {
        // An axis that is not given keeps its current size: width="200" on a 100 by 40 widget
        // calls resize(200, 40).
        if (width == -1) width = resizable->get_width();
        if (height == -1) height = resizable->get_height();
        resizable->resize(width, height);
    }
    // Without a param child the widget keeps the parameters it has.
    if (!data.node().child("param")) return;
    if (IHasParams* hasParams = dynamic_cast<IHasParams*>(thing.get()))
        hasParams->set_params(getParams(data));
}

void VxUI::changeParamsThing(const XmlNode& data) {
    Ref<VxSprite> thing = getAsset(U::xml_name(data));
    // The cast of a null pointer is null, so an unknown name does nothing. Unlike changeThing,
    // this replaces the parameters even when the element has no param child.
    if (IHasParams* hasParams = dynamic_cast<IHasParams*>(thing.get()))
        hasParams->set_params(getParams(data));
}

// True means that the described failure has happened. With property="width", compare=">" and
// value="200", a widget 250 wide returns true and sets failed_by to 50.
Bool VxUI::checkFailure(const XmlNode& data) {
    const String target = U::xml_str(data, "target", true);
    const String property = U::xml_str(data, "property", true);
    const String compare = U::xml_str(data, "compare", true);
    const String value = U::xml_str(data, "value", true);
    Ref<VxSprite> thing = getAsset(target);
    if (!thing) return false;
    const bool w = isWidthTarget(property), h = isHeightTarget(property);
    const Float actual = w ? thing->get_width() : h ? thing->get_height() : 0;
    Float limit = 0;
    if (const Float fraction = percentValue(value); !std::isnan(fraction)) {
        limit = w ? fraction * screenWidth() : h ? fraction * screenHeight() : 0;
    } else if (isNumberText(value) && !std::isnan(num::parseFloat(value))) {
        // The limit may be a percentage of the screen or a plain number; references and point
        // values are not read here, and such a check counts as not failed.
        limit = num::parseFloat(value);
    } else {
        return false;
    }
    // An unknown comparison leaves this false, and an equality that holds reports an excess of 0.
    bool holds = false;
    Float by = 0;
    if (compare == "<" || compare == "<=") {
        holds = compare == "<" ? actual < limit : actual <= limit;
        by = limit - actual;
    } else if (compare == "=" || compare == "==") {
        holds = actual == limit;
    } else if (compare == ">" || compare == ">=") {
        holds = compare == ">" ? actual > limit : actual >= limit;
        by = actual - limit;
    }
    // Written only on failure, so after a false result failed_by still holds the value of an
    // earlier check.
    if (holds) failed_by = by;
    return holds;
}

// [SECTION] Cursor lists

void VxUI::_loadCursor(const XmlNode& data) {
    const pugi::xml_node node = data.node();
    if (!node.child("list")) return;
    // Created on the first list, so an unset cursorLists means that no list has been read. Later
    // calls append to it.
    if (!cursorLists) cursorLists.emplace();
    for (pugi::xml_node list = node.child("list"); list; list = list.next_sibling("list")) {
        std::vector<Ref<VxSprite>> widgets;
        // The ids are resolved now, so the widgets must already be loaded. Unknown ids are
        // dropped, and a list left empty by that is still added, which keeps the lists in document
        // order.
        for (const String& id : split(list.attribute("ids").value(), ","))
            if (Ref<VxSprite> widget = getAsset(id)) widgets.push_back(std::move(widget));
        cursorLists->push_back(std::move(widgets));
    }
}

// [SECTION] Tile tests

Ref<VxUITileTest> VxUI::_loadTileTest(const XmlNode& data) {
    // Finds the largest square tile that fits: 4 by 3 tiles in 100 by 60 allow 25 and 20, so the
    // tile is 20. Minimum bounds widen the area first, and maximum bounds then shrink the tile.
    const Int tilesW = U::xml_i(data, "tiles_w", 2);
    const Int tilesH = U::xml_i(data, "tiles_h", 2);
    Float width = loadWidth(data, 10);
    Float height = loadHeight(data, 10);
    const std::optional<SizeBounds> bounds = calcMaxMinSize(data);
    if (bounds) {
        if (bounds->min_width > width) width = bounds->min_width;
        if (bounds->min_height > height) height = bounds->min_height;
    }
    // A count of 0 divides into an infinity, which the conversion clamps.
    Int tile = std::min(num::toInt32(width / tilesW), num::toInt32(height / tilesH));
    if (bounds) {
        Int across = tile, down = tile;
        // Multiplied as Float, since a large tile times its count could overflow an Int.
        if (static_cast<Float>(tile) * tilesW > bounds->max_width)
            across = num::toInt32(bounds->max_width / tilesW);
        if (static_cast<Float>(tile) * tilesH > bounds->max_height)
            down = num::toInt32(bounds->max_height / tilesH);
        // The tile stays square, so the tighter axis decides for both.
        tile = std::min(across, down);
    }
    // Comes last, so the smallest tile of 2 outranks the maximum bounds.
    if (tile < 2) tile = 2;
    auto colour = [&data](const char* attribute, const char* defaultValue) {
        const std::optional<VxColor> c = VxColor::fromString(U::xml_str(data, attribute, true, defaultValue));
        // A colour text that cannot be read becomes 0; the default text covers only a missing
        // attribute.
        return c ? c->value : 0u;
    };
    auto board =
        makeRef<VxUITileTest>(0, 0, tile, tile, tilesW, tilesH, colour("color1", "0x808080"),
                              colour("color2", "0xc4c4c4"), U::xml_bool(data, "floor_to_even", false));
    board->baseTileSize = U::xml_i(data, "base_tile_size", -1);
    return board;
}

// [SECTION] Load conditions

Bool VxUI::loadTest(const XmlNode& data) const {
    // An element loads when all its conditions hold; a null node has none and passes.
    if (!data) return true;
    if (data.type() != pugi::node_element && data.type() != pugi::node_document)
        throw Error(String("Bad node type, expected Element or Document but found ") +
                    XmlNode::typeName(data.type()));
    // A load_if node handed in directly is itself a condition, tested before any nested ones.
    if (data.name() == "load_if" && !_loadTestSub(data)) return false;
    for (pugi::xml_node condition = data.node().child("load_if"); condition;
         condition = condition.next_sibling("load_if")) {
        // A load_if with content is a conditional block, not a condition of this element.
        if (condition.first_child()) continue;
        if (!_loadTestSub(XmlNode(data.document(), condition))) return false;
    }
    return true;
}

// Each condition present (aspect_ratio, resolution, vorndef, variable) must match "is" by itself,
// and those absent are skipped. With is="false" every given condition has to fail; it does not
// negate them as a group.
Bool VxUI::_loadTestSub(const XmlNode& data) const {
    const Bool is = U::xml_bool(data, "is", true);
    const Float screenW = VxG::width, screenH = VxG::height;

    const Float aspectRatio = U::xml_f(data, "aspect_ratio", -1);
    if (aspectRatio != -1) {
        const Float ratio = screenW / screenH;
        const Float diff = std::abs(ratio - aspectRatio);
        Bool outcome = true;
        // A plain tolerance applies both ways and shuts out the one-sided pair. A 1280 by 720 game
        // has a ratio of about 1.778, so aspect_ratio="1.77" with tolerance="0.01" matches.
        if (data.hasAttribute("tolerance")) {
            if (diff > U::xml_f(data, "tolerance")) outcome = false;
        } else if (data.hasAttribute("tolerance_plus") || data.hasAttribute("tolerance_minus")) {
            // Each of these limits one side: plus for a game wider than asked, minus for a
            // narrower one. A side that is left out has no limit.
            const Float plus = U::xml_f(data, "tolerance_plus", -1);
            const Float minus = U::xml_f(data, "tolerance_minus", -1);
            if (ratio > aspectRatio && plus != -1 && diff > plus) outcome = false;
            if (ratio < aspectRatio && minus != -1 && diff > minus) outcome = false;
        }
        if (outcome != is) return false;
    }

    if (Ref<VxPoint> resolution = U::xml_pt(data, "resolution")) {
        // Here the tolerance is read as a point, one allowance per axis; without it the size must
        // match exactly on both.
        Ref<VxPoint> tolerance = U::xml_pt(data, "tolerance");
        const Float tx = tolerance ? tolerance->x : 0, ty = tolerance ? tolerance->y : 0;
        const Bool outcome =
            !(std::abs(resolution->x - screenW) > tx || std::abs(resolution->y - screenH) > ty);
        if (outcome != is) return false;
    }

    const String vorndef = U::xml_str(data, "vorndef", true);
    if (!vorndef.empty()) {
        // value="false" asks for a flag that is not set; "is" is then applied on top of that.
        const Bool outcome = U::checkVorndef(vorndef) == U::xml_bool(data, "value", true);
        if (outcome != is) return false;
    }

    const String variable = U::xml_str(data, "variable");
    if (variable.empty()) return true;
    // Stays true when the text cannot be parsed as a condition, so the result is then that of
    // "is".
    Bool outcome = true;
    if (std::optional<VarValue> condition = parseVarValue(variable))
        outcome = checkVariable(condition->variable, condition->value,
                                U::xml_str(data, "type", true, "string"), condition->op);
    return outcome == is;
}

// [SECTION] Definition merge

XmlNode VxUI::consolidateData(const XmlNode& data, const XmlNode& definition, Bool combineUniqueChildren) {
    // With one side missing the other is returned as it is, not as a copy, so a caller that edits
    // the result would edit its source.
    if (!data) return definition;
    if (!definition) return data;
    // The merge works on a copy, which leaves the definition unchanged for the other elements that
    // use it. The data's attributes and element name then replace the definition's.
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
        // A child found once on each side is merged by attributes, the data winning: a
        // definition's anchor with x="left" and the data's anchor with y="top" become one anchor
        // with both. Only attributes are carried over, not what is nested in the data's child.
        if (combineUniqueChildren && countChildren(in, child.name()) == 1 &&
            countChildren(out, child.name()) == 1) {
            pugi::xml_node target = out.child(child.name());
            for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
                setAttribute(target, a.name(), a.value());
        } else {
            // Prepended: the data's children come first, in reverse order.
            out.prepend_copy(child);
        }
    }
    return result;
}

}  // namespace vexel
