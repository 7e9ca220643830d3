#pragma once

#include "source/options/OptionPage.h"

namespace game {

// The options hub: nine buttons in two columns over the dirt background. Six open the
// settings pages and the credits, one flips spectator mode in place, the audio-offset one
// is locked, and done (or the back control) writes the save and returns to the main menu.
class OptionsMenu : public MusicBeatState {
    VX_CLASS_NAME(OptionsMenu, "OptionsMenu");
    VX_PROPERTIES(OptionsMenu)
public:
    // fromMainMenu: opened from the main menu or the credits, so the default transition
    // plays and no click. playDaSound: click on arrival (when not from the main menu).
    explicit OptionsMenu(Bool fromMainMenu = false, Bool playDaSound = true);
    ~OptionsMenu() override;

    // The page is leaving for the main menu or the credits: buttons and back are inert.
    Bool selectedSomethin = false;
    Bool fromMainMenu = false;
    Bool playDaSound = true;

    void create() override;
    void update(Float elapsed) override;

    // The nine buttons' actions, by table row.
    void toggleSpectator(WidgetButton& button);
    void openPage(Ref<vexel::VxState> page, Bool clickFirst = false);
    void openCredits();
    // Done and back: write the save, fade out and go to the main menu.
    void leave(Bool withSound);
};

}  // namespace game
