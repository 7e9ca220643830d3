/*
 * Turns key presses on the legacy option list into changes of the save record and of the running
 * game. For a toggle, press reads the flag through value, writes the opposite through store, runs
 * the flipped hook and rebuilds the label, so a subclass replaces just the piece that differs.
 * Value rows step a number within bounds on left and right, write it, and then apply it where
 * something live depends on it. Effects on the frame counter go through rootMain and are skipped
 * without a root object, while the saved change still stands.
 */
#include "source/options/Options.h"

#include <algorithm>

#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/Conductor.h"
#include "source/data/HelperFunctions.h"
#include "source/data/Highscore.h"
#include "source/data/PlayHandOver.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/options/KeyBindMenu.h"
#include "source/options/OldOptionsMenu.h"
#include "source/options/VideoMenu.h"
#include "source/shell/GameRoutes.h"
#include "source/shell/LoadingState.h"
#include "source/shell/Main.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::Dynamic;
using platform::makeRef;
using vexel::VxG;
namespace num = platform::num;

namespace {

Bool savedFlag(std::string_view field) { return SaveValue::flag(field); }

// A number of the save record; a missing or non-numeric field counts as 0.
Float savedNumber(std::string_view field) { return SaveValue::number(field).value_or(0); }

// The frame counter's calls need the game's root object; a program without one (tests,
// tools) has no counter to change.
Main* rootMain(const char* method) {
    Main* main = Main::current();
    if (!main) VX_TRACE("Options", method, "no Main on the stage; the frame counter is left alone");
    return main;
}

}  // namespace

// [SECTION] Option and category

Option::~Option() = default;

void Option::init() { display = updateDisplay(); }

// A toggle row overrides neither getValue nor left and right, so calling them on it throws. Check
// getAccept first: it is true just for the rows that set acceptValues in their constructor.
String Option::getValue() { throw platform::Error("stub!"); }
Bool Option::press() { throw platform::Error("stub!"); }
String Option::updateDisplay() { throw platform::Error("stub!"); }
Bool Option::left() { throw platform::Error("stub!"); }
Bool Option::right() { throw platform::Error("stub!"); }

// Matches by address, and an option that is not in the list changes nothing. Erasing moves later
// rows up by one and drops the category's reference, so the caller's pointer may dangle afterwards
// unless something else holds the option.
void OptionCategory::removeOption(const Option* option) {
    auto it = std::find_if(_options.begin(), _options.end(),
                           [option](const Ref<Option>& o) { return o.get() == option; });
    if (it != _options.end()) _options.erase(it);
}

// [SECTION] Toggles

ToggleOption::ToggleOption(std::string_view field, String prefix, String desc)
    : _field(field), _prefix(std::move(prefix)) {
    description = std::move(desc);
}

Bool ToggleOption::value() const { return savedFlag(_field); }

void ToggleOption::store(Bool on) { SaveValue::set(_field, on); }

// Nothing is put between the two parts, so a prefix has to bring its own trailing space.
String ToggleOption::label(Bool on) const { return _prefix + (on ? "on" : "off"); }

// The order matters: store comes before flipped, so the hook runs with the new state already
// recorded, and updateDisplay comes last because it reads the flag again through value. With
// "SpectatorMode" missing, value gives false, true is stored and the label becomes "Spectator Mode
// on".
Bool ToggleOption::press() {
    const Bool on = !value();
    store(on);
    flipped(on);
    display = updateDisplay();
    return true;
}

String ToggleOption::updateDisplay() { return label(value()); }

SpectatorMode::SpectatorMode(String desc)
    : ToggleOption("SpectatorMode", "Spectator Mode ", std::move(desc)) {}

void SpectatorMode::flipped(Bool on) {
    VX_TRACE("Options", "press", "Spectator Mode : " + num::toString(on));
}

MiddleScroll::MiddleScroll(String desc) : ToggleOption("MiddleScroll", "Middle Scroll ", std::move(desc)) {}

Vfx::Vfx(String desc) : ToggleOption("vfx", "Shaders ", std::move(desc)) {}

DownscrollOption::DownscrollOption(String desc) : ToggleOption("downscroll", "", std::move(desc)) {}

String DownscrollOption::label(Bool on) const { return on ? "Downscroll" : "Upscroll"; }

GhostTapOption::GhostTapOption(String desc) : ToggleOption("ghost", "", std::move(desc)) {}

String GhostTapOption::label(Bool on) const { return on ? "Ghost Tapping" : "No Ghost Tapping"; }

ResetButtonOption::ResetButtonOption(String desc)
    : ToggleOption("resetButton", "Reset Button ", std::move(desc)) {}

DistractionsAndEffectsOption::DistractionsAndEffectsOption(String desc)
    : ToggleOption("distractions", "Distractions ", std::move(desc)) {}

RainbowFPSOption::RainbowFPSOption(String desc) : ToggleOption("fpsRain", "FPS Rainbow ", std::move(desc)) {}

