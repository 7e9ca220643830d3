// Values a script hands the game: the input is a Lua chunk run in a fresh sandboxed state
// within its budget. It may call "host" with any arguments (each read as an integer, a
// number, a truth value and a text, as the game's functions read them) and call "give" for
// the value the game last read back. The globals a to e are then read back by the bridge's
// rules (whole, and scalars only), converted by every type name the game reads globals with,
// and handed to the script again: a value read back within the caps crosses again unchanged. The hook "f",
// when defined, is called with hook arguments of every kind.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "source/modchart/LuaBridge.h"
#include "source/modchart/LuaConvert.h"

using game::LuaArg;
using game::LuaBridge;
using game::LuaCall;
using game::LuaConvert;
using platform::Dynamic;

namespace {

Dynamic given;
// Set when a read met the depth, size or cycle cap: what lies past it reads as null, so such
// a value need not cross back unchanged.
bool capped = false;

void host(LuaCall& c) {
    if (c.count() > LuaCall::MAX_ARGS) std::abort();
    double sum = 0;
    size_t text = 0;
    for (size_t i = 0; i < LuaCall::MAX_ARGS + 1; ++i) {
        sum += c.toInt(i);
        const double f = c.toFloat(i);
        if (!std::isnan(f)) sum += f;
        sum += c.toBool(i);
        if (const std::optional<std::string_view> t = c.toText(i)) text += t->size();
        text += c.text(i).size();
    }
    c.returnFloat(sum + double(text));
}

void give(LuaCall& c) { c.returnValue(given); }

// Equal values, NaN equal to NaN (texts are any bytes, so not compared as JSON text).
bool same(const Dynamic& a, const Dynamic& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        // The same fields in any order (a record's own search is linear in its size).
        std::unordered_map<std::string_view, const Dynamic*> fields;
        for (auto it = b.begin(); it != b.end(); ++it) fields.emplace(it.key(), &it.value());
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = fields.find(it.key());
            if (other == fields.end() || !same(it.value(), *other->second)) return false;
        }
        return true;
    }
    return a == b;
}

// Whether a list or record holds null anywhere inside.
bool holdsNull(const Dynamic& v) {
    if (!v.is_structured()) return false;
    for (const Dynamic& item : v)
        if (item.is_null() || holdsNull(item)) return true;
    return false;
}

// The value handed to the script (by "give") and read back; discarded when the run fails.
Dynamic crossed(LuaBridge& lua, const Dynamic& value) {
    given = value;
    platform::String error;
    if (!lua.run("__back = give()", "=back", error)) return Dynamic(Dynamic::value_t::discarded);
    return lua.get("__back");
}

// The kinds a conversion by type name gives for a text.
void checkConversion(const Dynamic& value) {
    static const std::optional<std::string_view> types[] = {
        std::nullopt, "float",      "int",          "bool",       "string",
        "array",      "array<int>", "array[float]", "array:bool", "arrayint"};
    if (!value.is_string()) {
        // Only texts change (one type name is checked: each gives the value as it is).
        if (!same(LuaConvert::convert(value, "array<int>"), value)) std::abort();
        return;
    }
    for (const auto& type : types) {
        const Dynamic c = LuaConvert::convert(value, type);
        if (!type) {
            if (c != value) std::abort();
            continue;
        }
        const std::string_view t = *type;
        if (t == "float" && !c.is_number_float()) std::abort();
        if (t == "int" && !c.is_number_integer() && !c.is_null()) std::abort();
        if (t == "bool" && !c.is_boolean()) std::abort();
        if (t.starts_with("array")) {
            if (!c.is_array()) std::abort();
            const std::string& s = value.get_ref<const std::string&>();
            size_t commas = 0;
            for (char ch : s) commas += ch == ',';
            if (c.size() != commas + 1) std::abort();  // one element per piece
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::setTraceSink([](const platform::TraceLine& line) {
        if (line.message.find("read as null") != std::string::npos) capped = true;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    given = nullptr;
    LuaBridge lua(nullptr);
    lua.registerFunction("host", host);
    lua.registerFunction("give", give);
    platform::String error;
    if (!lua.run(text, "=fuzz", error) && error.empty()) std::abort();  // a failure says why

    if (lua.isFunction("f")) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const LuaArg args[] = {LuaArg(),     LuaArg(true),     LuaArg(nan),
                               LuaArg(-inf), LuaArg("a,b,,c"), LuaArg(std::string_view("\0x", 2)),
                               LuaArg(-0.0)};
        for (size_t n = 0; n <= std::size(args); n += 3)
            if (lua.call("f", args, n) != 0 && lua.lastError().empty()) std::abort();
    }

    for (const char* name : {"a", "b", "c", "d", "e"}) {
        capped = false;
        const Dynamic whole = lua.get(name);
        const Dynamic scalar = lua.get(name, true);
        // Scalars only reads a table as null, every other value as the whole read does.
        if (whole.is_structured() ? !scalar.is_null() : !same(whole, scalar)) std::abort();
        checkConversion(whole);
        // Handed back to the script and read again, the value is the same. A null inside a
        // list or record (a function, say) cannot be a table's value in Lua: such a value
        // loses those fields once, and then crosses unchanged.
        if (capped) continue;
        Dynamic back = crossed(lua, whole);
        if (back.is_discarded()) continue;  // the state is out of memory
        if (holdsNull(whole)) {
            const Dynamic again = crossed(lua, back);
            if (!again.is_discarded() && !same(again, back)) std::abort();
        } else if (!same(back, whole)) {
            std::abort();
        }
    }
    given = nullptr;
    return 0;
}
