#pragma once

namespace vexel {

// Whether a stick drives its four digital direction buttons (BOTH, ONLY_DIGITAL) or not
// (ONLY_ANALOG); its analog values are there in every mode.
enum class VxAnalogToDigitalMode { BOTH, ONLY_DIGITAL, ONLY_ANALOG };

inline const char* vxAnalogToDigitalModeName(VxAnalogToDigitalMode mode) {
    switch (mode) {
        case VxAnalogToDigitalMode::BOTH: return "BOTH";
        case VxAnalogToDigitalMode::ONLY_DIGITAL: return "ONLY_DIGITAL";
        case VxAnalogToDigitalMode::ONLY_ANALOG: return "ONLY_ANALOG";
    }
    return "BOTH";
}

}  // namespace vexel
