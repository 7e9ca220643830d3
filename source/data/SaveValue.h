#pragma once

#include <string_view>

#include "platform/core/DynamicFwd.h"

namespace game {

// Reads of the game's bound save record (VxG.save) as the chart, clock, score and
// language code use them. An unbound save reads as empty.
class SaveValue {
public:
    // The record, or null while the save is unbound.
    static platform::Dynamic* record();
    // The value of a key, or null when it is missing.
    static const platform::Dynamic* get(std::string_view key);
    // True only for the boolean true: a missing flag counts as false.
    static bool flag(std::string_view key);
    // Writes a key into the record in memory; false while the save is unbound.
    static bool set(std::string_view key, platform::Dynamic value);
};

}  // namespace game
