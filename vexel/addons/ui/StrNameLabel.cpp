/*
 * Sorts name/label pairs, prints them for debugging and exposes them by text name. Both sort
 * functions go through one comparison helper, and the property table wraps those same functions,
 * so direct and by-name callers get the same order.
 */
#include "vexel/addons/ui/StrNameLabel.h"

#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

namespace {
// String comparison promises only the sign of its result, so it is folded to exactly -1, 0 or 1;
// "a" against "B" gives 1, as 97 is above 66.
Int compareCodes(const String& a, const String& b) {
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
}  // namespace

String StrNameLabel::toString() const {
    return VxStringUtil::getDebugString(
        {LabelValuePair::weak("name", name), LabelValuePair::weak("label", label)});
}

Int StrNameLabel::sortByName(const StrNameLabel& a, const StrNameLabel& b) {
    return compareCodes(a.name, b.name);
}

Int StrNameLabel::sortByLabel(const StrNameLabel& a, const StrNameLabel& b) {
    return compareCodes(a.label, b.label);
}

const VxPropertyRegistry& StrNameLabel::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.StrNameLabel");
        VxPropertyRegistry::Builder<StrNameLabel>(reg)
            .field("name", &StrNameLabel::name)
            .field("label", &StrNameLabel::label)
            .method("copy", [](StrNameLabel& s) { return s.copy(); })
            .method("toString", [](StrNameLabel& s) { return s.toString(); })
            .staticMethod("sortByName", [](StrNameLabel& a, StrNameLabel& b) { return sortByName(a, b); })
            .staticMethod("sortByLabel", [](StrNameLabel& a, StrNameLabel& b) { return sortByLabel(a, b); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
