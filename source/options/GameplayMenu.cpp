/*
 * Builds a page of on/off style buttons from a table, so a setting is added by adding a row to
 * settings() and not by writing new button code. create() walks the table and places the toggles
 * in two columns, filling each row from left to right, with the done button below them. Leaving by
 * button or by the back control goes to the hub, so unlike a page with several origins it keeps no
 * origin code.
 */
#include "source/options/GameplayMenu.h"

#include "source/controls/Controls.h"
#include "source/data/Language.h"
#include "source/menus/WidgetButton.h"
#include "source/options/OptionsMenu.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
namespace op = optionPage;

GameplayMenu::GameplayMenu() : MusicBeatState() {
    transIn = nullptr;
    transOut = nullptr;
}

GameplayMenu::~GameplayMenu() = default;

const std::vector<op::Setting>& GameplayMenu::settings() {
    // Built once and kept for the whole run. The rows hold the addresses of the Language strings
    // and not copies, so a later change of language is seen through the same table.
    static const std::vector<op::Setting> list = {
        {"SpectatorMode", &Language::spectatorModeSett, &Language::on, &Language::off},
        {"MiddleScroll", &Language::middleScroll, &Language::on, &Language::off},
        {"ghost", &Language::ghostTapping, &Language::on, &Language::off},
        {"downscroll", &Language::downScroll, &Language::on, &Language::off},
        {"resetButton", &Language::resetButton, &Language::on, &Language::off},
        // 0 is the accurate mode, anything else the complex one.
        {"accuracyMod", &Language::accuracyMode, &Language::complex, &Language::accurate, true},
        {"dialoguesFreeplay", &Language::dialoguesInGame, &Language::on, &Language::off},
    };
    return list;
}

void GameplayMenu::create() {
    op::frame(*this, "In the Gameplay Options Menu", Language::gameplaySett, true);
    const Float medium = op::MEDIUM * 2.5, large = op::LARGE * 2.5;
    const std::vector<op::Setting>& list = settings();
    for (size_t i = 0; i < list.size(); ++i) {
        // Even indices go left and odd ones right. The integer division i / 2 gives the row:
        // setting 5 lands right at 90 + 2 * 60 = 210, and setting 6 lands left at 270.
        const Float x = i % 2 == 0 ? op::leftX(medium) : op::RIGHT_X;
        op::addToggle(*this, list[i], x, 90 + Float(i / 2) * 60);
    }
    // 330 is the row after the seventh setting. An eighth would still fit beside the seventh at
    // 270, but a ninth would land on this button's row.
    op::addButton(*this, "button_large", op::LARGE, Language::done, op::centreX(large), 330,
                  [] { op::leave(op::FROM_HUB, true); });
    MusicBeatState::create();
}

void GameplayMenu::update(Float elapsed) {
    Controls* c = get_controls();
    if (c && c->get_BACK()) op::leave(op::FROM_HUB, false);
    MusicBeatState::update(elapsed);
}

const vexel::VxPropertyRegistry& GameplayMenu::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = GameplayMenu;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg).constructor([] { return makeRef<C>(); });
        return reg;
    }();
    return r;
}

}  // namespace game