// The new state is ignored: the counter goes to white whether the rainbow was turned on or off, so
// no leftover colour stays when it stops.
void RainbowFPSOption::flipped(Bool) {
    if (Main* main = rootMain("press")) main->changeFPSColor(0xFFFFFFFFu);
}

AccuracyOption::AccuracyOption(String desc) : ToggleOption("accuracyDisplay", "Accuracy ", std::move(desc)) {}

NPSDisplayOption::NPSDisplayOption(String desc)
    : ToggleOption("npsDisplay", "NPS Display ", std::move(desc)) {}

NoteSplashOption::NoteSplashOption(String desc) : ToggleOption("splash", "Note Splash ", std::move(desc)) {}

SongPositionOption::SongPositionOption(String desc)
    : ToggleOption("songPosition", "Song Position ", std::move(desc)) {}

LegacyDeathScreen::LegacyDeathScreen(String desc)
    : ToggleOption("legacyDeath", "Legacy Death Screen ", std::move(desc)) {}

FPSOption::FPSOption(String desc) : ToggleOption("fps", "FPS Counter ", std::move(desc)) {}

void FPSOption::flipped(Bool on) {
    if (Main* main = rootMain("press")) main->toggleFPS(on);
}

FlashingLightsOption::FlashingLightsOption(String desc)
    : ToggleOption("flashing", "Flashing Lights ", std::move(desc)) {}

WatermarkOption::WatermarkOption(String desc) : ToggleOption("watermark", "Watermarks ", std::move(desc)) {}

// The running game's flag decides, not the record. If the two differ, press flips
// Main::watermarks, and store then brings both to the same value.
Bool WatermarkOption::value() const { return Main::watermarks; }

void WatermarkOption::store(Bool on) {
    Main::watermarks = on;
    SaveValue::set(field(), on);
}

// [SECTION] Other rows

AccuracyDOption::AccuracyDOption(String desc) { description = std::move(desc); }

Bool AccuracyDOption::press() {
    // A missing field reads as 0, shown as "Accurate", so the first press stores 1 and shows
    // "Complex"; the next one stores 0 again.
    SaveValue::set("accuracyMod", Int(savedNumber("accuracyMod") == 1 ? 0 : 1));
    display = updateDisplay();
    return true;
}

String AccuracyDOption::updateDisplay() {
    return String("Accuracy Mode: ") + (savedNumber("accuracyMod") == 0 ? "Accurate" : "Complex");
}

DFJKOption::DFJKOption(Controls* controls_) : controls(controls_) {}

// The result is false because the label is constant and the row needs no rebuild, whether or not a
// list was there to open the sub-state on.
Bool DFJKOption::press() {
    if (OldOptionsMenu* list = OldOptionsMenu::instance)
        list->openSubState(makeRef<KeyBindMenu>());
    else
        VX_TRACE("Options", "press", "no legacy option list to open the key bindings on");
    return false;
}

String DFJKOption::updateDisplay() { return "Key Bindings"; }

OffsetMenu::OffsetMenu(String desc) { description = std::move(desc); }

Bool OffsetMenu::press() {
    VX_TRACE("Options", "press", "switch");
    Ref<Song> song;
    try {
        // The chart is loaded before the hand-over is touched, so a platform::Error leaves the
        // previous song and mode in place.
        song = Song::loadFromJson(Highscore::formatSong("Tutorial", 1), "Tutorial");
    } catch (const platform::Error& e) {
        // Without its chart the test cannot run: stay on the list.
        VX_TRACE("Options", "press", String("the offset test cannot start: ") + e.what());
        return false;
    }
    // All of these fields are filled before makePlayScreen is called, so the play screen can rely
    // on them from its construction on.
    PlayHandOver& handOver = PlayHandOver::game;
    handOver.song = song;
    handOver.isStoryMode = false;
    handOver.storyDifficulty = 0;
    handOver.storyWeek = 0;
    handOver.offsetTesting = true;
    VX_TRACE("Options", "press", "CUR WEEK" + num::toString(handOver.storyWeek));
    VxG::switchState(LoadingState::getNextState(GameRoutes::get().makePlayScreen(), false));
    return false;
}

String OffsetMenu::updateDisplay() { return "Time your offset"; }

// [SECTION] Value options

Judgement::Judgement(String desc) {
    description = std::move(desc);
    acceptValues = true;
}

// The four hit windows are base milliseconds multiplied by the time scale; at a scale of 1 they
// read 45, 90, 135 and 155. The total comes from Conductor::safeZoneOffset and is not their sum.
String Judgement::getValue() {
    const Float t = Conductor::timeScale;
    auto ms = [](Float v) { return num::toString(HelperFunctions::truncateFloat(v, 0)); };
    return "Safe Frames: " + num::toString(Conductor::safeFrames) + " - SIK: " + ms(45 * t) +
           "ms GD: " + ms(90 * t) + "ms BD: " + ms(135 * t) + "ms SHT: " + ms(155 * t) +
           "ms TOTAL: " + ms(Conductor::safeZoneOffset) + "ms";
}

