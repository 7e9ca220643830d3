#pragma once

#include <functional>
#include <string_view>

#include "source/menus/WidgetButtonFwd.h"
#include "source/states/MusicBeatState.h"
#include "vexel/VxState.h"

namespace game {

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The pieces every options page is built from: the dark dirt background with its title,
// the 2.5-times pixel button with a full-width label that acts on the mouse press, the
// setting toggles and the way a page is left.
namespace optionPage {

// Where a page that takes an origin code was opened from, and where it returns.
enum Origin : Int { FROM_HUB = 0, FROM_MAIN_MENU = 1, FROM_FIRST_LAUNCH = 2 };

// Source widths of the button images; every frame is 20 high.
constexpr Int SMALL = 98;
constexpr Int MEDIUM = 150;
constexpr Int LARGE = 200;

// The two columns around the screen centre and the centred position, for a button of
// the given screen width.
Float leftX(Float width);
constexpr Float RIGHT_X = 650;
Float centreX(Float width);

// Presence, persistence flags, the optional click, the system cursor, the backdrop and
// the title, in that order. Returns the title.
Ref<vexel::VxText> frame(MusicBeatState& page, const String& details, const String& title, Bool clickSound);
// The dirt backdrop, darkened to `color`; not added.
Ref<vexel::VxSprite> backdrop(uint32_t color);
// The title's text look: UI font, size 25, white, shadowed.
void titleFormat(vexel::VxText& text, const String& align = "center");

// A button of image "qzButton/<image>" of source width w, its label the button's width
// across, acting on the press. Not added; x and y are the caller's.
Ref<WidgetButton> button(const String& image, Int w, const String& label, std::function<void()> onPress);
// The same, placed and added to the page.
Ref<WidgetButton> addButton(MusicBeatState& page, const String& image, Int w, const String& label, Float x,
                            Float y, std::function<void()> onPress);

// A setting that a button flips: its save field, label and the words of its two states.
struct Setting {
    std::string_view field;
    const String* label;
    const String* onWord;
    const String* offWord;
    // Stored as the integers 1 and 0 rather than as a flag.
    Bool integer = false;
    // Put between the label and the word.
    std::string_view between = "";
};
// The setting is on: a flag that is true, or an integer that is not 0.
Bool isOn(const Setting& s);
// The label, then `between`, then the word of the current value.
String settingText(const Setting& s);
// Click, flip the field in memory (a missing one counts as off), relabel. No flush.
void toggle(const Setting& s, WidgetButton& button);
// A toggle button for the setting, added to the page.
Ref<WidgetButton> addToggle(MusicBeatState& page, const Setting& s, Float x, Float y);

// Plays "click_stereo".
void click();
// Writes the save record, if one is bound.
void flush();
// Where a page with an origin code returns to: the main menu, the first-launch screen or
// the hub. byDone: left by the done button, so the screen reached plays its click.
Ref<vexel::VxState> destination(Int origin, Bool byDone);
// Flush, then switch to destination(origin, byDone).
void leave(Int origin, Bool byDone);

}  // namespace optionPage
}  // namespace game
