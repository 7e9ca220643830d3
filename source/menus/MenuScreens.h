#pragma once

#include <string_view>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace vexel {
class VxState;
}

namespace game {

// What other screens reach of the menus without the menus' headers: the values the menus
// keep between visits (the menu classes name the same values) and new menu screens.
struct MenuScreens {
    // The main menu's panorama x when it was left; its scroll goes on from there.
    static inline platform::Float panoramaX = 0;
    // The main menu's panorama, chosen by the title screen.
    static inline platform::String panoramaImage;
    // The menu music playing (a song key when free play previews one).
    static inline platform::String playedMusic = "freakyMenu";
    // Free play's themed heart health (true) or the classic bar.
    static inline bool useTerravoxHealth = true;
    // One entry per chapter index; a chapter may be started when its entry is true.
    static inline std::vector<bool> weekUnlocked = {true, false, false};

    // Free play's "<title> - <credit>" for a song key.
    static platform::String songPlaying(std::string_view song);

    static platform::Ref<vexel::VxState> mainMenu();
    static platform::Ref<vexel::VxState> freeplay();
    static platform::Ref<vexel::VxState> storyMenu();
    static platform::Ref<vexel::VxState> creditsRoll();
};

}  // namespace game
