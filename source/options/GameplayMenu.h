#pragma once

#include "source/options/OptionPage.h"

namespace game {

// The gameplay settings: seven toggle buttons over the save record's play settings and a
// done button. Done and the back control write the save and return to the hub.
class GameplayMenu : public MusicBeatState {
    VX_CLASS_NAME(GameplayMenu, "GameplayMenu");
    VX_PROPERTIES(GameplayMenu)
public:
    GameplayMenu();
    ~GameplayMenu() override;

    // The page's settings, in button order.
    static const std::vector<optionPage::Setting>& settings();

    void create() override;
    void update(Float elapsed) override;
};

}  // namespace game
