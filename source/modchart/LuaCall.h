#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "source/modchart/LuaArg.h"
#include "source/modchart/LuaResult.h"

namespace game {

// One call of a registered function: at most five arguments read by the bridge's rules
// (a missing one reads as nil: 0, false or no text), the host the function belongs to, and
// where the answer goes. A function fails the script's call by throwing platform::Error.
class LuaCall {
public:
    static constexpr size_t MAX_ARGS = 5;

    LuaCall(void* context, LuaResult& result) : context_(context), result_(result) {}

    size_t count() const { return count_; }
    const LuaArg& arg(size_t i) const { return i < count_ ? args_[i] : nil_; }
    platform::Int toInt(size_t i) const { return arg(i).toInt(); }
    platform::Float toFloat(size_t i) const { return arg(i).toFloat(); }
    bool toBool(size_t i) const { return arg(i).toBool(); }
    // The text of argument i; a number's text goes into the call's own buffer for i (valid
    // while the call lasts).
    std::optional<std::string_view> toText(size_t i) { return arg(i).toText(buffers_[i < MAX_ARGS ? i : 0]); }
    // The text, or "" for nil.
    std::string_view text(size_t i) { return toText(i).value_or(std::string_view()); }

    void* context() const { return context_; }

    // [SECTION] The answer (the last one given wins)
    void returnInt(platform::Int v) {
        result_.kind = LuaResult::Kind::INT;
        result_.integer = v;
    }
    void returnFloat(platform::Float v) {
        result_.kind = LuaResult::Kind::FLOAT;
        result_.number = v;
    }
    void returnBool(bool v) {
        result_.kind = LuaResult::Kind::BOOL;
        result_.boolean = v;
    }
    void returnText(std::string_view v) {
        result_.kind = LuaResult::Kind::STRING;
        result_.text.assign(v);
    }
    void returnValue(const platform::Dynamic& v) {
        result_.kind = LuaResult::Kind::DYNAMIC;
        result_.value = v;
    }

    // [SECTION] Filled by the bridge
    void reset(size_t count) {
        count_ = count < MAX_ARGS ? count : MAX_ARGS;
        result_.kind = LuaResult::Kind::NONE;
    }
    LuaArg& slot(size_t i) { return args_[i]; }

private:
    void* context_;
    LuaResult& result_;
    size_t count_ = 0;
    std::array<LuaArg, MAX_ARGS> args_{};
    char buffers_[MAX_ARGS][32] = {};
    static inline const LuaArg nil_{};
};

// A registered game function.
using LuaFunction = void (*)(LuaCall& call);

}  // namespace game
