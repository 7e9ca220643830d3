#pragma once

#include <optional>
#include <string_view>
#include <type_traits>

#include "platform/core/Dynamic.h"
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
    // Numbers, Bool, text or null. Other objects are kept as the text of their toString().
    Dynamic value;

    // A pair from the pool (a new one when it is empty) holding label and value.
    static Ref<LabelValuePair> weak(std::string_view label, Dynamic value) {
        Ref<LabelValuePair> pair = get_pool().get();
        pair->create(label, std::move(value));
        return pair;
    }
    template <class T>
    requires(!std::is_convertible_v<const T&, Dynamic>) static Ref<LabelValuePair> weak(
        std::string_view label, const T& object) {
        return weak(label, textOf(object));
    }

    LabelValuePair& create(std::string_view label_, Dynamic value_) {
        label = String(label_);
        value = std::move(value_);
        return *this;
    }

    // Back to the pool, which destroys the pair and ignores one that it already holds.
    void put() { get_pool().put(Ref<LabelValuePair>(this)); }

    void destroy() override {
        label.reset();
        value = nullptr;
    }

    static VxPool<LabelValuePair>& get_pool();

private:
    // An object's own text, or "null" for a null handle.
    template <class T>
    static Dynamic textOf(const T& object) {
        if constexpr (std::is_pointer_v<T> || requires { object.operator->(); }) {
            if (!object) return "null";
            return object->toString();
        } else {
            return object.toString();
        }
    }
};

}  // namespace vexel
