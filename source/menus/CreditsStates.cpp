#include "source/menus/CreditsStates.h"

#include "platform/core/Trace.h"
#include "source/menus/MainMenuState.h"

namespace game {

String CreditsStates::creditsText() { return readCredits("actuallCredits").value_or(String()); }

// The options hub is not in this build; until it is, the roll ends on the main menu.
Ref<vexel::VxState> CreditsStates::afterRoll() {
    VX_TRACE("CreditsStates", "update", "no options hub in this build; back to the main menu");
    return platform::makeRef<MainMenuState>();
}

}  // namespace game
