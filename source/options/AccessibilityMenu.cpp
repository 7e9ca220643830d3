/*
 * Steps a stored number through a list of colour filter names and shows the result on a button.
 * The save field "colorblind" is the one source of truth: the label, the next step and the wrap
 * are worked out from it, and no copy is kept in the menu. create() has to fill
 * ColorBlindShaders::nameByID before it builds the button, because filterText() looks the name up
 * there and nextFilter() takes its upper bound from the list's size.
 */
#include "source/options/AccessibilityMenu.h"

#include "source/controls/Controls.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/WidgetButton.h"
#include "source/play/ColorBlindShaders.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
namespace op = optionPage;

namespace {

Int storedFilter() {
    // A save without the field counts as 0, the index of Language::none.
    const platform::Dynamic* v = SaveValue::get("colorblind");
    return v ? platform::dynamicToInt(*v, 0) : 0;
}

}  // namespace

AccessibilityMenu::AccessibilityMenu(Int fromMainMenu_) : MusicBeatState(), fromMainMenu(fromMainMenu_) {
    transIn = nullptr;
    transOut = nullptr;
}

AccessibilityMenu::~AccessibilityMenu() = default;

String AccessibilityMenu::filterText() {
    const std::vector<String>& names = ColorBlindShaders::nameByID;
    const Int i = storedFilter();
    // An index outside the list adds no name, so with eight names 7 picks the last and 8 leaves
    // the filter word alone.
    return Language::colourblindFilter + (i >= 0 && size_t(i) < names.size() ? names[size_t(i)] : String());
}

void AccessibilityMenu::create() {
    // Rebuilt each time, so the names follow the current language.
    ColorBlindShaders::nameByID = {Language::none,          Language::protanopia,   Language::protanomaly,
                                   Language::deuteranopia,  Language::tritanopia,   Language::tritanomaly,
                                   Language::achromatopsia, Language::achromatomaly};
    op::frame(*this, "In the Accessibility Options Menu", Language::accessibility, true);
    const Float large = op::LARGE * 2.5;
    _filter = op::addButton(*this, "button_large", op::LARGE, filterText(), op::centreX(large), 90, [this] {
                  nextFilter();
              }).get();
    _done = op::addButton(*this, "button_large", op::LARGE, Language::done, op::centreX(large), 150, [this] {
                op::leave(fromMainMenu, true);
            }).get();
    MusicBeatState::create();
}

void AccessibilityMenu::update(Float elapsed) {
    Controls* c = get_controls();
    // The base update below still runs in the frame that leaves.
    if (c && c->get_BACK()) op::leave(fromMainMenu, false);
    MusicBeatState::update(elapsed);
}

void AccessibilityMenu::nextFilter() {
    op::click();
    // With eight names a stored 7 gives 8, which equals the size and becomes 0; a stored -5 gives
    // -4 and also becomes 0.
    Int next = storedFilter() + 1;
    // An edited value outside the names comes back to none instead of climbing forever.
    if (next < 0 || size_t(next) >= ColorBlindShaders::nameByID.size()) next = 0;
    // Stored before the relabelling, since filterText() reads the number back from the save.
    SaveValue::set("colorblind", next);
    if (_filter && _filter->get_label()) {
        _filter->get_label()->set_text(filterText());
        // The names differ in length, so the label is centred again after its text changes.
        _filter->autoCenterLabel();
    }
    ColorBlindShaders::UpdateColors();
}

const vexel::VxPropertyRegistry& AccessibilityMenu::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = AccessibilityMenu;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .constructor([](std::optional<Int> from) { return makeRef<C>(from.value_or(op::FROM_HUB)); })
            .field("fromMainMenu", &C::fromMainMenu)
            .method("nextFilter", &C::nextFilter);
        return reg;
    }();
    return r;
}

}  // namespace game
