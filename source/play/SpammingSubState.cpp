/*
 * Builds the screen that tells the player the connection was lost for spamming, with one button to
 * retry the song and one to go to the main menu. The constructor lays everything out and puts it
 * on the top camera; after that, only the button callbacks act. Both pass the same flag to
 * SongExit::claimChoice and leave only if it answers true.
 */
#include "source/play/SpammingSubState.h"

#include "source/data/Language.h"
#include "source/menus/TerravoxButton.h"
#include "source/play/InPlayScreen.h"
#include "source/play/PlayState.h"
#include "source/play/SongExit.h"
#include "source/shell/Paths.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
using vexel::VxG;

SpammingSubState::SpammingSubState() {
    persistentUpdate = true;
    persistentDraw = true;
    if (VxG::mouse) VxG::mouse->set_visible(true);

    auto bg = makeRef<vexel::VxBackdrop>(Paths::getPath("images/bg_images/dirt.png", "IMAGE", std::nullopt),
                                         0, 0, true, true, 0, 0);
    bg->scale->set(6, 6);
    bg->set_color(vexel::VxColor(0xFF404040u));
    add(bg);

    auto title = makeRef<vexel::VxText>(0, 0, 0, Language::connectionLost, 32);
    InPlayScreen::styleText(*title, 32, "center", vexel::VxColor(0xFFA8A8A8u), vexel::VxColor(0xFF292929u));
    // Measured after styling, since the style affects the text's size. The offsets of -70 and -20
    // keep the title 50 above the reason.
    title->updateHitbox();
    InPlayScreen::centre(*title, -70);
    add(title);

    auto reason = makeRef<vexel::VxText>(0, 0, 0, Language::kickedForSpam, 32);
    InPlayScreen::styleText(*reason, 32, "center");
    reason->updateHitbox();
    InPlayScreen::centre(*reason, -20);
    add(reason);

    // The callback captures this screen, so the button must not be clicked after the screen is
    // gone.
    auto retryButton = TerravoxButton::create(0, 380, 3, Language::retry, [this] { retry(); });
    // Centred from its real width: a 400 wide button on a 1280 wide screen gets x = 440.
    retryButton->set_x((VxG::width - retryButton->get_width()) * 0.5);
    add(retryButton);

    // Takes its x from the retry button, so it must be created after that one is centred.
    auto exitButton =
        TerravoxButton::create(retryButton->x, 440, 3, Language::exit2Menu, [this] { exitToMenu(); });

    const Ref<vexel::VxCameraList> top = InPlayScreen::topCamera();
    set_cameras(top);
    retryButton->set_cameras(top);
    exitButton->set_cameras(top);

    add(exitButton);
}

SpammingSubState::~SpammingSubState() = default;

void SpammingSubState::retry() {
    if (SongExit::claimChoice(selectedSomethin)) SongExit::retrySong();
}

void SpammingSubState::exitToMenu() {
    if (SongExit::claimChoice(selectedSomethin)) SongExit::toMainMenu();
}

const vexel::VxPropertyRegistry& SpammingSubState::staticProperties() {
    // Built once, on the first call, and linked to the parent's registry so inherited properties
    // are found too.
    static const vexel::VxPropertyRegistry r = [] {
        using C = SpammingSubState;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatSubstate::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatSubstate>);
        vexel::VxPropertyRegistry::Builder<C>(reg).field("selectedSomethin", &C::selectedSomethin);
        return reg;
    }();
    return r;
}

}  // namespace game
