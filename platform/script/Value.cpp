/*
 * Turns interpreter values into text and decides when two of them are equal. The text is built by
 * one recursive function that appends to a single shared string, so the size check at each level
 * sees everything written so far; toString then makes the final cut. Equality looks at numbers
 * first, across their two kinds, and only then requires the kinds to match.
 */
#include "platform/script/Value.h"

#include "platform/core/Num.h"

namespace platform::script {

namespace {

constexpr int kMaxTextDepth = 8;

void write(const Value& v, String& out, int depth, size_t limit) {
    // This stops further work but does not trim: one long text can still overshoot the limit, and
    // toString cuts it.
    if (out.size() > limit) return;
    switch (v.kind()) {
        case Value::Kind::NUL: out += "null"; return;
        case Value::Kind::BOOL: out += v.asBool() ? "true" : "false"; return;
        case Value::Kind::INT: out += std::to_string(v.asInt()); return;
        case Value::Kind::FLOAT: out += num::toString(v.asFloat()); return;
        case Value::Kind::STRING: out += v.asString(); return;
        case Value::Kind::FUNCTION: out += "<function " + v.asFunction()->name + ">"; return;
        case Value::Kind::OBJECT: out += v.asObject().self ? "<object>" : "<class>"; return;
        case Value::Kind::ARRAY: {
            // The depth bound also ends the recursion for an array that contains itself. Depths 0
            // to 7 are written out, so the ninth nested array becomes "[...]".
            if (depth >= kMaxTextDepth) {
                out += "[...]";
                return;
            }
            out += "[";
            bool first = true;
            for (const Value& item : v.asArray()->items) {
                // Without this break a long array would go on adding commas after its items had
                // stopped being written.
                if (out.size() > limit) break;
                if (!first) out += ",";
                first = false;
                write(item, out, depth + 1, limit);
            }
            out += "]";
            return;
        }
        case Value::Kind::RECORD: {
            if (depth >= kMaxTextDepth) {
                out += "{...}";
                return;
            }
            out += "{";
            bool first = true;
            for (const auto& [name, item] : v.asRecord()->fields) {
                if (out.size() > limit) break;
                if (!first) out += ", ";
                first = false;
                out += name + ": ";
                write(item, out, depth + 1, limit);
            }
            out += "}";
            return;
        }
    }
}

}  // namespace

// A linear search that returns the first match, or null. The pointer goes into the vector, so
// adding or removing fields can invalidate it.
Value* Record::find(const String& name) {
    for (auto& [n, v] : fields)
        if (n == name) return &v;
    return nullptr;
}

String Value::toString(size_t limit) const {
    String out;
    write(*this, out, 0, limit);
    // The dots come on top of the limit: "abcdef" with limit 3 gives "abc...", while a text of
    // exactly 3 bytes stays as it is.
    if (out.size() > limit) {
        out.resize(limit);
        out += "...";
    }
    return out;
}

bool Value::equals(const Value& o) const {
    // Int 1 equals Float 1.0 here, but two Ints are compared without a conversion that could round
    // them.
    if (isNumber() && o.isNumber()) {
        if (kind() == Kind::INT && o.kind() == Kind::INT) return asInt() == o.asInt();
        return asFloat() == o.asFloat();
    }
    if (kind() != o.kind()) return false;
    switch (kind()) {
        case Kind::NUL: return true;
        case Kind::BOOL: return asBool() == o.asBool();
        case Kind::STRING: return asString() == o.asString();
        case Kind::ARRAY: return asArray() == o.asArray();
        case Kind::RECORD: return asRecord() == o.asRecord();
        case Kind::FUNCTION: return asFunction() == o.asFunction();
        case Kind::OBJECT: return asObject() == o.asObject();
        default: return false;
    }
}

}  // namespace platform::script
