/*
 * Builds and moves a rolling credits page whose text and exit are supplied by derived classes.
 * create() lays out the backdrop, logo, back button and text; update() then moves the text and
 * backdrop by elapsed time and derives the logo's place from the text. MainMenuState::playedMusic
 * is shared between menus and tells which track is running. The roll's end and ESCAPE leave
 * through afterRoll(), while the back button goes to the main menu by its own path.
 */
#include "source/menus/CreditsScreen.h"

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "source/data/Conductor.h"
#include "source/data/Language.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/WidgetButton.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
using vexel::VxG;

CreditsScreen::CreditsScreen()
    : MusicBeatState(vexel::VxTransitionableState::defaultTransIn,
                     vexel::VxTransitionableState::defaultTransOut) {}

CreditsScreen::~CreditsScreen() = default;

std::optional<String> CreditsScreen::readCredits(const String& name) {
    const String id = Paths::getPath("data/" + name + ".txt", platform::AssetType::TEXT, std::nullopt);
    if (!platform::Assets::exists(id, platform::AssetType::TEXT)) return std::nullopt;
    return platform::Assets::getText(id);
}

void CreditsScreen::create() {
    persistentUpdate = true;

    sculkBG = makeRef<vexel::VxBackdrop>(Paths::image("bg_images/sculk"), 0, 0, true, true, 0, 0);
    sculkBG->scale->set(6, 6);
    sculkBG->set_color(vexel::VxColor(0xFF404040u));
    add(sculkBG);

    // A visit that finds this track already named keeps it running, with no restart, fade or tempo
    // change. The name is stored after the start, so the next menu sees the same fact.
    if (MainMenuState::playedMusic != "croftAwe") {
        VxG::sound->playMusic(Paths::music("croftAwe"), 0);
        Conductor::changeBPM(115);
        if (const Ref<vexel::VxSound>& music = VxG::sound->music) {
            if (!music->get_playing()) music->play();
            music->fadeIn(4, 0, 1);
        }
        MainMenuState::playedMusic = "croftAwe";
    }

    logoBl = makeRef<vexel::VxSprite>(0, VxG::height + 30);
    logoBl->loadGraphic(Paths::image("logoBumpin"));
    logoBl->antialiasing = true;
    logoBl->scale->set(0.8, 0.8);
    logoBl->updateHitbox();
    logoBl->screenCenter(vexel::VxAxes::X);
    add(logoBl);

    const String font = Language::fontPath();
    backButton = backArrowButton(font, 20, [this] { leaveByButton(); });
    add(backButton);

    const String text = creditsText();
    // The text starts below the screen with room for the logo above it. With a 720 high screen and
    // a 200 high logo it starts at 1010, and the first update() puts the logo at 1010 - 200 - 90 =
    // 720, just under the bottom edge.
    creditText = makeRef<vexel::VxText>(0, logoBl->get_height() + VxG::height + 90, VxG::width, text, 24);
    creditText->setFormat(font, 24, vexel::VxColor(0xFFFFFFFFu), String("center"),
                          vexel::VxTextBorderStyle::SHADOW, vexel::VxColor(0xFF3F3F3Fu));
    add(creditText);
    MusicBeatState::create();
}

void CreditsScreen::update(Float elapsed) {
    MusicBeatState::update(elapsed);
    vexel::VxKeyboard* keys = VxG::keys.get();
    Float multiplier = 1;
    Float direction = 1;
    if (keys) {
        const vexel::VxKeyList& held = *keys->pressed;
        if (held.get_SPACE()) multiplier *= 2;
        if (held.get_CONTROL()) multiplier *= 2;
        if (held.get_SHIFT()) multiplier *= 2;
        if (held.get_DOWN() && !held.get_UP()) multiplier *= 2;
        // Where the roll stops at its start, UP gives direction 0 once the logo is below the
        // bottom edge, so the page stands still for as long as the key is held there.
        if (held.get_UP()) direction = stopsAtStart() && logoBl->y > VxG::height ? 0 : -1;
    }
    // Held speed keys multiply: SPACE with SHIFT gives 4, so the text moves 4 * 30 = 120 pixels a
    // second and the backdrop 60. They speed up rolling back as well.
    const Float d = elapsed * multiplier * direction;
    creditText->set_y(creditText->y - d * TEXT_SPEED);
    sculkBG->set_y(sculkBG->y - d * BACKDROP_SPEED);
    // Derived after the text has moved; computed earlier, the logo would trail it by a frame.
    logoBl->set_y(creditText->y - logoBl->get_height() - 90);

    if (!_leaving &&
        (creditText->y + creditText->get_height() < 0 || (keys && keys->justPressed->get_ESCAPE()))) {
        _leaving = true;
        VxG::switchState(afterRoll());
    }
}

void CreditsScreen::leaveByButton() {
    if (selectedSomethin) return;
    VxG::sound->play(Paths::sound("confirmMenu"));
    selectedSomethin = true;
    transOut = vexel::VxTransitionableState::defaultTransOut;
    VxG::switchState(makeRef<MainMenuState>());
}

const vexel::VxPropertyRegistry& CreditsScreen::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = CreditsScreen;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .field("selectedSomethin", &C::selectedSomethin)
            .object<vexel::VxBackdrop>("sculkBG", [](C& c) { return c.sculkBG.get(); })
            .object<vexel::VxSprite>("logoBl", [](C& c) { return c.logoBl.get(); })
            .object<vexel::VxText>("creditText", [](C& c) { return c.creditText.get(); })
            .object<vexel::VxSprite>("bg", [](C& c) { return c.bg.get(); });
        return reg;
    }();
    return r;
}

}  // namespace game
