#pragma once

#include <nlohmann/json_fwd.hpp>

namespace platform {

// The name of the dynamic record type without its definition, for headers that only pass
// records by reference; code that builds, reads or holds one includes Dynamic.h.
using Dynamic = nlohmann::ordered_json;

}  // namespace platform
