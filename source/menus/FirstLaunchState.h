#pragma once

#include <functional>

#include "source/menus/WidgetButtonFwd.h"
#include "source/states/MusicBeatState.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/text/VxText.h"

namespace game {

using platform::Bool;
using platform::String;

// The welcome screen of the first start: the welcome text over the menu panorama, three
// buttons that open the key-binding, accessibility and language pages, and Done, which
// clears the save's "firstLaunch", writes the save and fades to the main menu. Mouse only.
class FirstLaunchState : public MusicBeatState {
    VX_CLASS_NAME(FirstLaunchState, "FirstLaunchState");
    VX_PROPERTIES(FirstLaunchState)
public:
    // The pages opened from here, made with the integer 2 (opened from this screen). A
    // page not in this build is an empty function: its button only says so in a trace.
    using PageFactory = std::function<Ref<vexel::VxState>(Int from)>;
    static PageFactory makeKeyBindsMenu;
    static PageFactory makeAccessibilityMenu;
    static PageFactory makeLanguageMenu;
    // Where a page is told it came from.
    static constexpr Int FROM_FIRST_LAUNCH = 2;

    // fromMenu: back from an options page, so no transition in. playDaSound: the click
    // sound plays when the screen is built.
    explicit FirstLaunchState(Bool fromMenu = false, Bool playDaSound = false);
    ~FirstLaunchState() override;

    Bool fromMenu = false;
    Bool playDaSound = false;
    // Done was chosen: every button does nothing from then on.
    Bool selectedSomethin = false;
    Ref<vexel::VxCamera> camBG;
    Ref<vexel::VxCamera> camMenu;
    // Stores the panorama's x in MainMenuState::panoramaX.
    std::function<void()> setPanoX;

    Ref<vexel::VxBackdrop> panorama;
    Ref<vexel::VxSprite> dimmer;
    Ref<vexel::VxText> welcomeText;
    Ref<vexel::VxSprite> logo;
    Ref<WidgetButton> controlsButton, accessibilityButton, languageButton, doneButton;

    void create() override;
    void destroy() override;

    void openKeyBinds();
    void openAccessibility();
    void openLanguage();
    // Done: clears the flag, writes the save, fades out and goes to the main menu.
    void finish();

private:
    Ref<WidgetButton> makeButton(const String& text, Float y, std::function<void()> action);
    void openPage(const PageFactory& make, const char* page);
};

}  // namespace game
