#pragma once

#include "source/menus/CreditsScreen.h"

namespace game {

// The credits of the options hub: one fixed file, "data/actuallCredits.txt". UP rolls it back
// without a stop; its end and ESCAPE lead back to the options hub.
class CreditsStates : public CreditsScreen {
    VX_CLASS_NAME(CreditsStates, "CreditsStates");

protected:
    String creditsText() override;
    Bool stopsAtStart() const override { return false; }
    Ref<vexel::VxState> afterRoll() override;
};

}  // namespace game
