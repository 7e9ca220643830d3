/*
 * Builds a scene of four cameras and lets the player read a changelog before moving on. create
 * lays out the pane, the buttons and the scroll bar; update turns mouse input into a scroll value;
 * set_scroll is the one place that limits this value and moves the pane by it. Dragging works the
 * other way round: update places the thumb and derives the scroll from it, with
 * mouseClickScrolling keeping set_scroll from moving the thumb back. Leaving goes through leave,
 * which sets selectedSomethin and so shuts off further input.
 */
#include "source/updating/UpdateAvailableScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/controls/Controls.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/FirstLaunchState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/WidgetButton.h"
#include "source/online/DiscordClient.h"
#include "source/shell/GameConfig.h"
#include "source/shell/Paths.h"
#include "source/shell/ShadowText.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/util/VxGradient.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
using vexel::VxG;

namespace {

Ref<vexel::VxCameraList> cameraList(std::initializer_list<Ref<vexel::VxCamera>> cameras) {
    return makeRef<vexel::VxCameraList>(cameras);
}

// One image serves both backgrounds, enlarged six times; the tint tells them apart, lighter for
// the screen and darker for the pane.
Ref<vexel::VxBackdrop> dirt(uint32_t tint) {
    auto b = makeRef<vexel::VxBackdrop>(Paths::image("bg_images/dirt"), 0, 0, true, true, 0, 0);
    b->scale->set(6, 6);
    b->set_color(vexel::VxColor(tint));
    return b;
}

}  // namespace

// The font is read once here, so all texts of the screen share it even if the language changes
// later.
UpdateAvailableScreen::UpdateAvailableScreen(std::vector<String> files_, String ver_, String changelog_)
    : MusicBeatState(),
      fontUsed(Language::fontUsed),
      files(std::move(files_)),
      ver(std::move(ver_)),
      changelog(std::move(changelog_)) {}

UpdateAvailableScreen::~UpdateAvailableScreen() = default;

// [SECTION] Scene

