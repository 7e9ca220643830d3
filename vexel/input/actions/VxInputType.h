#pragma once

namespace vexel {

// The kind of an action or binding.
enum class VxInputType { DIGITAL, ANALOG };

inline const char* vxInputTypeName(VxInputType type) {
    return type == VxInputType::ANALOG ? "ANALOG" : "DIGITAL";
}

}  // namespace vexel
