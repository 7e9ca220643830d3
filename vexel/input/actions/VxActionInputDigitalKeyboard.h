#pragma once

#include "vexel/input/actions/VxActionInputDigital.h"

namespace vexel {

// A key of VxG.keys (a key code; ANY and NONE answer for all keys together).
class VxActionInputDigitalKeyboard : public VxActionInputDigital {
public:
    VxActionInputDigitalKeyboard(Int key, Int trigger)
        : VxActionInputDigital(VxInputDevice::KEYBOARD, key, trigger) {}

    Bool check(VxAction& action) override;
};

}  // namespace vexel
