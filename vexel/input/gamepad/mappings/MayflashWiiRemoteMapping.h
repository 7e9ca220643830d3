#pragma once

#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel {

// The mapping of the Wii remote through the Mayflash adapter; like the remote's own, its
// layout changes with the attachment. The nunchuk's axes 2 and 3 carry the pointer.
class MayflashWiiRemoteMapping : public VxGamepadMapping {
public:
    void initValues() override;
    Int getID(Int rawID) const override;
    Int getRawID(Int id) const override;
    VxGamepadAttachment set_attachment(VxGamepadAttachment value) override;
    std::optional<String> getInputLabel(Int id) const override;

    Int getIDNunchuk(Int rawID) const;
    Int getIDClassicController(Int rawID) const;
    Int getIDDefault(Int rawID) const;
    Int getRawNunchuk(Int id) const;
    Int getRawClassicController(Int id) const;
    Int getRawDefault(Int id) const;
};

}  // namespace vexel
