#pragma once

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/core/Num.h"
#include "platform/core/Types.h"

namespace game {

// One value crossing the script bridge without the heap: a hook argument the game passes,
// or an argument a script passes to a registered function. A string is a view: into the
// script's own string while the call lasts, or into the caller's text for hook arguments.
// Other script values (tables, functions) are kept only as their kind.
struct LuaArg {
    enum class Kind : uint8_t { NIL, BOOL, NUMBER, STRING, OTHER };

    Kind kind = Kind::NIL;
    bool boolean = false;
    platform::Float number = 0;
    std::string_view text;
    // The type name of an OTHER value ("table", "function", ...).
    const char* typeName = "nil";

    LuaArg() = default;
    LuaArg(bool b) : kind(Kind::BOOL), boolean(b) {}
    LuaArg(platform::Int i) : kind(Kind::NUMBER), number(i) {}
    LuaArg(platform::Float f) : kind(Kind::NUMBER), number(f) {}
    LuaArg(std::string_view s) : kind(Kind::STRING), text(s) {}
    LuaArg(const char* s) : kind(Kind::STRING), text(s) {}
    LuaArg(const platform::String& s) : kind(Kind::STRING), text(s) {}
    static LuaArg other(const char* type) {
        LuaArg a;
        a.kind = Kind::OTHER;
        a.typeName = type;
        return a;
    }

    bool isNil() const { return kind == Kind::NIL; }

    // [SECTION] Parameter reading
    // A number truncated toward zero; a truth value as 1 or 0; a text by its leading integer
    // (decimal or "0x" hexadecimal); anything else 0.
    platform::Int toInt() const {
        switch (kind) {
            case Kind::NUMBER: return platform::num::toInt(number);
            case Kind::BOOL: return boolean ? 1 : 0;
            case Kind::STRING: return platform::num::parseInt(text).value_or(0);
            default: return 0;
        }
    }
    // A number as it is; a truth value as 1 or 0; a text by its leading number (0 without one).
    platform::Float toFloat() const {
        switch (kind) {
            case Kind::NUMBER: return number;
            case Kind::BOOL: return boolean ? 1 : 0;
            case Kind::STRING: {
                const platform::Float f = platform::num::parseFloat(text);
                return std::isnan(f) ? 0 : f;
            }
            default: return 0;
        }
    }
    // true, a number whose truncation is not 0, or the text "true".
    bool toBool() const {
        switch (kind) {
            case Kind::BOOL: return boolean;
            case Kind::NUMBER: return platform::num::toInt(number) != 0;
            case Kind::STRING: return text == "true";
            default: return false;
        }
    }
    // A text as it is; a number as the script writes it ("%.14g"), into `buffer`; a truth
    // value as "true" or "false"; other values as their type name. Nil gives no text.
    std::optional<std::string_view> toText(char (&buffer)[32]) const {
        switch (kind) {
            case Kind::STRING: return text;
            case Kind::NUMBER: {
                const int n = std::snprintf(buffer, sizeof buffer, "%.14g", number);
                return std::string_view(buffer, n > 0 ? static_cast<size_t>(n) : 0);
            }
            case Kind::BOOL: return std::string_view(boolean ? "true" : "false");
            case Kind::OTHER: return std::string_view(typeName);
            default: return std::nullopt;
        }
    }
};

}  // namespace game
