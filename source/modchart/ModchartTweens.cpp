/*
 * Turns a fixed table of tween kinds into Lua functions that start engine tweens. Registration
 * runs over the indices 0 to 32, pairing each registered name with an instance of tweenFunction
 * that passes the kind at the same index to start. From there the Lua arguments are read by
 * position, the target is picked, the property values are built and the new tween is handed to the
 * ModchartState of the call. The name and kind tables are built on first use and share one index
 * layout, so a change of order in allKinds must be matched in names.
 */
#include "source/modchart/ModchartTweens.h"

#include <array>
#include <utility>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "source/modchart/LuaBridge.h"
#include "source/modchart/ModchartActors.h"
#include "source/modchart/ModchartState.h"
#include "source/play/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/VxTweenTarget.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {

using platform::Float;
using Ease = Float (*)(Float);

enum class Target { CAMERA, HUD, ACTOR };

// One tween function: its target, the one or two properties it animates (each read as an
// integer or a number), and its easing.
struct TweenKind {
    const char* name;
    Target target;
    const char* first;
    // True reads the argument with toInt, false with toFloat; start stores the result as a Float
    // in both cases.
    bool firstInt;
    const char* second;  // null: one property
    bool secondInt;
    Ease ease;
};

constexpr Ease LINEAR = vexel::VxEase::linear;

// The ten families with their "Out" and "In" variants, then the three alpha tweens, in the
// order they are registered.
constexpr std::array<TweenKind, 10> FAMILIES = {{
    {"tweenCameraPos", Target::CAMERA, "x", true, "y", true, LINEAR},
    {"tweenCameraAngle", Target::CAMERA, "angle", false, nullptr, false, LINEAR},
    {"tweenCameraZoom", Target::CAMERA, "zoom", false, nullptr, false, LINEAR},
    {"tweenHudPos", Target::HUD, "x", true, "y", true, LINEAR},
    {"tweenHudAngle", Target::HUD, "angle", false, nullptr, false, LINEAR},
    {"tweenHudZoom", Target::HUD, "zoom", false, nullptr, false, LINEAR},
    {"tweenPos", Target::ACTOR, "x", true, "y", true, LINEAR},
    {"tweenPosXAngle", Target::ACTOR, "x", true, "angle", false, LINEAR},
    {"tweenPosYAngle", Target::ACTOR, "y", true, "angle", false, LINEAR},
    {"tweenAngle", Target::ACTOR, "angle", true, nullptr, false, LINEAR},
}};

// Ten linear families, tweenAlpha, twenty eased variants and two fades: 10 + 1 + 20 + 2 = 33.
// allKinds fills exactly this many slots, so adding a kind means raising the count too.
constexpr size_t COUNT = 33;

std::array<TweenKind, COUNT> allKinds() {
    std::array<TweenKind, COUNT> kinds{};
    size_t n = 0;
    for (size_t i = 0; i < 10; ++i) kinds[n++] = FAMILIES[i];
    kinds[n++] = {"tweenAlpha", Target::ACTOR, "alpha", true, nullptr, false, LINEAR};
    // Slots 11 to 20 get cubeOut and slots 21 to 30 get cubeIn. Slot 10 is tweenAlpha, which has
    // no eased variants. The suffixes in names depend on these borders.
    for (Ease ease : {static_cast<Ease>(vexel::VxEase::cubeOut), static_cast<Ease>(vexel::VxEase::cubeIn)})
        for (size_t i = 0; i < 10; ++i) {
            kinds[n] = FAMILIES[i];
            kinds[n].ease = ease;
            ++n;
        }
    kinds[n++] = {"tweenFadeIn", Target::ACTOR, "alpha", false, nullptr, false, vexel::VxEase::circIn};
    kinds[n++] = {"tweenFadeOut", Target::ACTOR, "alpha", false, nullptr, false, vexel::VxEase::circOut};
    return kinds;
}

const std::array<TweenKind, COUNT>& kinds() {
    static const std::array<TweenKind, COUNT> k = allKinds();
    return k;
}

