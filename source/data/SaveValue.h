#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "platform/core/Types.h"

namespace game {

// Reads of the game's bound save record (VxG.save) as the chart, clock, score and
// language code use them. An unbound save reads as empty.
class SaveValue {
public:
    // The record, or null while the save is unbound.
    static platform::Dynamic* record();
    // The value of a key, or null when it is missing.
    static const platform::Dynamic* get(std::string_view key);
    // Whether the key holds a value other than null.
    static bool isSet(std::string_view key);
    // True only for the boolean true: a missing flag counts as false.
    static bool flag(std::string_view key);
    // The value when it is a number (Int or Float), else none.
    static std::optional<platform::Float> number(std::string_view key);
    // The text of a key (in the record, valid until it changes), or null when it is missing
    // or not a text.
    static const platform::String* text(std::string_view key);
    // Writes a key into the record in memory; false while the save is unbound.
    static bool set(std::string_view key, platform::Dynamic value);
    // The same with a plain value (a null text writes null).
    static bool set(std::string_view key, bool value);
    static bool set(std::string_view key, platform::Int value);
    static bool set(std::string_view key, platform::Float value);
    static bool set(std::string_view key, const char* value);
    static bool set(std::string_view key, const platform::String& value);
    // A list of flags, written as an array of them.
    static bool set(std::string_view key, const std::vector<bool>& values);
    // Any other pointer would pass as a flag.
    template <class T>
    static bool set(std::string_view key, T* value) = delete;
};

}  // namespace game
