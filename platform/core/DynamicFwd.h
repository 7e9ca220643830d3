#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Types.h"

namespace platform {

// The name of the dynamic record type without its definition, for headers that only pass
// records by reference; code that builds, reads or holds one includes Dynamic.h.
using Dynamic = nlohmann::ordered_json;

// Value equality of dynamic values: numbers by value (Int 1 equals Float 1.0, NaN equals
// nothing), texts by content, arrays and records element by element.
bool dynamicEquals(const Dynamic& a, const Dynamic& b);

// A value written as text by the number rules: "null", "true"/"false", numbers, texts as
// they are, arrays and records in JSON form.
String dynamicToString(const Dynamic& v);

// Numeric reads that accept either number kind; other values give the fallback.
Float dynamicToFloat(const Dynamic& v, Float fallback = 0);
Int dynamicToInt(const Dynamic& v, Int fallback = 0);
bool dynamicIsNumber(const Dynamic& v);

}  // namespace platform
