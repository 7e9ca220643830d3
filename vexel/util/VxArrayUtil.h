#pragma once

#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "vexel/VxTypes.h"

namespace vexel {

// Array helpers of groups, timer and tween managers, tilemaps and the game loop. Arrays
// are std::vector; a null array is a null pointer (or an empty optional for safePush).
// Removals shrink in place, so the storage is kept for reuse.
class VxArrayUtil {
public:
    // Cuts the array to newLength; a negative length or one not below the size does nothing.
    template <class T>
    static std::vector<T>& setLength(std::vector<T>& array, Int newLength) {
        if (newLength >= 0 && static_cast<size_t>(newLength) < array.size())
            array.erase(array.begin() + newLength, array.end());
        return array;
    }

    static std::vector<Int> flatten2DArray(const std::vector<std::vector<Int>>& array) {
        std::vector<Int> out;
        for (const auto& row : array) out.insert(out.end(), row.begin(), row.end());
        return out;
    }

    // Removes the first occurrence of element (by identity for handles and pointers) in
    // constant time after the search; the order of the rest is not kept.
    template <class T, class E>
    static std::vector<T>& fastSplice(std::vector<T>& array, const E& element) {
        for (size_t i = 0; i < array.size(); ++i)
            if (array[i] == element) return swapAndPop(array, static_cast<Int>(i));
        return array;
    }

    // The last element is moved to index, then removed. An index outside the array writes a
    // trace line and changes nothing.
    template <class T>
    static std::vector<T>& swapAndPop(std::vector<T>& array, Int index) {
        if (index < 0 || static_cast<size_t>(index) >= array.size()) {
            VX_TRACE("VxArrayUtil", "swapAndPop",
                     "index " + num::toString(index) + " is outside an array of " +
                         num::toString(static_cast<Int>(array.size())));
            return array;
        }
        if (static_cast<size_t>(index) != array.size() - 1)
            array[static_cast<size_t>(index)] = std::move(array.back());
        array.pop_back();
        return array;
    }

    // Removes every element from the end; with recursive, an element that is itself an
    // array (held directly, by pointer, or a dynamic array) is cleared the same way first.
    template <class T>
    static std::vector<T>& clearArray(std::vector<T>& array, Bool recursive = false) {
        while (!array.empty()) {
            if (recursive) clearElement(array.back());
            array.pop_back();
        }
        return array;
    }
    template <class T>
    static std::vector<T>* clearArray(std::vector<T>* array, Bool recursive = false) {
        if (!array) return nullptr;
        clearArray(*array, recursive);
        return array;
    }

    // Same length and equal elements: numbers by value (1 equals 1.0), texts by content,
    // handles by identity, dynamic values by their value equality.
    template <class A, class B>
    static Bool equals(const std::vector<A>& a, const std::vector<B>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    // Both null are equal; only one null is not.
    template <class A, class B>
    static Bool equals(const std::vector<A>* a, const std::vector<B>* b) {
        if (!a || !b) return !a && !b;
        return equals(*a, *b);
    }

    // The last element, or null for a null or empty array.
    template <class T>
    static T* last(std::vector<T>* array) {
        return array && !array->empty() ? &array->back() : nullptr;
    }
    template <class T>
    static T* last(std::vector<T>& array) {
        return last(&array);
    }
    template <class T>
    static const T* last(const std::vector<T>& array) {
        return array.empty() ? nullptr : &array.back();
    }

    // Appends element, first making the array when there is none.
    template <class T, class E>
    static std::vector<T>& safePush(std::optional<std::vector<T>>& array, E&& element) {
        if (!array) array.emplace();
        array->push_back(std::forward<E>(element));
        return *array;
    }
    template <class T, class E>
    static std::vector<T>& safePush(std::vector<T>& array, E&& element) {
        array.push_back(std::forward<E>(element));
        return array;
    }

    template <class T, class E>
    static Bool contains(const std::vector<T>& array, const E& element) {
        for (const T& item : array)
            if (sameValue(item, element)) return true;
        return false;
    }

private:
    template <class T>
    struct IsVector : std::false_type {};
    template <class T>
    struct IsVector<std::vector<T>> : std::true_type {};

    template <class T>
    static void clearElement(T& element) {
        if constexpr (std::is_same_v<T, Dynamic>) {
            if (element.is_array()) clearDynamic(element);
        } else if constexpr (IsVector<T>::value) {
            clearArray(element, true);
        } else if constexpr (std::is_pointer_v<T>) {
            if constexpr (IsVector<std::remove_cv_t<std::remove_pointer_t<T>>>::value)
                if (element) clearArray(*element, true);
        }
    }

    static void clearDynamic(Dynamic& array);

    template <class A, class B>
    static Bool sameValue(const A& a, const B& b) {
        if constexpr (std::is_same_v<A, Dynamic> && std::is_same_v<B, Dynamic>)
            return platform::dynamicEquals(a, b);
        else if constexpr (std::is_same_v<A, bool> || std::is_same_v<B, bool>) {
            if constexpr (std::is_same_v<A, B>)
                return a == b;
            else
                return false;
        } else if constexpr (std::is_arithmetic_v<A> && std::is_arithmetic_v<B>)
            return static_cast<Float>(a) == static_cast<Float>(b);
        else
            return a == b;
    }
};

}  // namespace vexel
