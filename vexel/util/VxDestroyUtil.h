#pragma once

#include <cstddef>

#include "vexel/VxTypes.h"

namespace vexel {

// Releases fields that may be null. Each function returns a null of the handle type it
// was given (disposeIfNotEqual may return the bitmap to keep), so that a release and the
// clearing of the field read as one assignment:
//     _timer = VxDestroyUtil::destroy(_timer);
// Handles are Ref<T> or plain pointers; bitmaps and containers are any types with the
// members used here.
class VxDestroyUtil {
public:
    // Calls destroy() when not null.
    template <class H>
    static H destroy(H obj) {
        if (obj) obj->destroy();
        return H();
    }

    // Destroys every non-null element, then empties the array (the array itself stays).
    // Destroying an element may change the array, so its length is read at every step.
    template <class Array>
    static std::nullptr_t destroyArray(Array* array) {
        if (array) destroyArray(*array);
        return nullptr;
    }
    template <class Array>
    static std::nullptr_t destroyArray(Array& array) {
        for (size_t i = 0; i < array.size(); ++i) {
            auto element = array[i];
            if (element) element->destroy();
        }
        array.clear();
        return nullptr;
    }

    // Calls put() when not null.
    template <class H>
    static H put(H obj) {
        if (obj) obj->put();
        return H();
    }

    // Returns every non-null element to its pool, then empties the array.
    template <class Array>
    static std::nullptr_t putArray(Array* array) {
        if (array) putArray(*array);
        return nullptr;
    }
    template <class Array>
    static std::nullptr_t putArray(Array& array) {
        for (size_t i = 0; i < array.size(); ++i) {
            auto element = array[i];
            if (element) element->put();
        }
        array.clear();
        return nullptr;
    }

    // Frees the bitmap's pixels when not null.
    template <class H>
    static H dispose(H bitmap) {
        if (bitmap) bitmap->dispose();
        return H();
    }

    // Keeps a bitmap of exactly the wanted size; any other is disposed and null is
    // returned, so that the caller makes a new one.
    template <class H>
    static H disposeIfNotEqual(H bitmap, Float width, Float height) {
        if (bitmap && widthOf(bitmap) == width && heightOf(bitmap) == height) return bitmap;
        return dispose(bitmap);
    }

    // Removes child from parent when the parent contains it (the parent itself or any
    // object below it).
    template <class P, class C>
    static C removeChild(P parent, C child) {
        if (!parent || !child) return C();
        if constexpr (requires { parent->contains(child); }) {
            if (parent->contains(child)) parent->removeChild(child);
        } else {
            // The container takes plain pointers.
            if (parent->contains(&*child)) parent->removeChild(&*child);
        }
        return C();
    }

private:
    // Bitmap sizes may be plain fields or accessors.
    template <class B>
    static Float widthOf(const B& b) {
        if constexpr (requires { b->get_width(); })
            return static_cast<Float>(b->get_width());
        else if constexpr (requires { b->width(); })
            return static_cast<Float>(b->width());
        else
            return static_cast<Float>(b->width);
    }
    template <class B>
    static Float heightOf(const B& b) {
        if constexpr (requires { b->get_height(); })
            return static_cast<Float>(b->get_height());
        else if constexpr (requires { b->height(); })
            return static_cast<Float>(b->height());
        else
            return static_cast<Float>(b->height);
    }
};

}  // namespace vexel
