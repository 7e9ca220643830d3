#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "vexel/VxTypes.h"

namespace vexel {

// The types a plain value or a property by name is read as without a record.
template <class T>
concept PlainValueType = std::is_same_v<T, bool> || std::is_same_v<T, Int> || std::is_same_v<T, Float> ||
    std::is_same_v<T, String>;

// A plain value (null, Bool, a number, a String, an array or a record) kept out of line,
// so that headers that pass values need no record type; code that reads one includes
// platform/core/Dynamic.h.
class VxPlainValue {
public:
    VxPlainValue();
    VxPlainValue(const VxPlainValue& other);
    VxPlainValue(VxPlainValue&& other) noexcept;
    VxPlainValue& operator=(const VxPlainValue& other);
    VxPlainValue& operator=(VxPlainValue&& other) noexcept;
    ~VxPlainValue();

    VxPlainValue(std::nullptr_t);
    VxPlainValue(bool b);
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) VxPlainValue(T i)
        : VxPlainValue(std::is_signed_v<T> ? Integer{static_cast<int64_t>(i), false}
                                           : Integer{static_cast<int64_t>(static_cast<uint64_t>(i)), true}) {}
    template <class T>
    requires std::is_enum_v<T> VxPlainValue(T e) : VxPlainValue(static_cast<std::underlying_type_t<T>>(e)) {}
    VxPlainValue(double f);
    VxPlainValue(float f) : VxPlainValue(static_cast<double>(f)) {}
    VxPlainValue(const char* text);
    VxPlainValue(std::string_view text);
    VxPlainValue(String text);
    VxPlainValue(const Dynamic& v);
    VxPlainValue(Dynamic&& v);
    // Any other pointer would pass as a Bool.
    template <class T>
    VxPlainValue(T*) = delete;

    // The value; a null record when there is none.
    const Dynamic& value() const;
    // Whether the value is not null.
    bool hasValue() const { return static_cast<bool>(value_); }
    // The value as a Bool, Int (one that fits 32 bits), Float (any number) or String; none
    // when it is null or of another type.
    template <PlainValueType T>
    std::optional<T> as() const;

private:
    // An integer as a record keeps it: signed, or unsigned when it came as unsigned.
    struct Integer {
        int64_t bits;
        bool isUnsigned;
    };
    explicit VxPlainValue(Integer i);

    // Null when the value is null (a null record is never kept).
    std::unique_ptr<Dynamic> value_;
};

}  // namespace vexel
