/*
 * Shows the welcome page and sends the player to a settings page or on to the main menu. create()
 * puts a dimmed panorama behind the text, logo and four buttons, whose callbacks end in openPage()
 * or finish(). Both check selectedSomethin, which finish() sets, so no choice is taken during the
 * closing fade. Settings pages come from replaceable static factories, and destroy() stores the
 * panorama's position before the scene goes.
 */
#include "source/menus/FirstLaunchState.h"

#include "platform/core/Trace.h"
#include "source/data/Conductor.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/WidgetButton.h"
#include "source/online/DiscordClient.h"
#include "source/options/AccessibilityMenu.h"
#include "source/options/LanguageMenu.h"
#include "source/options/QZKeyBindsMenu.h"
#include "source/shell/Paths.h"
#include "source/shell/ShadowText.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

namespace game {

using platform::makeRef;
using vexel::VxG;

FirstLaunchState::PageFactory FirstLaunchState::makeKeyBindsMenu = [](Int from) -> Ref<vexel::VxState> {
    return makeRef<QZKeyBindsMenu>(from);
};
FirstLaunchState::PageFactory FirstLaunchState::makeAccessibilityMenu = [](Int from) -> Ref<vexel::VxState> {
    return makeRef<AccessibilityMenu>(from);
};
FirstLaunchState::PageFactory FirstLaunchState::makeLanguageMenu = [](Int from) -> Ref<vexel::VxState> {
    return makeRef<LanguageMenu>(from);
};

FirstLaunchState::FirstLaunchState(Bool fromMenu_, Bool playDaSound_)
    : MusicBeatState(), fromMenu(fromMenu_), playDaSound(playDaSound_) {
    // A null transition means none. Coming back from a settings page skips the one in, and the one
    // out is dropped in both cases because finish() fades the menu camera itself.
    if (fromMenu) transIn = nullptr;
    transOut = nullptr;
}

FirstLaunchState::~FirstLaunchState() = default;

// [SECTION] Scene

void FirstLaunchState::create() {
    MainMenuState::openMenuScene(*this, camBG, camMenu, panorama, setPanoX);

    if (playDaSound) VxG::sound->play(Paths::sound("click_stereo"));

    // Added after the panorama and before the text, logo and buttons, so that the half-transparent
    // black darkens the background and not what has to be read.
    dimmer = makeRef<vexel::VxSprite>();
    dimmer->makeGraphic(VxG::width, VxG::height, 0xFF000000u);
    dimmer->set_alpha(0.5);
    dimmer->screenCenter();
    add(dimmer);

    welcomeText = makeRef<vexel::VxText>(0, 0, VxG::width, Language::welcomeText, 25);
    shadowText(*welcomeText, 25, 2.5);
    welcomeText->screenCenter();
    welcomeText->set_y(welcomeText->y - 75);
    welcomeText->antialiasing = false;
    add(welcomeText);

    logo = makeRef<vexel::VxSprite>();
    logo->loadGraphic(Paths::image("terravox"));
    logo->antialiasing = false;
    logo->screenCenter();
    logo->set_y(logo->y - 205);
    add(logo);

    controlsButton = makeButton(Language::controls, 390, [this] { openKeyBinds(); });
    accessibilityButton = makeButton(Language::accessibility, 450, [this] { openAccessibility(); });
    languageButton = makeButton(Language::language, 510, [this] { openLanguage(); });
    doneButton = makeButton(Language::done, 630, [this] { finish(); });

    MusicBeatState::create();
}

Ref<WidgetButton> FirstLaunchState::makeButton(const String& text, Float y, std::function<void()> action) {
    Ref<WidgetButton> b = WidgetButton::create(0, 0);
    skinButton(*b, Paths::image("qzButton/button_medium"), 150, 20);
    // Scale and hitbox come before the label and the centring, since both use the button's width.
    // A 150 by 20 skin scaled by 2.5 is 375 by 50, so rows 60 apart, such as 390 and 450, leave a
    // gap of 10.
    b->scale->set(2.5, 2.5);
    b->updateHitbox();
    shareLabelOffset(*b, -5);
    auto label = makeRef<vexel::VxText>(0, 0, b->get_width(), text + "...", 25);
    shadowText(*label, 25, 2.5);
    label->antialiasing = false;
    b->antialiasing = false;
    b->set_label(label);
    b->autoCenterLabel();
    b->screenCenter(vexel::VxAxes::X);
    b->set_y(y);
    b->allowSwiping = false;
    // Pressing, not releasing, chooses.
    b->onDown->callback = std::move(action);
    add(b);
    return b;
}

void FirstLaunchState::destroy() {
    // Must run before the base destroy(), while the panorama whose x it stores still exists.
    // Clearing the function afterwards keeps a later call by name from reaching a destroyed scene.
    if (setPanoX) setPanoX();
    setPanoX = nullptr;
    MusicBeatState::destroy();
}

// [SECTION] Choices

void FirstLaunchState::openPage(const PageFactory& make, const char* page) {
    if (selectedSomethin) return;
    // An empty factory is reported and the screen stays usable, because selectedSomethin is not
    // touched here.
    if (!make) {
        VX_TRACE("FirstLaunchState", "openPage", String("The ") + page + " is not in this build yet");
        return;
    }
    VxG::switchState(make(FROM_FIRST_LAUNCH));
}

void FirstLaunchState::openKeyBinds() { openPage(makeKeyBindsMenu, "key-binding page"); }
void FirstLaunchState::openAccessibility() { openPage(makeAccessibilityMenu, "accessibility page"); }
void FirstLaunchState::openLanguage() { openPage(makeLanguageMenu, "language page"); }

void FirstLaunchState::finish() {
    if (selectedSomethin) return;
    // Set before the one-second fade starts; a second press during it would otherwise start
    // another tween and ask for another state switch.
    selectedSomethin = true;
    VxG::sound->play(Paths::sound("click_stereo"));
    SaveValue::set("firstLaunch", false);
    // The save is written before the fade, so closing the game while the screen fades does not
    // bring the welcome page back.
    if (VxG::save) VxG::save->flush();
    vexel::VxTweenOptions options;
    options.ease = vexel::VxEase::cubeInOut;
    // The switch waits for the tween's end, when the menu camera's alpha has reached 0; the new
    // state then starts after the picture is gone.
    options.onComplete = [](vexel::VxTween*) { VxG::switchState(makeRef<MainMenuState>(true)); };
    vexel::VxTween::tween(camMenu, {{"alpha", 0}}, 1, &options);
}

// [SECTION] Members by name

const vexel::VxPropertyRegistry& FirstLaunchState::staticProperties() {
    // Built on the first call and shared by later ones. The parent's registry is linked in, so
    // members of MusicBeatState are found through this one too.
    static const vexel::VxPropertyRegistry r = [] {
        using C = FirstLaunchState;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .constructor([](std::optional<Bool> fromMenu, std::optional<Bool> playDaSound) {
                // An argument left out by a caller by name counts as false, matching the defaults
                // of the C++ constructor.
                return makeRef<C>(fromMenu.value_or(false), playDaSound.value_or(false));
            })
            .field("fromMenu", &C::fromMenu)
            .field("playDaSound", &C::playDaSound)
            .field("selectedSomethin", &C::selectedSomethin)
            .object<vexel::VxCamera>("camBG", [](C& c) { return c.camBG.get(); })
            .object<vexel::VxCamera>("camMenu", [](C& c) { return c.camMenu.get(); })
            .method("setPanoX",
                    [](C& c) {
                        // The function is empty before create() and again after destroy(), and
                        // calling an empty std::function throws.
                        if (c.setPanoX) c.setPanoX();
                    })
            .method("finish", &C::finish);
        return reg;
    }();
    return r;
}

}  // namespace game