Bool Judgement::press() { return true; }

String Judgement::updateDisplay() { return "Safe Frames"; }

Bool Judgement::left() {
    // At the bound nothing is written and false tells the caller so: 2 steps to 1, and 1 stays.
    if (Conductor::safeFrames <= 1) return false;
    // Only the record is written here; Conductor's own values are left to recalculateTimings,
    // which therefore has to come after the write.
    SaveValue::set("frames", Int(Conductor::safeFrames - 1));
    Conductor::recalculateTimings();
    return true;
}

Bool Judgement::right() {
    if (Conductor::safeFrames >= 20) return false;
    SaveValue::set("frames", Int(Conductor::safeFrames + 1));
    Conductor::recalculateTimings();
    return true;
}

FPSCapOption::FPSCapOption(String desc) {
    description = std::move(desc);
    acceptValues = true;
}

Int FPSCapOption::refreshRate() { return VideoMenu::refreshRate(); }

void FPSCapOption::applyCap(Int cap) {
    // The order keeps the draw rate from rising above the update rate in between. Going from 60 to
    // 120 raises updates first, and going from 120 to 60 lowers drawing first.
    if (cap > VxG::drawFramerate) {
        VxG::set_updateFramerate(cap);
        VxG::set_drawFramerate(cap);
    } else {
        VxG::set_drawFramerate(cap);
        VxG::set_updateFramerate(cap);
    }
    if (Main* main = rootMain("applyCap")) main->setFPSCap(cap);
}

String FPSCapOption::getValue() {
    const Dynamic* v = SaveValue::get("fpsCap");
    // The comparison is made in Float, so a fractional cap never matches the whole-hertz rate. A
    // missing cap is shown as "null" instead of 0, while a stored 60 on a 60 Hz display reads
    // "60Hz (Refresh Rate)".
    const Bool refresh = v && platform::dynamicIsNumber(*v) && platform::dynamicToFloat(*v) == refreshRate();
    return "Current FPS Cap: " + (v ? platform::dynamicToString(*v) : String("null")) +
           (refresh ? "Hz (Refresh Rate)" : "");
}

Bool FPSCapOption::press() { return false; }

String FPSCapOption::updateDisplay() { return "FPS Cap"; }

Bool FPSCapOption::left() {
    const Int r = refreshRate();
    Int cap = num::toInt(savedNumber("fpsCap")) - 10;
    // Stepping below 60 lands on the refresh rate, which can be higher than the cap before: on a
    // 144 Hz display 60 becomes 144, and the next step gives 134. A missing cap counts as 0 and
    // takes the same path. Values still above 290 after the step are pulled down to 290.
    if (cap > 290)
        cap = 290;
    else if (cap < 60)
        cap = r;
    SaveValue::set("fpsCap", cap);
    applyCap(cap);
    return true;
}

Bool FPSCapOption::right() {
    const Int r = refreshRate();
    const Int old = num::toInt(savedNumber("fpsCap"));
    // A rate that is itself a step (60, 120, ...) steps on as a cap does: wrapping it to 60
    // would leave a 60 Hz display stuck at 60.
    Int cap = old == r && r % 10 != 0 ? 60 : old + 10;
    // 280 steps to 290, and 290 would reach 300 but is held at 290.
    if (cap >= 290) {
        cap = 290;
        if (Main* main = rootMain("right")) main->setFPSCap(290);
    }
    SaveValue::set("fpsCap", cap);
    applyCap(cap);
    return true;
}

ScrollSpeedOption::ScrollSpeedOption(String desc) {
    description = std::move(desc);
    acceptValues = true;
}

String ScrollSpeedOption::getValue() {
    return "Current Scroll Speed: " +
           num::toString(HelperFunctions::truncateFloat(savedNumber("scrollSpeed"), 1));
}

Bool ScrollSpeedOption::press() { return false; }

String ScrollSpeedOption::updateDisplay() { return "Scroll Speed"; }

// The bounds are stored as Int and values between them as Float. From 1 a step down gives 0.9 and
// stores 1, and a missing speed also ends at 1 in either direction. True is returned even when a
// bound holds the value, unlike the safe frames row.
Bool ScrollSpeedOption::step(Float by) {
    const Float speed = savedNumber("scrollSpeed") + by;
    if (speed < 1)
        SaveValue::set("scrollSpeed", Int(1));
    else if (speed > 10)
        SaveValue::set("scrollSpeed", Int(10));
    else
        SaveValue::set("scrollSpeed", speed);
    return true;
}

Bool ScrollSpeedOption::left() { return step(-0.1); }

Bool ScrollSpeedOption::right() { return step(0.1); }

}  // namespace game
