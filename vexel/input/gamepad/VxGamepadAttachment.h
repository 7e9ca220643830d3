#pragma once

namespace vexel {

// The extension plugged into a pad; ordinals are the declaration order.
enum class VxGamepadAttachment { WII_NUNCHUCK, WII_CLASSIC_CONTROLLER, NONE };

inline const char* vxGamepadAttachmentName(VxGamepadAttachment attachment) {
    switch (attachment) {
        case VxGamepadAttachment::WII_NUNCHUCK: return "WII_NUNCHUCK";
        case VxGamepadAttachment::WII_CLASSIC_CONTROLLER: return "WII_CLASSIC_CONTROLLER";
        case VxGamepadAttachment::NONE: return "NONE";
    }
    return "NONE";
}

}  // namespace vexel
