/*
 * Builds the shared look and behaviour of the options pages and handles leaving them. A page first
 * calls frame for its backdrop and title, then adds buttons and toggles on top, since later
 * additions draw over earlier ones. Toggles read and write the save record directly and keep no
 * copy of the value, so their labels are rebuilt from the record after a press. Those writes stay
 * in memory until flush, which leave runs before it switches screens.
 */
#include "source/options/OptionPage.h"

#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/FirstLaunchState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/WidgetButton.h"
#include "source/online/DiscordClient.h"
#include "source/options/OptionsMenu.h"
#include "source/shell/Paths.h"
#include "source/shell/ShadowText.h"
#include "vexel/VxG.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

namespace game::optionPage {

using platform::makeRef;
using vexel::VxG;

// The left column is aligned by its right edge: a button 375 wide starts at 255 and ends at 630,
// 20 short of RIGHT_X.
Float leftX(Float width) { return 630 - width; }
Float centreX(Float width) { return (VxG::width - width) / 2; }

void click() { VxG::sound->play(Paths::sound("click_stereo")); }

void flush() {
    if (VxG::save) VxG::save->flush();
}

void titleFormat(vexel::VxText& text, const String& align) { shadowText(text, 25, 2.5, align); }

Ref<vexel::VxSprite> backdrop(uint32_t color) {
    auto b = makeRef<vexel::VxBackdrop>(Paths::image("bg_images/dirt"), 0, 0, true, true, 0, 0);
    b->scale->set(6, 6);
    b->set_color(vexel::VxColor(color));
    return b;
}

Ref<vexel::VxText> frame(MusicBeatState& page, const String& details, const String& title, Bool clickSound) {
    DiscordClient::changePresence(details);
    page.persistentUpdate = true;
    page.persistentDraw = true;
    page.transOut = nullptr;
    if (clickSound) click();
    VxG::mouse->set_visible(true);
    VxG::mouse->set_useSystemCursor(true);
    page.add(backdrop(0xFF404040u));
    auto text = makeRef<vexel::VxText>(0, 25, 0, title, 25);
    titleFormat(*text);
    // Centring has to follow titleFormat, because the font and size set there decide the width
    // that is measured.
    text->set_x((VxG::width - text->get_width()) / 2);
    text->antialiasing = false;
    page.add(text);
    return text;
}

Ref<WidgetButton> button(const String& image, Int w, const String& labelText, std::function<void()> onPress) {
    Ref<WidgetButton> b = WidgetButton::create(10, 10);
    skinButton(*b, Paths::image("qzButton/" + image), w, 20);
    b->scale->set(2.5, 2.5);
    // The hitbox must take up the 2.5 scale before the label is made, as the label copies the
    // button's width: a source width of 98 gives 245.
    b->updateHitbox();
    shareLabelOffset(*b, -5);
    auto label = makeRef<vexel::VxText>(0, 0, b->get_width(), labelText, 25);
    b->set_label(label);
    titleFormat(*label);
    label->antialiasing = false;
    b->antialiasing = false;
    b->autoCenterLabel();
    b->allowSwiping = false;
    b->onDown->callback = std::move(onPress);
    return b;
}

Ref<WidgetButton> addButton(MusicBeatState& page, const String& image, Int w, const String& label, Float x,
                            Float y, std::function<void()> onPress) {
    Ref<WidgetButton> b = button(image, w, label, std::move(onPress));
    b->set_x(x);
    b->set_y(y);
    page.add(b);
    return b;
}

Bool isOn(const Setting& s) {
    if (s.integer) {
        const std::optional<Float> v = SaveValue::number(s.field);
        return v && *v != 0;
    }
    return SaveValue::flag(s.field);
}

String settingText(const Setting& s) {
    String text = *s.label;
    text += s.between;
    return text + (isOn(s) ? *s.onWord : *s.offWord);
}

void toggle(const Setting& s, WidgetButton& b) {
    click();
    // The old state is read once, before the write, because isOn looks at the record itself.
    const Bool on = isOn(s);
    // An integer setting is written as an Int, so the record keeps its type.
    if (s.integer)
        SaveValue::set(s.field, Int(on ? 0 : 1));
    else
        SaveValue::set(s.field, !on);
    if (const Ref<vexel::VxText>& label = b.get_label()) label->set_text(settingText(s));
}

// The handler copies the Setting, but that copy still only points at its field name and words, so
// these must outlive the button.
Ref<WidgetButton> addToggle(MusicBeatState& page, const Setting& s, Float x, Float y) {
    // The handler holds its own button without keeping it alive.
    auto self = std::make_shared<WidgetButton*>(nullptr);
    // The handler is needed before the button exists, so both share a slot that is filled once
    // addButton returns; until then a press does nothing.
    Ref<WidgetButton> b = addButton(page, "button_medium", MEDIUM, settingText(s), x, y, [s, self] {
        if (*self) toggle(s, **self);
    });
    *self = b.get();
    return b;
}

Ref<vexel::VxState> destination(Int origin, Bool byDone) {
    switch (origin) {
        case FROM_MAIN_MENU: return makeRef<MainMenuState>();
        case FROM_FIRST_LAUNCH: return makeRef<FirstLaunchState>(true, byDone);
        // FROM_HUB and any unknown code both end up at the hub.
        default: return makeRef<OptionsMenu>(false, byDone);
    }
}

void leave(Int origin, Bool byDone) {
    flush();
    VxG::switchState(destination(origin, byDone));
}

}  // namespace game::optionPage