void UpdateAvailableScreen::create() {
    // The notice publishes the language menu's presence text, as the game always has.
    DiscordClient::changePresence("In the Language Menu");

    camMenu = makeRef<vexel::VxCamera>();
    camTransition = makeRef<vexel::VxCamera>();
    // The pane begins right under the 70-high title strip. On a 720-high screen it is 620 high and
    // ends at 690.
    camOptions = makeRef<vexel::VxCamera>(0, 70, VxG::width, VxG::height - 100);
    camTop = makeRef<vexel::VxCamera>(0, 0, VxG::width, 70);
    // Clear backgrounds let the cameras beneath show through.
    camOptions->bgColor.set_alpha(0);
    camTransition->bgColor.set_alpha(0);
    VxG::cameras->reset(camMenu);
    VxG::cameras->add(camOptions);
    VxG::cameras->add(camTop);
    VxG::cameras->add(camTransition);
    vexel::TransitionData::set_camera(camTransition);
    // Objects given no cameras of their own, such as the title, go to these two.
    vexel::VxCamera::set_defaultCameras(cameraList({camMenu, camTop}));

    // While this is false, a MusicBeatSubstate opened on top handles the full-screen key itself.
    persistentUpdate = false;
    persistentDraw = true;
    VxG::mouse->set_visible(true);
    VxG::mouse->set_useSystemCursor(true);

    add(dirt(0xFF404040u));
    darkDirtBG = dirt(0xFF252525u);
    darkDirtBG->set_cameras(cameraList({camOptions}));
    add(darkDirtBG);

    // The two shades are mirror images, black at the outer edge and clear towards the text, so
    // that lines fade out instead of being cut off.
    Ref<vexel::VxSprite> topShade = vexel::VxGradient::createGradientVxSprite(
        VxG::width, 10, {vexel::VxColor(0xFF000000u), vexel::VxColor(0x00000000u)}, 1, 90);
    Ref<vexel::VxSprite> bottomShade = vexel::VxGradient::createGradientVxSprite(
        VxG::width, 10, {vexel::VxColor(0x00000000u), vexel::VxColor(0xFF000000u)}, 1, 90);
    topShade->set_y(0);
    // The shade is 10 high, so it ends at height - 170, level with the end of the scroll track:
    // 540 + 10 = 550 on a 720-high screen.
    bottomShade->set_y(VxG::height - 180);
    for (const Ref<vexel::VxSprite>& s : {topShade, bottomShade}) s->set_cameras(cameraList({camOptions}));

    titleText = makeRef<vexel::VxText>(
        0, 5, VxG::width,
        "HEY ! Your Pellox Build is outdated !\nv" + GameConfig::PelloxVer + " < v" + ver + "\n", 25);
    shadowText(*titleText, "assets/fonts/" + fontUsed, 25, 2.5);
    titleText->screenCenter(vexel::VxAxes::X);
    titleText->antialiasing = false;
    add(titleText);

    // The starting y of 80 is also what set_scroll gives for scroll 0; change both together.
    changelogText = makeRef<vexel::VxText>(100, 80, VxG::width - 200, changelog, 24);
    shadowText(*changelogText, "assets/fonts/" + fontUsed, 24, 2.4, "left");
    changelogText->offset->set_y(73);
    changelogText->antialiasing = false;
    changelogText->set_cameras(cameraList({camOptions}));
    changelogText->screenCenter(vexel::VxAxes::X);
    add(changelogText);
    // Added after the changelog, so that the shades lie over its lines.
    add(topShade);
    add(bottomShade);

    cancelButton = makeButton("Cancel", [this] { cancel(); });
    // Cancel ends at x 630 and Download starts at 650, which leaves a gap of 20 whatever the width
    // of Cancel.
    cancelButton->set_x(630 - cancelButton->get_width());
    downloadButton = makeButton("Download Update", [this] { download(); });
    downloadButton->set_x(650);
    add(cancelButton);
    add(downloadButton);

    MusicBeatState::create();

    const Int lines = changelogText->textField ? changelogText->textField->get_numLines() : 0;
    // 40 lines give 40 * 1.3 * 0.5 = 26 units of scroll, and set_scroll moves the text 33 pixels
    // per unit, 858 in all. Without a text field there are no lines and nothing scrolls.
    maxScroll = lines * 1.3 * 0.5;

    scrollTrack = makeRef<vexel::VxSprite>();
    // The same height as trackHeight(), from which the thumb's size and travel are worked out; the
    // two must agree.
    scrollTrack->makeGraphic(20, VxG::height - 170, 0xFF000000u);
    scrollTrack->set_cameras(cameraList({camOptions}));
    scrollTrack->set_x(VxG::width - 50);
    add(scrollTrack);

    // A changelog of fewer than 16 lines would give a thumb taller than its track (and one
    // of no lines a division by zero): the thumb is at most the track.
    const Float track = trackHeight();
    // On a 550-high track, 40 lines give a thumb of 16 * 550 / 40 = 220, and 10 lines give the
    // full 550.
    const Float thumb = std::min(track, std::floor(16 * track / std::max<Int>(lines, 1)));
    scrollBar = makeRef<vexel::VxSprite>();
    scrollBar->makeGraphic(20, platform::num::toInt(thumb), 0xFFC0C0C0u);
    scrollBar->set_cameras(cameraList({camOptions}));
    scrollBar->set_x(scrollTrack->x);
    scrollBar->set_y(0);
    add(scrollBar);
}

