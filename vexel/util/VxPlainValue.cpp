/*
 * Stores an optional Dynamic on the heap, with an empty pointer standing for null. The
 * constructors turn their input into that form, copies allocate a Dynamic of their own, and as and
 * value read it back without changing it.
 */
#include "vexel/util/VxPlainValue.h"

#include "platform/core/Dynamic.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {
// A null record becomes an empty pointer, which is what lets hasValue test the pointer alone.
std::unique_ptr<Dynamic> boxed(const Dynamic& v) {
    return v.is_null() ? nullptr : std::make_unique<Dynamic>(v);
}
std::unique_ptr<Dynamic> boxed(Dynamic&& v) {
    return v.is_null() ? nullptr : std::make_unique<Dynamic>(std::move(v));
}
}  // namespace

VxPlainValue::VxPlainValue() = default;
VxPlainValue::VxPlainValue(const VxPlainValue& other)
    : value_(other.value_ ? std::make_unique<Dynamic>(*other.value_) : nullptr) {}
VxPlainValue::VxPlainValue(VxPlainValue&& other) noexcept = default;
VxPlainValue& VxPlainValue::operator=(const VxPlainValue& other) {
    // The new copy is made before the old one is released, so a failed allocation leaves the value
    // as it was.
    if (this != &other) value_ = other.value_ ? std::make_unique<Dynamic>(*other.value_) : nullptr;
    return *this;
}
// The source is left with an empty pointer and so reads as null.
VxPlainValue& VxPlainValue::operator=(VxPlainValue&& other) noexcept = default;
VxPlainValue::~VxPlainValue() = default;

VxPlainValue::VxPlainValue(std::nullptr_t) {}
VxPlainValue::VxPlainValue(bool b) : value_(std::make_unique<Dynamic>(b)) {}
// Casting back restores large unsigned numbers: 18446744073709551615 arrives as bits of -1 with
// isUnsigned set.
VxPlainValue::VxPlainValue(Integer i)
    : value_(i.isUnsigned ? std::make_unique<Dynamic>(static_cast<uint64_t>(i.bits))
                          : std::make_unique<Dynamic>(i.bits)) {}
VxPlainValue::VxPlainValue(double f) : value_(std::make_unique<Dynamic>(f)) {}
// A null pointer gives a null value, while empty text is still stored.
VxPlainValue::VxPlainValue(const char* text) : value_(text ? std::make_unique<Dynamic>(text) : nullptr) {}
VxPlainValue::VxPlainValue(std::string_view text) : value_(std::make_unique<Dynamic>(text)) {}
VxPlainValue::VxPlainValue(String text) : value_(std::make_unique<Dynamic>(std::move(text))) {}
VxPlainValue::VxPlainValue(const Dynamic& v) : value_(boxed(v)) {}
VxPlainValue::VxPlainValue(Dynamic&& v) : value_(boxed(std::move(v))) {}

// Types are matched, not converted: the number 7 read as String gives none. 3000000000 is too big
// for Int but can be read as Float.
template <PlainValueType T>
std::optional<T> VxPlainValue::as() const {
    if (!value_) return std::nullopt;
    const Dynamic& v = *value_;
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean()) return v.get<bool>();
    } else if constexpr (std::is_same_v<T, Int>) {
        if (detail::dynamicFitsInt(v)) return v.get<Int>();
    } else if constexpr (std::is_same_v<T, Float>) {
        if (v.is_number()) return platform::dynamicToFloat(v);
    } else {
        if (v.is_string()) return v.get<String>();
    }
    return std::nullopt;
}
// The template body is visible only here, so each type PlainValueType admits needs its
// instantiation below, or callers elsewhere fail to link.
template std::optional<bool> VxPlainValue::as<bool>() const;
template std::optional<Int> VxPlainValue::as<Int>() const;
template std::optional<Float> VxPlainValue::as<Float>() const;
template std::optional<String> VxPlainValue::as<String>() const;

// All null values share one static record. Otherwise the reference points into this object's own
// storage and lasts only until the value is reassigned, moved from or destroyed.
const Dynamic& VxPlainValue::value() const {
    static const Dynamic null;
    return value_ ? *value_ : null;
}

}  // namespace vexel
