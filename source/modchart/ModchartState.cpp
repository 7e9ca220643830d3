/*
 * Runs a song's Lua script and carries numbers between it and the play screen. createModchartState
 * opens the state and runs the script first, and only then sets the globals, registers the
 * functions and adds the strum defaults, so the script's top-level code runs before these exist.
 * During play, callLua runs hooks while setVar, getFloat and getBool move globals. They depend on
 * bridge_: once it is gone, calls and writes do nothing and reads give null, 0 or false. Closing
 * goes through die, from a failed load as well as from destroy and the destructor.
 */
#include "source/modchart/ModchartState.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/app/Application.h"
#include "platform/assets/AssetType.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/menus/MenuScreens.h"
#include "source/modchart/LuaBridge.h"
#include "source/modchart/LuaConvert.h"
#include "source/modchart/ModchartActors.h"
#include "source/modchart/ModchartCamera.h"
#include "source/modchart/ModchartNotes.h"
#include "source/modchart/ModchartSprites.h"
#include "source/modchart/ModchartTweens.h"
#include "source/modchart/ModchartWindow.h"
#include "source/notes/StrumNote.h"
#include "source/play/PlayFacade.h"
#include "source/play/PlayState.h"
#include "source/shell/LoadingState.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::Dynamic;
using vexel::VxG;

std::function<void(const String&, const String&)> ModchartState::alert =
    [](const String& title, const String& text) { platform::showMessageBox(title, text); };
// std::less<> lets find take a string_view, so a lookup by a script's name builds no String.
std::map<String, Ref<vexel::VxSprite>, std::less<>> ModchartState::luaSprites;

// Built once, on first use, with VxBasic's registry as its parent; camTarget is the one property
// added here.
const vexel::VxPropertyRegistry& ModchartState::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg(vxClassName, &vexel::VxBasic::staticProperties(),
                                      &vexel::vxToParent<ModchartState, vexel::VxBasic>);
        vexel::VxPropertyRegistry::Builder<ModchartState>(reg).object<vexel::VxCamera>(
            "camTarget", [](ModchartState& s) { return s.camTarget.get(); },
            [](ModchartState& s, vexel::VxCamera* c) { facade::assign(s.camTarget, c, "camTarget"); });
        return reg;
    }();
    return r;
}

// An object of another type gives null, the same as an empty reference.
ModchartState* ModchartState::of(const Ref<vexel::VxBasic>& held) {
    return held ? dynamic_cast<ModchartState*>(held.get()) : nullptr;
}

PlayState& ModchartState::screen() {
    if (!PlayState::instance) throw platform::Error("no play screen is running");
    return *PlayState::instance;
}

ModchartState::ModchartState() = default;

// Covers a host that is let go without destroy: its tweens are still cancelled and live_ does not
// keep pointing at it.
ModchartState::~ModchartState() { die(); }

// [SECTION] Creation

Ref<ModchartState> ModchartState::createModchartState() {
    Ref<ModchartState> host = platform::makeRef<ModchartState>();
    // When open fails, the host is still returned, but closed. Callers therefore get a non-null
    // reference and must ask running() to tell the difference.
    if (host->open()) {
        host->setCreationGlobals();
        host->registerFunctions();
        host->setStrumGlobals();
    }
    return host;
}

