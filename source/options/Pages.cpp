/*
 * Factories that hand out the settings pages as plain states, so a caller such as the hub needs
 * none of their class headers; video takes no origin because that page returns to the hub.
 */
#include "source/options/Pages.h"

#include "source/options/AccessibilityMenu.h"
#include "source/options/LanguageMenu.h"
#include "source/options/QZKeyBindsMenu.h"
#include "source/options/VideoMenu.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game::pages {

platform::Ref<vexel::VxState> keyBinds(platform::Int origin) {
    return platform::makeRef<QZKeyBindsMenu>(origin);
}
platform::Ref<vexel::VxState> accessibility(platform::Int origin) {
    return platform::makeRef<AccessibilityMenu>(origin);
}
platform::Ref<vexel::VxState> language(platform::Int origin) {
    return platform::makeRef<LanguageMenu>(origin);
}
platform::Ref<vexel::VxState> video() { return platform::makeRef<VideoMenu>(); }

}  // namespace game::pages
