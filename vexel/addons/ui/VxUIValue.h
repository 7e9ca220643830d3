#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "vexel/VxSprite.h"
#include "vexel/VxTypes.h"
#include "vexel/addons/ui/VxUIValueFwd.h"
#include "vexel/addons/ui/XmlNode.h"
#include "vexel/util/VxPlainValue.h"

namespace vexel {

// A value that travels with a widget event or request, or answers one: nothing, a plain
// value (Bool, Int, Float, String), an XML element or a widget. At most one part is set.
struct VxUIValue : VxPlainValue {
    XmlNode xml;
    Ref<VxSprite> widget;

    using VxPlainValue::VxPlainValue;
    VxUIValue() = default;
    VxUIValue(XmlNode node) : xml(std::move(node)) {}
    template <class W>
    requires std::is_base_of_v<VxSprite, W> VxUIValue(const Ref<W>& w) : widget(w) {}

    bool isNull() const { return !hasValue() && !xml && !widget; }
};

}  // namespace vexel
