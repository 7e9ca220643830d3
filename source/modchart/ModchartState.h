#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "platform/core/Types.h"
#include "source/modchart/LuaActor.h"
#include "source/modchart/LuaArg.h"
#include "source/modchart/LuaCall.h"
#include "vexel/VxBasic.h"
#include "vexel/util/VxClass.h"

namespace vexel {
class VxCamera;
class VxSprite;
class VxTween;
}  // namespace vexel

namespace game {

class LuaBridge;
class PlayState;

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The song's Lua script host. The play screen makes one in its countdown when the song's
// "modchart.lua" exists, calls its hooks and writes and reads its globals during play, and
// closes it (die, or destroy) whenever it leaves the song. The script runs in a sandboxed
// state (LuaBridge) and reaches the play screen only through the registered functions,
// which act on the running screen (PlayState::instance) and name its members through a
// whitelist.
//
// At most one state is open: making a host closes the previous host's state. A host whose
// state is closed (die, or a script that failed to load) answers every call with nothing.
// Tweens the script starts belong to its host: die cancels them, so no completion reaches
// a closed or a later script. The work is split by subject: the state, hooks and globals
// (ModchartState.cpp), the actor lookup, sprites and characters (ModchartStateActors.cpp).
class ModchartState : public vexel::VxBasic {
    VX_CLASS_NAME(ModchartState, "ModchartState");
    VX_PROPERTIES(ModchartState)
public:
    static constexpr const char* BOX_TITLE = "Vesk Engine Modcharts";

    // [SECTION] Class-level state
    // The box a script that fails to load shows: the platform's message box, which only logs
    // in headless runs; tests put their own.
    static std::function<void(const String& title, const String& text)> alert;
    // Script sprites by name, held shared; entries outlive the host and the song.
    static std::map<String, Ref<vexel::VxSprite>, std::less<>> luaSprites;
    // The host whose state is open, or null.
    static ModchartState* current() { return live_; }
    // The host held by the play screen, or null.
    static ModchartState* of(const Ref<vexel::VxBasic>& held);
    // The host a registered function is called for.
    static ModchartState& of(LuaCall& call) { return *static_cast<ModchartState*>(call.context()); }
    // The running play screen; throws Error (the script's call fails) without one.
    static PlayState& screen();

    // A camera by member name; the host itself never uses it.
    Ref<vexel::VxCamera> camTarget;

    // Opens the state and runs the song's script (on failure: the box, the state closed and a
    // switch to the main menu requested); then the globals, the functions and the strum
    // globals.
    static Ref<ModchartState> createModchartState();
    ModchartState();
    ~ModchartState() override;

    bool running() const { return bridge_ != nullptr; }
    // callLua with no type name; the result is not used.
    void executeState(const char* name, std::initializer_list<LuaArg> args);
    // Calls the global function: the status (0 success); nothing when the state is closed.
    std::optional<Int> callLua(const char* name, std::span<const LuaArg> args);
    // The global as a number: integers as they are, truth values as 1 or 0, null as 0.
    void setVar(const char* name, const platform::Dynamic& value);
    void setVar(const char* name, Float value);
    // The global by the bridge's rules, then converted by the type name; null when unset.
    platform::Dynamic getVar(const char* name, std::optional<std::string_view> type);
    // Read-backs of the play screen: null reads as 0 or false, a number is true when its
    // truncation is not 0.
    Float getFloat(const char* name);
    Bool getBool(const char* name);
    // Closes the state and cancels the script's tweens; nothing when already closed.
    void die();
    void destroy() override;

    // [SECTION] Actors, sprites and characters (ModchartStateActors.cpp)
    // "boyfriend", "dad", a script sprite, a strum arrow by a leading index, or a whitelisted
    // member of the play screen; empty for anything else.
    LuaActor getActorByName(std::string_view id) const;
    // Makes a script sprite from "assets/data/<song>/<image>.png"; throws Error (the script's
    // call fails) on a refused name or an unreadable or oversized image.
    String makeLuaSprite(std::string_view image, std::string_view name, Bool drawBehind);
    void changeDadCharacter(std::string_view name);
    void changeBoyfriendCharacter(std::string_view name);
    // A whitelisted plain member of the play screen; null for any other name.
    platform::Dynamic getPropertyByName(std::string_view name) const;
    // The members the actor lookup and getProperty may name.
    static const std::vector<std::string_view>& memberWhitelist();
    // Whether a name can be part of a file name under the song's folder.
    static bool safeFileName(std::string_view name);

    // [SECTION] Tweens
    // Keeps the tween so that die cancels it; ended tweens are let go.
    void track(const Ref<vexel::VxTween>& tween);
    // Counts every host made: a completion of an older host finds its number gone.
    uint64_t generation() const { return generation_; }

    LuaBridge* bridge() { return bridge_.get(); }

private:
    static inline ModchartState* live_ = nullptr;
    static inline uint64_t generations_ = 0;
    std::unique_ptr<LuaBridge> bridge_;
    std::vector<Ref<vexel::VxTween>> tweens_;
    uint64_t generation_ = 0;
    // The last failure traced per hook, so a hook failing every frame traces once.
    std::vector<std::pair<String, String>> failures_;

    bool open();
    platform::Dynamic read(const char* name, std::optional<std::string_view> type, bool scalarsOnly);
    void fail(const String& message);
    void setCreationGlobals();
    void registerFunctions();
    void setStrumGlobals();
};

}  // namespace game
