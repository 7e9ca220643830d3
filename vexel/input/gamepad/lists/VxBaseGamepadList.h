#pragma once

#include "vexel/VxTypes.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxGamepad;

// The state questions of a pad for one state (status). Lists hold no state of their own: each
// answer is computed from the pad's buttons as its latest update left them. Lookups never
// create buttons.
class VxBaseGamepadList {
public:
    VX_PROPERTIES_ROOT(VxBaseGamepadList)

    VxBaseGamepadList(Int status, VxGamepad* gamepad) : status(status), gamepad(gamepad) {}
    virtual ~VxBaseGamepadList() = default;

    Int status;
    // Not owned: the pad owns its lists.
    VxGamepad* gamepad;

    // Some button of the pad has status.
    Bool get_ANY() const;
    // Every button has status (also for a pad that has no buttons yet).
    Bool get_ALL() const;
    Bool get_NONE() const;
    // ANY, NONE, or the button that the pad's mapping gives for the id.
    Bool check(Int id) const;
    Bool checkRaw(Int rawID) const;
};

}  // namespace vexel
