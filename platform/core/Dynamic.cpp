/*
 * Reads, compares and prints dynamic JSON values, and implements the box that holds one behind a
 * pointer. The JSON library stores a number as signed, unsigned or float, and the number helpers
 * bridge the three kinds. Comparison recurses through arrays and records, printing through arrays.
 * A box allocates its record when it is first needed for writing, while const reads of an empty
 * one share a single null.
 */
#include "platform/core/Dynamic.h"

#include "platform/core/DynamicBox.h"
#include "platform/core/Num.h"

namespace platform {

bool dynamicIsNumber(const Dynamic& v) { return v.is_number(); }

Float dynamicToFloat(const Dynamic& v, Float fallback) {
    if (v.is_number_float()) return v.get<double>();
    // Tested before is_number_integer, which is also true for unsigned values: read as int64_t,
    // one above the signed maximum would turn negative.
    if (v.is_number_unsigned()) return static_cast<Float>(v.get<uint64_t>());
    if (v.is_number_integer()) return static_cast<Float>(v.get<int64_t>());
    return fallback;
}

Int dynamicToInt(const Dynamic& v, Int fallback) {
    if (v.is_number_float()) return num::toInt(v.get<double>());
    if (v.is_number_unsigned()) return num::wrap(static_cast<int64_t>(v.get<uint64_t>()));
    if (v.is_number_integer()) return num::wrap(v.get<int64_t>());
    return fallback;
}

bool dynamicEquals(const Dynamic& a, const Dynamic& b) {
    if (a.is_number() && b.is_number()) {
        if (a.is_number_float() || b.is_number_float()) return dynamicToFloat(a) == dynamicToFloat(b);
        if (a.is_number_unsigned() || b.is_number_unsigned()) {
            if (a.is_number_unsigned() && b.is_number_unsigned())
                return a.get<uint64_t>() == b.get<uint64_t>();
            const Dynamic& s = a.is_number_unsigned() ? b : a;
            const Dynamic& u = a.is_number_unsigned() ? a : b;
            // The sign is checked first because the cast would turn -1 into 18446744073709551615
            // and match that unsigned value.
            return s.get<int64_t>() >= 0 && static_cast<uint64_t>(s.get<int64_t>()) == u.get<uint64_t>();
        }
        return a.get<int64_t>() == b.get<int64_t>();
    }
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Dynamic::value_t::null: return true;
        case Dynamic::value_t::boolean: return a.get<bool>() == b.get<bool>();
        case Dynamic::value_t::string:
            return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
        case Dynamic::value_t::array: {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!dynamicEquals(a[i], b[i])) return false;
            return true;
        }
        case Dynamic::value_t::object: {
            if (a.size() != b.size()) return false;
            // With equal sizes, finding each key of a in b is enough, so key order does not affect
            // equality.
            for (auto it = a.begin(); it != a.end(); ++it) {
                auto other = b.find(it.key());
                if (other == b.end() || !dynamicEquals(it.value(), *other)) return false;
            }
            return true;
        }
        default: return a == b;
    }
}

String dynamicToString(const Dynamic& v) {
    switch (v.type()) {
        case Dynamic::value_t::null: return "null";
        case Dynamic::value_t::boolean: return num::toString(v.get<bool>());
        case Dynamic::value_t::number_float: return num::toString(v.get<double>());
        case Dynamic::value_t::number_integer: return std::to_string(v.get<int64_t>());
        case Dynamic::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
        case Dynamic::value_t::string: return v.get<std::string>();
        // Elements are joined by this function's own rules, so texts in an array carry no quotes:
        // ["a",1] gives [a,1].
        case Dynamic::value_t::array: {
            String out = "[";
            for (size_t i = 0; i < v.size(); ++i) {
                if (i) out += ",";
                out += dynamicToString(v[i]);
            }
            return out + "]";
        }
        // Records are dumped on one line, with their texts quoted. The replace handler substitutes
        // invalid UTF-8, where the default handler would throw.
        default: return v.dump(-1, ' ', false, Dynamic::error_handler_t::replace);
    }
}

// [SECTION] DynamicBox

DynamicBox::DynamicBox() noexcept = default;
DynamicBox::DynamicBox(const Dynamic& v) : value_(std::make_unique<Dynamic>(v)) {}
DynamicBox::DynamicBox(Dynamic&& v) : value_(std::make_unique<Dynamic>(std::move(v))) {}
DynamicBox::DynamicBox(const DynamicBox& other)
    : value_(other.value_ ? std::make_unique<Dynamic>(*other.value_) : nullptr) {}
DynamicBox::DynamicBox(DynamicBox&& other) noexcept = default;
DynamicBox::~DynamicBox() = default;

DynamicBox& DynamicBox::operator=(const DynamicBox& other) {
    // Goes through the const get, so copying an empty box leaves this one holding a null record,
    // which reads the same.
    if (this != &other) *this = other.get();
    return *this;
}

DynamicBox& DynamicBox::operator=(DynamicBox&& other) noexcept = default;

// The library's assignment takes its argument by value, so v may be an element of the record it
// replaces.
DynamicBox& DynamicBox::operator=(const Dynamic& v) {
    get() = v;
    return *this;
}

DynamicBox& DynamicBox::operator=(Dynamic&& v) {
    get() = std::move(v);
    return *this;
}

// Allocates even if the caller only reads.
Dynamic& DynamicBox::get() {
    if (!value_) value_ = std::make_unique<Dynamic>();
    return *value_;
}

const Dynamic& DynamicBox::get() const {
    static const Dynamic null;
    return value_ ? *value_ : null;
}

Dynamic DynamicBox::take() {
    if (!value_) return Dynamic();
    Dynamic v = std::move(*value_);
    // A moved-from record would still count as held, so it is freed to make the box empty.
    value_.reset();
    return v;
}

}  // namespace platform