Ref<WidgetButton> UpdateAvailableScreen::makeButton(const String& text, std::function<void()> action) {
    Ref<WidgetButton> b = WidgetButton::create(10, 10);
    skinButton(*b, Paths::image("qzButton/button_medium"), 150, 20);
    b->scale->set(2.5, 2.5);
    // The hitbox is brought up to the new scale first, because the label's width and the button's
    // position are taken from it.
    b->updateHitbox();
    shareLabelOffset(*b, -5);
    auto label = makeRef<vexel::VxText>(0, 0, b->get_width(), text, 25);
    shadowText(*label, "assets/fonts/" + fontUsed, 25, 2.5);
    label->antialiasing = false;
    b->antialiasing = false;
    b->set_label(label);
    b->autoCenterLabel();
    b->allowSwiping = false;
    b->set_cameras(cameraList({camMenu}));
    // Puts the bottom edge of the button 40 above the bottom of the screen.
    b->set_y(VxG::height - 40 - b->get_height());
    // The actions capture the screen itself, so a button must not be used after its screen is
    // gone.
    b->onUp->callback = std::move(action);
    return b;
}

// [SECTION] Scrolling

Float UpdateAvailableScreen::trackHeight() const { return VxG::height - 170; }

// Gives 0 until create has made the thumb. A 220-high thumb on a 550-high track can travel 330.
Float UpdateAvailableScreen::thumbTravel() const {
    return scrollBar ? std::max<Float>(0, trackHeight() - scrollBar->get_height()) : 0;
}

Float UpdateAvailableScreen::set_scroll(Float value) {
    // maxScroll can be set by name, and a negative one would give clamp an upper limit below its
    // lower one.
    const Float v = std::clamp<Float>(value, 0, std::max<Float>(maxScroll, 0));
    if (darkDirtBG) darkDirtBG->set_y(-33 * v);
    // Halfway through, 13 of 26 with a travel of 330, the thumb stands at 165. A maxScroll of 0
    // would divide by zero, so the thumb stays at the top.
    if (!mouseClickScrolling && scrollBar)
        scrollBar->set_y(maxScroll > 0 ? thumbTravel() * v / maxScroll : 0);
    // Scroll 0 gives y 80 and scroll 2 gives 14.
    if (changelogText) changelogText->set_y(-33 * v - 20 + 100);
    _scroll = v;
    VX_TRACE("UpdateAvailableScreen", "set_scroll", platform::num::toString(v));
    return v;
}

void UpdateAvailableScreen::update(Float elapsed) {
    if (!selectedSomethin) {
        Controls* controls = get_controls();
        vexel::VxMouse& mouse = *VxG::mouse;
        if (controls && controls->get_BACK()) leave(false);
        // Asked again because leave, just above, may have set it in this very update.
        if (!selectedSomethin) {
            if (mouse.get_justPressed()) {
                // Taken in the pane camera's coordinates, the ones in which the thumb is placed.
                Ref<vexel::VxPoint> p = mouse.getScreenPosition(camOptions.get());
                if (scrollBar->overlapsPoint(p)) {
                    mouseClickScrolling = true;
                    // The drag is measured from these two values, so the thumb does not jump to
                    // the pointer when it is grabbed off centre.
                    startBarOffset = scrollBar->y;
                    startMousePos = p->y;
                }
                p->put();
            }
            // The wheel is ignored only while a drag is held; in the update of the release it
            // works again.
            bool wheel = true;
            if (mouse.get_justReleased()) {
                if (mouseClickScrolling) {
                    mouseClickScrolling = false;
                    startBarOffset = scrollBar->y;
                }
            } else if (mouseClickScrolling) {
                wheel = false;
                // With the thumb as tall as the track there is nowhere to drag it.
                const Float travel = thumbTravel();
                if (mouse.get_justMoved() && travel > 0) {
                    Ref<vexel::VxPoint> p = mouse.getScreenPosition(camOptions.get());
                    // Pressed at 100 with the thumb at 40, a mouse now at 150 gives 150 - 100 + 40
                    // = 90. Adding 0.5 before rounding down gives the nearest whole pixel.
                    const Float y =
                        std::clamp<Float>(std::floor(p->y - startMousePos + startBarOffset + 0.5), 0, travel);
                    p->put();
                    // Moved here because set_scroll leaves a dragged thumb alone. With a travel of
                    // 330 and a maxScroll of 26, y 90 becomes a scroll of about 7.1.
                    scrollBar->set_y(y);
                    set_scroll(y * maxScroll / travel);
                }
            }
            // A wheel value of 1 lowers the scroll by half a unit, which moves the text down by
            // 16.5 pixels.
            if (wheel && mouse.wheel != 0) set_scroll(_scroll - mouse.wheel * 0.5);
        }
    }
    MusicBeatState::update(elapsed);
}

