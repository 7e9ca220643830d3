/*
 * Chooses the credits text by language code and names the state that follows. The base screen asks
 * for creditsText() while it builds and for afterRoll() when the roll ends.
 */
#include "source/menus/CreditsRoll.h"

#include <cctype>

#include "platform/core/Ascii.h"
#include "source/data/SaveValue.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuScreens.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

Bool CreditsRoll::isLanguageCode(const String& code) {
    if (code.empty() || code.size() > 32) return false;
    for (unsigned char c : code)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

String CreditsRoll::textFor(const String& language) {
    const String code = platform::ascii::lower(language);
    // The check comes before the code is joined into an asset name, so a value with a dot or
    // slash, such as "../en", goes straight to the English text.
    if (isLanguageCode(code))
        if (std::optional<String> text = readCredits("credits/" + code)) return *text;
    return readCredits("credits/en").value_or(String());
}

String CreditsRoll::creditsText() {
    const String* saved = SaveValue::text("language");
    return textFor(saved ? *saved : String());
}

Ref<vexel::VxState> CreditsRoll::afterRoll() { return platform::makeRef<MainMenuState>(); }

Ref<vexel::VxState> MenuScreens::creditsRoll() { return platform::makeRef<CreditsRoll>(); }

}  // namespace game
