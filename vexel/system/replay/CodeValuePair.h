#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// One held key of a keyboard replay record.
struct CodeValuePair {
    Int code = 0;
    Int value = 0;
    CodeValuePair(Int code_ = 0, Int value_ = 0) : code(code_), value(value_) {}
};

}  // namespace vexel
