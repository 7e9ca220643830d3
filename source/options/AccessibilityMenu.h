#pragma once

#include "source/options/OptionPage.h"

namespace game {

// The accessibility page: one wide button stepping the colour-blindness filter through
// its eight names (applied to the screen at once) and a done button. Done and the back
// control write the save and return where the page was opened from.
class AccessibilityMenu : public MusicBeatState {
    VX_CLASS_NAME(AccessibilityMenu, "AccessibilityMenu");
    VX_PROPERTIES(AccessibilityMenu)
public:
    // fromMainMenu: the origin code (0 hub, 1 main menu, 2 first-launch screen).
    explicit AccessibilityMenu(Int fromMainMenu = optionPage::FROM_HUB);
    ~AccessibilityMenu() override;

    Int fromMainMenu = optionPage::FROM_HUB;

    void create() override;
    void update(Float elapsed) override;

    WidgetButton* filterButton() const { return _filter; }
    WidgetButton* doneButton() const { return _done; }
    // The label for the stored filter: the filter word and its name (none outside 0-7).
    static String filterText();
    // Steps the stored filter on (wrapping to 0), relabels and applies it.
    void nextFilter();

private:
    WidgetButton* _filter = nullptr;
    WidgetButton* _done = nullptr;
};

}  // namespace game
