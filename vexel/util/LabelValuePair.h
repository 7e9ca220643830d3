#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

#include "platform/core/DynamicFwd.h"
#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPool.h"

namespace vexel {

// A labelled value for debug text, taken from a pool with weak() and returned to it by
// VxStringUtil::getDebugString:
//     return VxStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
class LabelValuePair : public RefCounted, public IVxDestroyable {
public:
    // Absent until create() gives one; written as "null".
    std::optional<String> label;
    // A number (written rounded to the debug precision), or else the value's text: Bool,
    // text or "null"; other objects are kept as the text of their toString().
    std::optional<Float> number;
    String text = "null";

    // A pair from the pool (a new one when it is empty) holding label and value: numbers
    // stay numbers, any other value is kept as its text.
    static Ref<LabelValuePair> weak(std::string_view label, const Dynamic& value);
    static Ref<LabelValuePair> weak(std::string_view label, bool value);
    template <class T>
    requires(std::is_arithmetic_v<T> &&
             !std::is_same_v<T, bool>) static Ref<LabelValuePair> weak(std::string_view label, T value) {
        return ofNumber(label, static_cast<Float>(value));
    }
    static Ref<LabelValuePair> weak(std::string_view label, std::string_view value) {
        return ofText(label, String(value));
    }
    static Ref<LabelValuePair> weak(std::string_view label, const char* value) {
        return ofText(label, value ? String(value) : String("null"));
    }
    static Ref<LabelValuePair> weak(std::string_view label, const String& value) {
        return ofText(label, value);
    }
    static Ref<LabelValuePair> weak(std::string_view label, std::nullptr_t) { return ofText(label, "null"); }
    template <class T>
    requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<const T&, std::string_view> &&
             !std::is_same_v<T, Dynamic> &&
             !std::is_null_pointer_v<T>) static Ref<LabelValuePair> weak(std::string_view label,
                                                                         const T& object) {
        return ofText(label, textOf(object));
    }

    // Back to the pool, which destroys the pair and ignores one that it already holds.
    void put() { get_pool().put(Ref<LabelValuePair>(this)); }

    void destroy() override {
        label.reset();
        number.reset();
        text = "null";
    }

    static VxPool<LabelValuePair>& get_pool();

private:
    static Ref<LabelValuePair> ofNumber(std::string_view label, Float value);
    static Ref<LabelValuePair> ofText(std::string_view label, String value);

    // An object's own text, or "null" for a null handle.
    template <class T>
    static String textOf(const T& object) {
        if constexpr (std::is_pointer_v<T> || requires { object.operator->(); }) {
            if (!object) return "null";
            return object->toString();
        } else {
            return object.toString();
        }
    }
};

}  // namespace vexel
