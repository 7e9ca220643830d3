#pragma once

#include "source/menus/CreditsScreen.h"

namespace game {

// The credits after the last story chapter, in the player's language: "data/credits/<code>.txt"
// for the saved language code, else the English file, else nothing. It cannot be rolled back
// past its start, and it ends on the main menu.
class CreditsRoll : public CreditsScreen {
    VX_CLASS_NAME(CreditsRoll, "CreditsRoll");

public:
    // Codes are letters, digits, '_' and '-', 1 to 32 of them; any other saved value is
    // treated like a language without its own file.
    static Bool isLanguageCode(const String& code);
    static String textFor(const String& language);

protected:
    String creditsText() override;
    Bool stopsAtStart() const override { return true; }
    Ref<vexel::VxState> afterRoll() override;
};

}  // namespace game
