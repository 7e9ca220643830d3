/*
 * Builds the video settings page and steps the frame-rate cap. A press on the cap button reads the
 * stored cap and the display's refresh rate, lets nextCap choose the next value, stores it,
 * applies it to the engine and the running Main, and then rebuilds the label from the save. The
 * toggles come from the settings table and are handled by the shared option-page helpers. Both
 * exits return to the hub.
 */
#include "source/options/VideoMenu.h"

#include "platform/app/Application.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "source/controls/Controls.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/WidgetButton.h"
#include "source/shell/Main.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
using vexel::VxG;
namespace op = optionPage;

namespace {

constexpr Int UNKNOWN_RATE = 60;
// Start-up fills the cap in, so this is only for a record that lost it.
constexpr Float DEFAULT_CAP = 120;

// A missing cap or one that is not a number counts as 120, so stepping from it gives 130.
Float storedCap() {
    const platform::Dynamic* v = SaveValue::get("fpsCap");
    return v && platform::dynamicIsNumber(*v) ? platform::dynamicToFloat(*v) : DEFAULT_CAP;
}

Bool multipleOfTen(Int r) { return r % 10 == 0; }

}  // namespace

VideoMenu::VideoMenu() : MusicBeatState() {
    transIn = nullptr;
    transOut = nullptr;
}

VideoMenu::~VideoMenu() = default;

const std::vector<op::Setting>& VideoMenu::settings() {
    static const std::vector<op::Setting> list = {
        {"vfx", &Language::shaders, &Language::on, &Language::off},
        {"distractions", &Language::distractions, &Language::on, &Language::off},
        {"songPosition", &Language::songPos, &Language::on, &Language::off},
        {"splash", &Language::noteSplashes, &Language::on, &Language::off, false, ": "},
        {"npsDisplay", &Language::npsDisplay, &Language::on, &Language::off},
    };
    return list;
}

// An override takes precedence over the window, even when its value is not above 0 and so ends up
// as 60.
Int VideoMenu::refreshRate() {
    Int rate = platform::Window::refreshRateOverride.value_or(0);
    if (!platform::Window::refreshRateOverride) {
        platform::Application* app = platform::Application::current();
        if (platform::Window* w = app ? app->window() : nullptr) rate = w->get_displayRefreshRate();
    }
    // A rate of 0 would make the wrap a cap of 0 and the engine's step length infinite.
    return rate > 0 ? rate : UNKNOWN_RATE;
}

// Steps by 10 and wraps on reaching 290. On a 60 Hz display, 280 gives 290 and so wraps to 60. On
// a 144 Hz display the wrap lands on 144 instead, a rate that steps of ten from 60 would miss, and
// the next press goes from 144 to 60. A rate that is a multiple of ten needs no such stop.
Float VideoMenu::nextCap(Float c, Int r) {
    c = c == r && !multipleOfTen(r) ? 60 : c + 10;
    if (c >= 290) c = multipleOfTen(r) ? 60 : r;
    return c;
}

// Shows the stored value itself, not the fallback of storedCap, so a missing cap reads "null". The
// suffix appears only for a number equal to the refresh rate.
String VideoMenu::capText() {
    const platform::Dynamic* v = SaveValue::get("fpsCap");
    const Bool vsync = v && platform::dynamicIsNumber(*v) && platform::dynamicToFloat(*v) == refreshRate();
    return Language::framerate + (v ? platform::dynamicToString(*v) : String("null")) +
           (vsync ? VSYNC_SUFFIX : String());
}

void VideoMenu::create() {
    op::frame(*this, "In the Videos Options Menu", Language::graphics, true);
    const Float medium = op::MEDIUM * 2.5, large = op::LARGE * 2.5;
    _cap = op::addButton(*this, "button_medium", op::MEDIUM, capText(), op::leftX(medium), 90, [this] {
               stepCap();
           }).get();
    const std::vector<op::Setting>& list = settings();
    for (size_t i = 0; i < list.size(); ++i) {
        // The cap button holds slot 0 at the top left, so the toggles start at slot 1. Odd slots
        // go right, even ones left, and the whole-number division sets the row: slot 1 is at y 90,
        // slots 2 and 3 at 150, slots 4 and 5 at 210.
        const size_t slot = i + 1;
        const Float x = slot % 2 == 0 ? op::leftX(medium) : op::RIGHT_X;
        op::addToggle(*this, list[i], x, 90 + Float(slot / 2) * 60);
    }
    _done = op::addButton(*this, "button_large", op::LARGE, Language::done, op::centreX(large), 330, [] {
                op::leave(op::FROM_HUB, true);
            }).get();
    MusicBeatState::create();
}

void VideoMenu::update(Float elapsed) {
    Controls* c = get_controls();
    if (c && c->get_BACK()) op::leave(op::FROM_HUB, false);
    MusicBeatState::update(elapsed);
}

void VideoMenu::stepCap() {
    op::click();
    const platform::Dynamic* old = SaveValue::get("fpsCap");
    // Worked out before the save is changed, while old still refers to the previous value. A
    // missing cap is stored as a whole number.
    const Bool integer = !old || old->is_number_integer();
    const Float c = nextCap(storedCap(), refreshRate());
    // The cap keeps the number type it was stored with.
    SaveValue::set("fpsCap", integer ? platform::Dynamic(platform::num::toInt(c)) : platform::Dynamic(c));

    // Raising: updates first, so they never outrun the frames; lowering: frames first.
    const Int rate = platform::num::toInt(c);
    if (c > VxG::drawFramerate) {
        VxG::set_updateFramerate(rate);
        VxG::set_drawFramerate(rate);
    } else {
        VxG::set_drawFramerate(rate);
        VxG::set_updateFramerate(rate);
    }
    // Without a current Main only the engine's rates change.
    if (Main* main = Main::current()) main->setFPSCap(c);

    if (_cap && _cap->get_label()) {
        // capText reads the save, so this must follow the store above. The text changes width, for
        // example when the V-Sync suffix comes or goes, hence the new centring.
        _cap->get_label()->set_text(capText());
        _cap->autoCenterLabel();
    }
}

const vexel::VxPropertyRegistry& VideoMenu::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = VideoMenu;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .constructor([] { return makeRef<C>(); })
            .method("stepCap", &C::stepCap);
        return reg;
    }();
    return r;
}

}  // namespace game