namespace {

// What an asset id names on disk: the id without its library prefix.
String diskPath(const String& id) {
    // Cuts at the first colon: "shared:assets/data/a.lua" becomes "assets/data/a.lua", and an id
    // without a colon is returned unchanged.
    const size_t colon = id.find(':');
    return colon == String::npos ? id : id.substr(colon + 1);
}

// Reads the bytes as they are, without newline translation. An empty file gives an empty string;
// nothing is returned only when the file cannot be opened or the read breaks.
std::optional<String> readFile(const String& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace

bool ModchartState::open() {
    VX_TRACE("ModchartState", "new", "opening a lua state (because we are cool :))");
    // The earlier host is closed before the new bridge is made, so two script states are not open
    // together.
    if (live_ && live_ != this) live_->die();
    try {
        bridge_ = std::make_unique<LuaBridge>(this);
    } catch (const std::exception& e) {
        fail(e.what());
        return false;
    }
    // Set as soon as the bridge exists, so that the failures below, which end in die, also clear
    // it.
    live_ = this;
    // The first host to get this far has number 1; 0 stays with a host whose state did not open.
    generation_ = ++generations_;
    VX_TRACE("ModchartState", "new", "Lua version: " + LuaBridge::luaVersion());
    VX_TRACE("ModchartState", "new", "LuaJIT version: " + LuaBridge::jitVersion());

    const String song = PlayState::lowerSongName();
    // The song name becomes a folder in the path, so it is checked before any path is built from
    // it.
    if (!AssetName::isSafe(song)) {
        fail("the song name \"" + song + "\" cannot name a script folder");
        return false;
    }
    const String path =
        diskPath(Paths::getPath("data/" + song + "/modchart.lua", platform::AssetType::TEXT, std::nullopt));
    const std::optional<String> text = readFile(path);
    if (!text) {
        fail("cannot open " + path);
        return false;
    }
    String error;
    // A leading "@" is Lua's mark for a chunk that comes from a file, which makes its error
    // messages name the path.
    if (!bridge_->run(*text, "@" + path, error)) {
        fail(error);
        return false;
    }
    return true;
}

// Shared end of each failed load. The state is closed before the menu switch is requested, so the
// host is already inert while the screen changes. An emptied alert skips the box but not the rest.
void ModchartState::fail(const String& message) {
    VX_TRACE("ModchartState", "new", "LUA COMPILE ERROR:\n" + message);
    if (alert) alert(BOX_TITLE, "LUA COMPILE ERROR:\n" + message);
    die();
    VxG::switchState(LoadingState::getNextState(MenuScreens::mainMenu()));
}

// Gives the script its starting values. A missing screen, HUD camera, game camera or strum line is
// written as 0, so the globals exist in either case.
void ModchartState::setCreationGlobals() {
    PlayState* screen = PlayState::instance;
    const Ref<vexel::VxCamera> game = VxG::get_camera();
    vexel::VxCamera* hud = screen ? screen->stage().camHUD().get() : nullptr;
    setVar("difficulty", Float(PlayState::storyDifficulty));
    setVar("bpm", Conductor::bpm);
    Float scroll = 0;
    if (const Dynamic* saved = SaveValue::get("scrollSpeed"); saved && platform::dynamicIsNumber(*saved)) {
        scroll = platform::dynamicToFloat(*saved);
        // A saved speed of exactly 1 stands for the song's own speed: with a song speed of 2.4, a
        // saved 1 gives 2.4 while a saved 1.8 stays 1.8. Without a saved number the global is 0.
        if (scroll == 1 && PlayState::SONG) scroll = PlayState::SONG->get_speed();
    }
    setVar("scrollspeed", scroll);
    const Dynamic* fpsCap = SaveValue::get("fpsCap");
    // An unset cap passes a null Dynamic, which setVar writes as 0.
    setVar("fpsCap", fpsCap ? *fpsCap : Dynamic());
    setVar("downscroll", SaveValue::flag("downscroll"));
    setVar("middlescroll", SaveValue::flag("MiddleScroll"));
    setVar("curStep", 0.0);
    setVar("curBeat", 0.0);
    setVar("crochet", Conductor::stepCrochet);
    setVar("safeZoneOffset", Conductor::safeZoneOffset);
    setVar("hudZoom", hud ? hud->zoom : 0);
    setVar("cameraZoom", game ? game->zoom : 0);
    setVar("cameraAngle", game ? game->angle : 0);
    setVar("camHudAngle", hud ? hud->angle : 0);
    setVar("followXOffset", 0.0);
    setVar("followYOffset", 0.0);
    setVar("showOnlyStrums", 0.0);
    setVar("strumLine1Visible", 1.0);
    setVar("strumLine2Visible", 1.0);
    setVar("screenWidth", Float(VxG::width));
    setVar("screenHeight", Float(VxG::height));
    setVar("hudWidth", hud ? Float(hud->width) : 0);
    setVar("hudHeight", hud ? Float(hud->height) : 0);
    setVar("mustHit", 0.0);
    vexel::VxSprite* strumLine = screen ? screen->judge().strumLine.get() : nullptr;
    setVar("strumLineY", strumLine ? strumLine->y : 0);
}

void ModchartState::registerFunctions() {
    ModchartSprites::registerFunctions(*bridge_);
    ModchartCamera::registerFunctions(*bridge_);
    ModchartNotes::registerFunctions(*bridge_);
    ModchartActors::registerFunctions(*bridge_);
    ModchartWindow::registerFunctions(*bridge_);
    ModchartTweens::registerFunctions(*bridge_);
}

// The number in each global is the arrow's position in strumLineNotes, the same index
// getActorByName takes. An empty slot is skipped without shifting the numbers after it.
void ModchartState::setStrumGlobals() {
    if (!PlayState::strumLineNotes) return;
    const auto& members = PlayState::strumLineNotes->members;
    for (size_t i = 0; i < members.size(); ++i) {
        const StrumNote* s = members[i].get();
        if (!s) continue;
        const String n = platform::num::toString(Int(i));
        VX_TRACE("ModchartState", "new",
                 platform::num::toString(s->x) + " " + platform::num::toString(s->y) + " " +
                     platform::num::toString(s->angle) + " " + platform::num::toString(s->alpha) +
                     " | strum" + n);
        // Rounds down, not to the nearest: an x of 50.7 on arrow 0 gives defaultStrum0X = 50, and
        // -0.5 would give -1.
        setVar(("defaultStrum" + n + "X").c_str(), std::floor(s->x));
        setVar(("defaultStrum" + n + "Y").c_str(), std::floor(s->y));
        setVar(("defaultStrum" + n + "Angle").c_str(), std::floor(s->angle));
        setVar(("defaultStrum" + n + "Alpha").c_str(), std::floor(s->alpha));
        VX_TRACE("ModchartState", "new", "Adding strum" + n);
    }
}

// [SECTION] Calls and globals

void ModchartState::executeState(const char* name, std::initializer_list<LuaArg> args) {
    callLua(name, std::span<const LuaArg>(args.begin(), args.size()));
}

std::optional<Int> ModchartState::callLua(const char* name, std::span<const LuaArg> args) {
    if (!bridge_) return std::nullopt;
    const int status = bridge_->call(name, args.data(), args.size());
    // The hook may have closed this host while it ran, so bridge_ is tested again before its error
    // is read.
    if (status > 0 && bridge_) {
        // A failing hook changes nothing and never stops play; the same failure every frame
        // is traced once.
        auto it =
            std::find_if(failures_.begin(), failures_.end(), [&](const auto& f) { return f.first == name; });
        if (it == failures_.end()) it = failures_.insert(failures_.end(), {String(name), String()});
        // Only the latest message per hook is kept: A, A, B traces twice, and a later A is traced
        // again.
        if (it->second != bridge_->lastError()) {
            it->second = bridge_->lastError();
            VX_TRACE("ModchartState", "callLua", String("LUA ERROR in ") + name + ": " + it->second);
        }
    }
    return status;
}

// Globals written from here are numbers, so a value that is neither a truth value nor a number,
// text included, is stored as 0.
void ModchartState::setVar(const char* name, const Dynamic& value) {
    if (!bridge_) return;
    Float v = 0;
    if (value.is_boolean())
        v = value.get<bool>() ? 1 : 0;
    else if (value.is_number())
        v = value.get<double>();
    bridge_->setNumber(name, v);
}

void ModchartState::setVar(const char* name, Float value) {
    if (bridge_) bridge_->setNumber(name, value);
}

Dynamic ModchartState::getVar(const char* name, std::optional<std::string_view> type) {
    return read(name, type, false);
}

Dynamic ModchartState::read(const char* name, std::optional<std::string_view> type, bool scalarsOnly) {
    if (!bridge_) return nullptr;
    Dynamic value = bridge_->get(name, scalarsOnly);
    // The type name matters only for text; a number or truth value comes back as it is, even when
    // a type was given.
    if (!type || !value.is_string()) return value;
    return LuaConvert::convert(value, type);
}

// A text global is first converted with the type "float"; whatever is then neither a number nor a
// truth value reads as 0.
Float ModchartState::getFloat(const char* name) {
    const Dynamic v = read(name, "float", true);
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    return 0;
}

Bool ModchartState::getBool(const char* name) {
    const Dynamic v = read(name, "bool", true);
    if (v.is_boolean()) return v.get<bool>();
    // The fraction is cut off first, so 0.9 is false while 1 and -1 are true.
    if (v.is_number()) return platform::num::toInt(v.get<double>()) != 0;
    return false;
}

// [SECTION] Closing

void ModchartState::die() {
    // Completions of the script's tweens would call into a closed or a later state.
    std::vector<Ref<vexel::VxTween>> tweens;
    // The list is emptied into a local before cancelling, so if a cancel leads back into die or
    // track, the vector being walked is not touched. This comes before the bridge_ test so that
    // tweens are cancelled even when the state is already closed.
    tweens.swap(tweens_);
    for (const Ref<vexel::VxTween>& t : tweens)
        if (t) t->cancel();
    if (!bridge_) return;
    bridge_.reset();
    if (live_ == this) live_ = nullptr;
}

// The script is closed first, while the base object is still intact.
void ModchartState::destroy() {
    die();
    vexel::VxBasic::destroy();
}

void ModchartState::track(const Ref<vexel::VxTween>& tween) {
    // Clearing ended tweens at each addition keeps the list from growing with every tween a long
    // song starts.
    std::erase_if(tweens_, [](const Ref<vexel::VxTween>& t) { return !t || t->finished; });
    tweens_.push_back(tween);
}

}  // namespace game
