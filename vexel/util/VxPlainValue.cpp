#include "vexel/util/VxPlainValue.h"

#include "platform/core/Dynamic.h"

namespace vexel {

namespace {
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
    if (this != &other) value_ = other.value_ ? std::make_unique<Dynamic>(*other.value_) : nullptr;
    return *this;
}
VxPlainValue& VxPlainValue::operator=(VxPlainValue&& other) noexcept = default;
VxPlainValue::~VxPlainValue() = default;

VxPlainValue::VxPlainValue(std::nullptr_t) {}
VxPlainValue::VxPlainValue(bool b) : value_(std::make_unique<Dynamic>(b)) {}
VxPlainValue::VxPlainValue(Integer i)
    : value_(i.isUnsigned ? std::make_unique<Dynamic>(static_cast<uint64_t>(i.bits))
                          : std::make_unique<Dynamic>(i.bits)) {}
VxPlainValue::VxPlainValue(double f) : value_(std::make_unique<Dynamic>(f)) {}
VxPlainValue::VxPlainValue(const char* text) : value_(text ? std::make_unique<Dynamic>(text) : nullptr) {}
VxPlainValue::VxPlainValue(std::string_view text) : value_(std::make_unique<Dynamic>(text)) {}
VxPlainValue::VxPlainValue(String text) : value_(std::make_unique<Dynamic>(std::move(text))) {}
VxPlainValue::VxPlainValue(const Dynamic& v) : value_(boxed(v)) {}
VxPlainValue::VxPlainValue(Dynamic&& v) : value_(boxed(std::move(v))) {}

const Dynamic& VxPlainValue::value() const {
    static const Dynamic null;
    return value_ ? *value_ : null;
}

}  // namespace vexel
