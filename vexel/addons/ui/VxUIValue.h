#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Dynamic.h"
#include "vexel/VxSprite.h"
#include "vexel/VxTypes.h"
#include "vexel/addons/ui/XmlNode.h"

namespace vexel {

// A value that travels with a widget event or request, or answers one: nothing, a plain
// value (Bool, Int, Float, String), an XML element or a widget. At most one part is set.
struct VxUIValue {
    Dynamic value;
    XmlNode xml;
    Ref<VxSprite> widget;

    VxUIValue() = default;
    VxUIValue(std::nullptr_t) {}
    VxUIValue(XmlNode node) : xml(std::move(node)) {}
    template <class W>
    requires std::is_base_of_v<VxSprite, W> VxUIValue(const Ref<W>& w) : widget(w) {}
    template <class T>
    requires(std::is_constructible_v<Dynamic, T&&> && !std::is_same_v<std::decay_t<T>, VxUIValue> &&
             !std::is_same_v<std::decay_t<T>, XmlNode> && !std::is_pointer_v<std::decay_t<T>>)
        VxUIValue(T&& v)
        : value(std::forward<T>(v)) {}
    VxUIValue(const char* text) : value(text ? Dynamic(text) : Dynamic()) {}

    bool isNull() const { return value.is_null() && !xml && !widget; }
};

// The parameter list of a widget: the values it hands back with every event.
using VxUIParams = std::vector<VxUIValue>;

}  // namespace vexel