// The registered names: the family names get their "Out" and "In" suffixes.
const std::array<platform::String, COUNT>& names() {
    static const std::array<platform::String, COUNT> n = [] {
        std::array<platform::String, COUNT> out;
        for (size_t i = 0; i < COUNT; ++i) {
            out[i] = kinds()[i].name;
            // Slot 11 repeats tweenCameraPos and is registered as "tweenCameraPosOut", slot 21 as
            // "tweenCameraPosIn". Without the suffixes three kinds would share one name.
            if (i >= 11 && i < 21) out[i] += "Out";
            if (i >= 21 && i < 31) out[i] += "In";
        }
        return out;
    }();
    return n;
}

// Takes a target other than CAMERA as the HUD, so start has to handle ACTOR before calling this.
vexel::VxTweenTarget cameraTarget(Target t) {
    if (t == Target::CAMERA) {
        Ref<vexel::VxCamera> camera = vexel::VxG::get_camera();
        if (!camera) throw platform::Error("there is no game camera");
        return vexel::VxTweenTarget(camera);
    }
    const Ref<vexel::VxCamera>& hud = ModchartState::screen().stage().camHUD();
    if (!hud) throw platform::Error("the play screen has no HUD camera");
    return vexel::VxTweenTarget(hud);
}

// The index at walks the arguments: tweenPos("bf", 100, 200, 1.5, "done") reads the name at 0, x
// at 1, y at 2, the duration at 3 and the hook at 4. Without an actor name, and with one property,
// tweenCameraZoom has its duration at 1 and its hook at 2. The tween is made last, so an error
// while reading leaves none behind.
void start(const TweenKind& kind, LuaCall& c) {
    ModchartState& host = ModchartState::of(c);
    size_t at = 0;
    vexel::VxTweenTarget target;
    platform::String argument = "camera";
    if (kind.target == Target::ACTOR) {
        // The same name finds the actor and is later passed to the completion hook; camera and HUD
        // tweens pass "camera" instead.
        const std::string_view name = c.text(at++);
        target = vexel::VxTweenTarget::of(ModchartActors::require(name).target);
        argument = platform::String(name);
    } else {
        target = cameraTarget(kind.target);
    }
    platform::Dynamic values = platform::Dynamic::object();
    values[kind.first] = kind.firstInt ? Float(c.toInt(at)) : c.toFloat(at);
    ++at;
    if (kind.second) {
        values[kind.second] = kind.secondInt ? Float(c.toInt(at)) : c.toFloat(at);
        ++at;
    }
    const Float duration = c.toFloat(at++);
    const platform::String hook(c.toText(at).value_or(std::string_view()));

    vexel::VxTweenOptions options;
    options.ease = kind.ease;
    if (!hook.empty()) {
        // The callback runs after this call has returned, so it holds its own copies of the hook
        // and argument. The owner pointer is compared with the current host before it is
        // dereferenced, and the generation tells apart two hosts seen at the same address.
        ModchartState* owner = &host;
        const uint64_t generation = host.generation();
        options.onComplete = [owner, generation, hook, argument](vexel::VxTween*) {
            // A host that has closed (or a later song's) gets no call.
            if (ModchartState::current() != owner || owner->generation() != generation) return;
            const LuaArg arg(argument);
            owner->callLua(hook.c_str(), std::span<const LuaArg>(&arg, 1));
        };
    }
    host.track(Ref<vexel::VxTween>(vexel::VxTween::tween(target, values, duration, &options)));
}

// The table index is a template argument, so each kind gets a plain function that needs no
// captured state.
template <size_t I>
void tweenFunction(LuaCall& c) {
    start(kinds()[I], c);
}

template <size_t... I>
void registerAll(LuaBridge& bridge, std::index_sequence<I...>) {
    (bridge.registerFunction(names()[I].c_str(), tweenFunction<I>), ...);
}

}  // namespace

void ModchartTweens::registerFunctions(LuaBridge& bridge) {
    registerAll(bridge, std::make_index_sequence<COUNT>());
}

}  // namespace game
