#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace platform::script {

class Interp;
class Value;

// An array of the interpreter: a reference, shared by every value that holds it.
struct Array : RefCounted {
    std::vector<Value> items;
};

// An anonymous record (a JSON object literal): fields in the order they were made.
struct Record : RefCounted {
    std::vector<std::pair<String, Value>> fields;
    Value* find(const String& name);
};

// A function the host hands to the interpreter. It receives the arguments already
// evaluated; what it may reach is what its host gave it.
struct Function : RefCounted {
    using Call = std::function<Value(Interp&, const std::vector<Value>&)>;
    String name;
    Call call;
};

// An object of the host, opaque to the interpreter: its address, the host's description of
// its type (the host's interpreter reads and writes it through its overrides of get and set)
// and, when the host can give one, a handle that keeps it alive. A class (its statics) is an
// object with no address.
struct HostObject {
    void* self = nullptr;
    const void* type = nullptr;
    Ref<RefCounted> keep;
    bool operator==(const HostObject& o) const { return self == o.self && type == o.type; }
};

// A value of the interpreter.
class Value {
public:
    enum class Kind { NUL, BOOL, INT, FLOAT, STRING, ARRAY, RECORD, FUNCTION, OBJECT };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(Int i) : v_(i) {}
    Value(Float f) : v_(f) {}
    Value(String s) : v_(std::move(s)) {}
    Value(const char* s) : v_(String(s)) {}
    Value(Ref<Array> a) : v_(std::move(a)) {}
    Value(Ref<Record> r) : v_(std::move(r)) {}
    Value(Ref<Function> f) : v_(std::move(f)) {}
    Value(HostObject o) : v_(std::move(o)) {}

    Kind kind() const { return Kind(v_.index()); }
    bool isNull() const { return kind() == Kind::NUL; }
    bool isNumber() const { return kind() == Kind::INT || kind() == Kind::FLOAT; }

    bool asBool() const { return std::get<bool>(v_); }
    Int asInt() const { return std::get<Int>(v_); }
    Float asFloat() const { return kind() == Kind::INT ? Float(asInt()) : std::get<Float>(v_); }
    const String& asString() const { return std::get<String>(v_); }
    const Ref<Array>& asArray() const { return std::get<Ref<Array>>(v_); }
    const Ref<Record>& asRecord() const { return std::get<Ref<Record>>(v_); }
    const Ref<Function>& asFunction() const { return std::get<Ref<Function>>(v_); }
    const HostObject& asObject() const { return std::get<HostObject>(v_); }

    // The value's text: numbers by the number rules, arrays as "[a,b]", records as
    // "{a: 1}"; nested containers deeper than a few levels are written "...". A text that
    // would pass `limit` bytes stops there with "..." after it.
    String toString(size_t limit = SIZE_MAX) const;
    // Values equal as the == operator sees them: numbers by value, texts by content, the
    // rest by identity.
    bool equals(const Value& other) const;

private:
    std::variant<std::monostate, bool, Int, Float, String, Ref<Array>, Ref<Record>, Ref<Function>, HostObject>
        v_;
};

}  // namespace platform::script
