#include "vexel/input/VxInput.h"

namespace vexel {

const VxPropertyRegistry& VxInput::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName);
        VxPropertyRegistry::Builder<VxInput>(reg)
            .field("ID", &VxInput::ID)
            .readOnly("justReleased", &VxInput::get_justReleased)
            .readOnly("released", &VxInput::get_released)
            .readOnly("pressed", &VxInput::get_pressed)
            .readOnly("justPressed", &VxInput::get_justPressed)
            .field("current", &VxInput::current)
            .field("last", &VxInput::last);
        return reg;
    }();
    return r;
}

}  // namespace vexel
