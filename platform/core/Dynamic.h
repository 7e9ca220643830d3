#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/DynamicFwd.h"
#include "platform/core/Types.h"

// Records read from JSON, save data and other dynamic key-value records (Dynamic, declared
// in DynamicFwd.h with its helpers) keep Int and Float apart and keep key order. Code that
// builds, reads or holds a record includes this header.