// [SECTION] Buttons

void UpdateAvailableScreen::leave(Bool sound) {
    if (sound) VxG::sound->play(Paths::sound("click_stereo"));
    leftState = true;
    // Set before the switch, so that a button handled later in the same update does nothing.
    selectedSomethin = true;
    if (SaveValue::flag("firstLaunch"))
        VxG::switchState(makeRef<FirstLaunchState>());
    else
        VxG::switchState(makeRef<MainMenuState>());
}

void UpdateAvailableScreen::cancel() {
    if (selectedSomethin) return;
    leave(true);
}

String UpdateAvailableScreen::downloadAddress(const String& url) {
    // The lower-case copy serves the tests only; the address is returned with its own capitals.
    String lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) return url;
    // Any other scheme ("file:", "javascript:", ...) is not handed to the desktop.
    const size_t colon = lower.find(':');
    const size_t slash = lower.find('/');
    if (colon != String::npos && (slash == String::npos || colon < slash)) return {};
    return "https://" + url;
}

void UpdateAvailableScreen::download() {
    // selectedSomethin is only read here, not set, so the button can be used again after the page
    // has opened.
    if (selectedSomethin) return;
    VxG::sound->play(Paths::sound("click_stereo"));
    const String address = downloadAddress(GameConfig::PelloxUrl);
    if (address.empty()) {
        VX_TRACE("UpdateAvailableScreen", "download",
                 "The download page is no web address: " + GameConfig::PelloxUrl);
        return;
    }
    VxG::openURL(address, "_blank");
}

// [SECTION] Members by name

const vexel::VxPropertyRegistry& UpdateAvailableScreen::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = UpdateAvailableScreen;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        // "scroll" goes through its getter and setter, so a value written by name is limited and
        // moves the pane like any other. The object entries give null until create has run.
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .staticProp(
                "leftState", [] { return leftState; }, [](Bool v) { leftState = v; })
            .object<vexel::VxCamera>("camOptions", [](C& c) { return c.camOptions.get(); })
            .object<vexel::VxCamera>("camMenu", [](C& c) { return c.camMenu.get(); })
            .object<vexel::VxCamera>("camTop", [](C& c) { return c.camTop.get(); })
            .object<vexel::VxCamera>("camTransition", [](C& c) { return c.camTransition.get(); })
            .field("fontUsed", &C::fontUsed)
            .prop("scroll", &C::get_scroll, &C::set_scroll)
            .field("maxScroll", &C::maxScroll)
            .field("selectedSomethin", &C::selectedSomethin)
            .object<vexel::VxBackdrop>("darkDirtBG", [](C& c) { return c.darkDirtBG.get(); })
            .object<vexel::VxSprite>("scrollBar", [](C& c) { return c.scrollBar.get(); })
            .object<vexel::VxText>("changelogText", [](C& c) { return c.changelogText.get(); })
            .list("files", &C::files)
            .field("ver", &C::ver)
            .field("changelog", &C::changelog)
            .field("mouseClickScrolling", &C::mouseClickScrolling)
            .field("startMousePos", &C::startMousePos)
            .field("startBarOffset", &C::startBarOffset)
            .method("cancel", &C::cancel)
            .method("download", &C::download);
        return reg;
    }();
    return r;
}

}  // namespace game
