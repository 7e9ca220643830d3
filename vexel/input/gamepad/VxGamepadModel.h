/*
 * Lists the controller models and turns each into its name.
 */
#pragma once

namespace vexel {

// The gamepad models that have a mapping; ordinals are the declaration order.
enum class VxGamepadModel {
    // Ordinals run from 0 here to 11 for UNKNOWN and reach callers through the manager's by-name
    // getModelFromDeviceName, so inserting or moving a value shifts them.
    LOGITECH,
    OUYA,
    PS4,
    PSVITA,
    XINPUT,
    MAYFLASH_WII_REMOTE,
    WII_REMOTE,
    MFI,
    SWITCH_PRO,
    SWITCH_JOYCON_LEFT,
    SWITCH_JOYCON_RIGHT,
    UNKNOWN,
};

// The value's name, such as "SWITCH_PRO".
inline const char* vxGamepadModelName(VxGamepadModel model) {
    // There is no default case, which lets compilers warn when a new model lacks a name.
    switch (model) {
        case VxGamepadModel::LOGITECH: return "LOGITECH";
        case VxGamepadModel::OUYA: return "OUYA";
        case VxGamepadModel::PS4: return "PS4";
        case VxGamepadModel::PSVITA: return "PSVITA";
        case VxGamepadModel::XINPUT: return "XINPUT";
        case VxGamepadModel::MAYFLASH_WII_REMOTE: return "MAYFLASH_WII_REMOTE";
        case VxGamepadModel::WII_REMOTE: return "WII_REMOTE";
        case VxGamepadModel::MFI: return "MFI";
        case VxGamepadModel::SWITCH_PRO: return "SWITCH_PRO";
        case VxGamepadModel::SWITCH_JOYCON_LEFT: return "SWITCH_JOYCON_LEFT";
        case VxGamepadModel::SWITCH_JOYCON_RIGHT: return "SWITCH_JOYCON_RIGHT";
        case VxGamepadModel::UNKNOWN: return "UNKNOWN";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UNKNOWN";
}

}  // namespace vexel
