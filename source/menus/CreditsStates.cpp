/*
 * Supplies one fixed credits text, empty when its asset is absent, and the options menu that
 * follows.
 */
#include "source/menus/CreditsStates.h"

#include "source/options/OptionsMenu.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

String CreditsStates::creditsText() { return readCredits("actuallCredits").value_or(String()); }

Ref<vexel::VxState> CreditsStates::afterRoll() { return platform::makeRef<OptionsMenu>(true); }

}  // namespace game
