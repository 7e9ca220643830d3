#pragma once

#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel {

// The mapping of the Wii remote; its layout changes with the attachment: the remote alone
// (NONE, its direction pad read as a digital-only stick), with a nunchuk, or with a classic
// controller.
class WiiRemoteMapping : public VxGamepadMapping {
public:
    void initValues() override;
    Int getID(Int rawID) const override;
    Int getRawID(Int id) const override;
    // Raw axis 4 whatever the attachment.
    Bool isAxisFlipped(Int axisID) const override;
    // The tilt axes 2 and 3, except with a classic controller.
    Bool isAxisForMotion(Int axisID) const override;
    // Chooses the sticks for the attachment, then stores it.
    VxGamepadAttachment set_attachment(VxGamepadAttachment value) override;
    std::optional<String> getInputLabel(Int id) const override;

    Int getIDNunchuk(Int rawID) const;
    Int getIDClassicController(Int rawID) const;
    Int getIDDefault(Int rawID) const;
    Int getRawNunchuk(Int id) const;
    Int getRawClassicController(Int id) const;
    Int getRawDefault(Int id) const;

    static std::optional<String> getLabelDefault(Int id);
    static std::optional<String> getLabelNunchuk(Int id);
    static std::optional<String> getLabelClassicController(Int id);
    // The Wii labels of an id for the attachment; none where the base labels apply.
    static std::optional<String> getWiiInputLabel(Int id, VxGamepadAttachment attachment);
};

}  // namespace vexel
