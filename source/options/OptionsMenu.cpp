/*
 * Builds the options hub and routes its buttons. Presses on the settings pages go through
 * openPage, while the credits and the main menu have methods of their own that first write the
 * save, raise selectedSomethin and restore the outgoing transition. The button actions and the
 * back control test that flag, so once such an exit has begun, later presses do nothing. The
 * spectator button is the exception to leaving: it flips its setting and stays on the page.
 */
#include "source/options/OptionsMenu.h"

#include "source/controls/Controls.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/CreditsStates.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/WidgetButton.h"
#include "source/options/GameplayMenu.h"
#include "source/options/Pages.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
using vexel::VxG;
namespace op = optionPage;

// The default transition plays on arrival only from the main menu side. transOut starts out null,
// so moving on to a settings page has no outgoing transition; the two exits that want one set it
// themselves.
OptionsMenu::OptionsMenu(Bool fromMainMenu_, Bool playDaSound_)
    : MusicBeatState(), fromMainMenu(fromMainMenu_), playDaSound(playDaSound_) {
    transIn = fromMainMenu ? vexel::VxTransitionableState::defaultTransIn : nullptr;
    transOut = nullptr;
}

OptionsMenu::~OptionsMenu() = default;

void OptionsMenu::create() {
    op::frame(*this, "In the Options Menu", Language::options, playDaSound && !fromMainMenu);

    // The 2.5 factor turns the size constants into the widths that leftX and centreX place buttons
    // by.
    const Float medium = op::MEDIUM * 2.5, large = op::LARGE * 2.5;
    op::addButton(*this, "button_medium_locked", op::MEDIUM, Language::audioOffset, op::leftX(medium), 90,
                  [] {});
    static const op::Setting spectator{"SpectatorMode", &Language::spectatorModeSett, &Language::on,
                                       &Language::off};
    // The callback has to exist before addButton returns the button it acts on, so it captures a
    // shared slot that is filled in just afterwards. The slot holds a plain pointer: a Ref there
    // would make the button own itself through its own callback.
    auto self = std::make_shared<WidgetButton*>(nullptr);
    Ref<WidgetButton> spectatorButton = op::addButton(
        *this, "button_medium", op::MEDIUM, op::settingText(spectator), op::RIGHT_X, 90, [this, self] {
            if (*self) toggleSpectator(**self);
        });
    *self = spectatorButton.get();
    op::addButton(*this, "button_medium", op::MEDIUM, Language::gameplay + "...", op::leftX(medium), 210,
                  [this] { openPage(makeRef<GameplayMenu>()); });
    op::addButton(*this, "button_medium", op::MEDIUM, Language::controls + "...", op::RIGHT_X, 210,
                  [this] { openPage(pages::keyBinds(op::FROM_HUB)); });
    op::addButton(*this, "button_medium", op::MEDIUM, Language::graphics + "...", op::leftX(medium), 270,
                  [this] { openPage(pages::video()); });
    op::addButton(*this, "button_medium", op::MEDIUM, Language::cerdits + "...", op::RIGHT_X, 270,
                  [this] { openCredits(); });
    op::addButton(*this, "button_medium", op::MEDIUM, Language::language + "...", op::leftX(medium), 330,
                  [this] { openPage(pages::language(op::FROM_HUB), true); });
    op::addButton(*this, "button_medium", op::MEDIUM, Language::accessibility + "...", op::RIGHT_X, 330,
                  [this] { openPage(pages::accessibility(op::FROM_HUB)); });
    op::addButton(*this, "button_large", op::LARGE, Language::done, op::centreX(large), 450,
                  [this] { leave(true); });

    MusicBeatState::create();
}

// Back is handled before the base update, so a button press processed later in the same frame
// already finds selectedSomethin set and is ignored.
void OptionsMenu::update(Float elapsed) {
    if (!selectedSomethin) {
        Controls* c = get_controls();
        if (c && c->get_BACK()) leave(false);
    }
    MusicBeatState::update(elapsed);
}

void OptionsMenu::toggleSpectator(WidgetButton& button) {
    if (selectedSomethin) return;
    static const op::Setting spectator{"SpectatorMode", &Language::spectatorModeSett, &Language::on,
                                       &Language::off};
    op::toggle(spectator, button);
}

// clickFirst is for a page whose opening should click here, as the language button asks. The
// key-binding page, by contrast, clicks in its own create.
void OptionsMenu::openPage(Ref<vexel::VxState> page, Bool clickFirst) {
    if (selectedSomethin) return;
    if (clickFirst) op::click();
    VxG::switchState(page);
}

// transOut must be set before switchState, since the constructor left it null.
void OptionsMenu::openCredits() {
    if (selectedSomethin) return;
    op::flush();
    selectedSomethin = true;
    transOut = vexel::VxTransitionableState::defaultTransOut;
    VxG::switchState(makeRef<CreditsStates>());
}

// Done passes true and plays the confirm sound; back passes false and leaves silently.
void OptionsMenu::leave(Bool withSound) {
    if (selectedSomethin) return;
    op::flush();
    if (withSound) VxG::sound->play(Paths::sound("confirmMenu"));
    selectedSomethin = true;
    transOut = vexel::VxTransitionableState::defaultTransOut;
    VxG::switchState(makeRef<MainMenuState>());
}

const vexel::VxPropertyRegistry& OptionsMenu::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = OptionsMenu;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .constructor([](std::optional<Bool> fromMainMenu, std::optional<Bool> playDaSound) {
                return makeRef<C>(fromMainMenu.value_or(false), playDaSound.value_or(true));
            })
            .field("selectedSomethin", &C::selectedSomethin)
            .field("fromMainMenu", &C::fromMainMenu)
            .field("playDaSound", &C::playDaSound);
        return reg;
    }();
    return r;
}

}  // namespace game
