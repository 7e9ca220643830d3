#pragma once

#include <type_traits>

#include "vexel/VxTypes.h"

// Reads of the positions that the math helpers take from sprites, objects, points and
// touches. They accept the object itself, a plain pointer or a Ref, and a position held as a
// plain field or behind get_x()/get_y().
namespace vexel::member {

template <class T>
decltype(auto) deref(T& t) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<T>> || requires { t.operator->(); })
        return *t;
    else
        return (t);
}

template <class T>
Float x(const T& t) {
    const auto& o = deref(t);
    if constexpr (requires { o.get_x(); })
        return static_cast<Float>(o.get_x());
    else
        return static_cast<Float>(o.x);
}

template <class T>
Float y(const T& t) {
    const auto& o = deref(t);
    if constexpr (requires { o.get_y(); })
        return static_cast<Float>(o.get_y());
    else
        return static_cast<Float>(o.y);
}

template <class T>
Float width(const T& t) {
    const auto& o = deref(t);
    if constexpr (requires { o.get_width(); })
        return static_cast<Float>(o.get_width());
    else
        return static_cast<Float>(o.width);
}

template <class T>
Float height(const T& t) {
    const auto& o = deref(t);
    if constexpr (requires { o.get_height(); })
        return static_cast<Float>(o.get_height());
    else
        return static_cast<Float>(o.height);
}

// A sprite's centre: its position plus its origin.
template <class S>
Float centreX(const S& s) {
    return x(s) + x(deref(s).origin);
}
template <class S>
Float centreY(const S& s) {
    return y(s) + y(deref(s).origin);
}

// A pointer's (mouse's or touch's) position on the screen.
template <class T>
Float screenX(const T& t) {
    return static_cast<Float>(deref(t).screenX);
}
template <class T>
Float screenY(const T& t) {
    return static_cast<Float>(deref(t).screenY);
}

}  // namespace vexel::member
