#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The value types every layer computes with.
using Float = double;
using Int = int32_t;
using Bool = bool;
using String = std::string;  // UTF-8

}  // namespace platform
