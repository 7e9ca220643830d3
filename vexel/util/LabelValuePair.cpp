/*
 * Fills label and value pairs for debug text: a value is sorted into a number or a text, and the
 * matching helper takes a pair from the shared pool and writes all its fields.
 */
#include "vexel/util/LabelValuePair.h"

#include <utility>

namespace vexel {

VxPool<LabelValuePair>& LabelValuePair::get_pool() {
    // Never destroyed, so that debug text written during shutdown still finds it.
    static VxPool<LabelValuePair>* pool = new VxPool<LabelValuePair>();
    return *pool;
}

Ref<LabelValuePair> LabelValuePair::weak(std::string_view label, const Dynamic& value) {
    if (platform::dynamicIsNumber(value)) return ofNumber(label, platform::dynamicToFloat(value));
    return ofText(label, platform::dynamicToString(value));
}

Ref<LabelValuePair> LabelValuePair::weak(std::string_view label, bool value) {
    return ofText(label, num::toString(value));
}

Ref<LabelValuePair> LabelValuePair::ofNumber(std::string_view label, Float value) {
    Ref<LabelValuePair> pair = get_pool().get();
    pair->label = String(label);
    pair->number = value;
    // Drops the "null" that a new or destroyed pair carries, since the number now holds the value.
    pair->text.clear();
    return pair;
}

Ref<LabelValuePair> LabelValuePair::ofText(std::string_view label, String value) {
    Ref<LabelValuePair> pair = get_pool().get();
    pair->label = String(label);
    // Left set, a number would be taken as the value instead of the text.
    pair->number.reset();
    pair->text = std::move(value);
    return pair;
}

}  // namespace vexel
