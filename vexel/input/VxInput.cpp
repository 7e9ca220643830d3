/*
 * Registers the members of a digital input by name, so that code working through properties can
 * read its state and drive it.
 */
#include "vexel/input/VxInput.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

const VxPropertyRegistry& VxInput::staticProperties() {
    // Built once, on the first call; later calls return the same registry.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName);
        // The four state names are read-only because they are derived from current; current and
        // last are plain fields, and writing them bypasses the transitions of press and release.
        VxPropertyRegistry::Builder<VxInput>(reg)
            .field("ID", &VxInput::ID)
            .readOnly("justReleased", &VxInput::get_justReleased)
            .readOnly("released", &VxInput::get_released)
            .readOnly("pressed", &VxInput::get_pressed)
            .readOnly("justPressed", &VxInput::get_justPressed)
            .field("current", &VxInput::current)
            .field("last", &VxInput::last)
            .method("press", &VxInput::press)
            .method("release", &VxInput::release)
            .method("update", &VxInput::update)
            .method("reset", &VxInput::reset)
            .method("hasState", &VxInput::hasState)
            .method("get_justReleased", &VxInput::get_justReleased)
            .method("get_released", &VxInput::get_released)
            .method("get_pressed", &VxInput::get_pressed)
            .method("get_justPressed", &VxInput::get_justPressed);
        return reg;
    }();
    return r;
}

}  // namespace vexel
