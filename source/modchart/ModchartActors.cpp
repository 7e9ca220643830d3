/*
 * Carries out script calls on actors: each handler looks its actor up by name through the current
 * host, then reads or writes one property or starts an animation. The number handlers share
 * setNumber and getNumber, which try the typed members first and fall back to the registry by
 * name. Setters take their values first and the actor's name last, while getters and
 * playActorAnimation take the name first. Nothing is kept between calls, and a failure leaves by a
 * thrown Error before an answer is given.
 */
#include "source/modchart/ModchartActors.h"

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "source/characters/Character.h"
#include "source/modchart/LuaActor.h"
#include "source/modchart/LuaBridge.h"
#include "source/modchart/ModchartState.h"
#include "source/notes/StrumNote.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::Error;
using platform::Float;

// Having no current host ends in the same error as an unknown name, so callers always get a usable
// actor.
LuaActor ModchartActors::require(std::string_view name) {
    ModchartState* host = ModchartState::current();
    LuaActor actor = host ? host->getActorByName(name) : LuaActor{};
    if (!actor) throw Error("no actor named \"" + platform::String(name) + "\"");
    return actor;
}

// Each property is tried only on the part of the actor that has it: a null object or sprite
// pointer skips its block. Whatever is left goes to the registry, which must then be set in the
// actor's target.
void ModchartActors::setNumber(const LuaActor& a, std::string_view property, Float value) {
    if (a.object) {
        if (property == "x") {
            a.object->set_x(value);
            return;
        }
        if (property == "y") {
            a.object->set_y(value);
            return;
        }
        if (property == "angle") {
            a.object->set_angle(value);
            return;
        }
    }
    // Alpha belongs to the sprite, so an object that is no sprite has it looked up in the
    // registry.
    if (a.sprite && property == "alpha") {
        a.sprite->set_alpha(value);
        return;
    }
    a.target.registry->set(a.target.self, property, platform::Dynamic(value));
}

// Width and height have a direct path only here; setNumber passes those two names to the registry.
Float ModchartActors::getNumber(const LuaActor& a, std::string_view property) {
    if (a.object) {
        if (property == "x") return a.object->x;
        if (property == "y") return a.object->y;
        if (property == "angle") return a.object->angle;
        if (property == "width") return a.object->get_width();
        if (property == "height") return a.object->get_height();
    }
    if (a.sprite && property == "alpha") return a.sprite->alpha;
    const platform::Dynamic v = a.target.registry->get(a.target.self, property);
    // Null, text and truth values are refused; an integer is accepted and widened below.
    if (!v.is_number()) throw Error("the actor's \"" + platform::String(property) + "\" is not a number");
    return v.get<double>();
}

namespace {

// The counterpart of setNumber for truth values, with the same order: sprite setters first, then
// the registry.
void setFlag(const LuaActor& a, std::string_view property, bool value) {
    if (a.sprite) {
        if (property == "flipX") {
            a.sprite->set_flipX(value);
            return;
        }
        if (property == "flipY") {
            a.sprite->set_flipY(value);
            return;
        }
    }
    a.target.registry->set(a.target.self, property, platform::Dynamic(value));
}

// Resizing needs a real sprite and has no registry fallback. The scale handlers call this before
// they measure the actor.
vexel::VxSprite& sized(const LuaActor& a) {
    if (!a.sprite) throw Error("the actor has no method \"setGraphicSize\"");
    return *a.sprite;
}

// Positions and angles are read as integers, so they land on whole values; alpha is read as a
// float to keep values between 0 and 1.
void setActorX(LuaCall& c) { ModchartActors::setNumber(ModchartActors::require(c.text(1)), "x", c.toInt(0)); }
void setActorY(LuaCall& c) { ModchartActors::setNumber(ModchartActors::require(c.text(1)), "y", c.toInt(0)); }
void setActorAlpha(LuaCall& c) {
    ModchartActors::setNumber(ModchartActors::require(c.text(1)), "alpha", c.toFloat(0));
}
void setActorAngle(LuaCall& c) {
    ModchartActors::setNumber(ModchartActors::require(c.text(1)), "angle", c.toInt(0));
}
void setActorScale(LuaCall& c) {
    const LuaActor a = ModchartActors::require(c.text(1));
    vexel::VxSprite& s = sized(a);
    // The factor applies to the width at this moment, not to a stored original: a width of 150 and
    // a factor of 0.5 ask for 75.
    s.setGraphicSize(platform::num::toInt(ModchartActors::getNumber(a, "width") * c.toFloat(0)));
}
void setActorScaleXY(LuaCall& c) {
    // Two factors come first here, which moves the name to argument 2.
    const LuaActor a = ModchartActors::require(c.text(2));
    vexel::VxSprite& s = sized(a);
    // Each side has its own factor: 100 by 50 with 2 and 0.5 asks for 200 by 25.
    s.setGraphicSize(platform::num::toInt(ModchartActors::getNumber(a, "width") * c.toFloat(0)),
                     platform::num::toInt(ModchartActors::getNumber(a, "height") * c.toFloat(1)));
}
void setActorFlipX(LuaCall& c) { setFlag(ModchartActors::require(c.text(1)), "flipX", c.toBool(0)); }
void setActorFlipY(LuaCall& c) { setFlag(ModchartActors::require(c.text(1)), "flipY", c.toBool(0)); }
void playActorAnimation(LuaCall& c) {
    const LuaActor a = ModchartActors::require(c.text(0));
    const std::optional<std::string_view> anim = c.toText(1);
    // Copies the text but keeps nil apart from an empty name: a strum arrow receives the missing
    // name as such, while a character gets "".
    const std::optional<platform::String> name =
        anim ? std::optional<platform::String>(platform::String(*anim)) : std::nullopt;
    // The character is tested first, and only it uses argument 3. Flags left out by the script
    // read as false.
    if (a.character)
        a.character->playAnim(name.value_or(""), c.toBool(2), c.toBool(3), 0);
    else if (a.strum)
        a.strum->playAnim(name, c.toBool(2));
    else
        throw Error("the actor has no method \"playAnim\"");
}
// The getters answer with a float even when the property holds a whole number.
void getActorWidth(LuaCall& c) {
    c.returnFloat(ModchartActors::getNumber(ModchartActors::require(c.text(0)), "width"));
}
void getActorHeight(LuaCall& c) {
    c.returnFloat(ModchartActors::getNumber(ModchartActors::require(c.text(0)), "height"));
}
void getActorAlpha(LuaCall& c) {
    c.returnFloat(ModchartActors::getNumber(ModchartActors::require(c.text(0)), "alpha"));
}
void getActorAngle(LuaCall& c) {
    c.returnFloat(ModchartActors::getNumber(ModchartActors::require(c.text(0)), "angle"));
}
void getActorX(LuaCall& c) {
    c.returnFloat(ModchartActors::getNumber(ModchartActors::require(c.text(0)), "x"));
}
void getActorY(LuaCall& c) {
    c.returnFloat(ModchartActors::getNumber(ModchartActors::require(c.text(0)), "y"));
}

}  // namespace

// These names are what scripts call, so changing one breaks the scripts that use it. No context is
// passed: the handlers find the host when they are called.
void ModchartActors::registerFunctions(LuaBridge& bridge) {
    bridge.registerFunction("setActorX", setActorX);
    bridge.registerFunction("playActorAnimation", playActorAnimation);
    bridge.registerFunction("setActorAlpha", setActorAlpha);
    bridge.registerFunction("setActorY", setActorY);
    bridge.registerFunction("setActorAngle", setActorAngle);
    bridge.registerFunction("setActorScale", setActorScale);
    bridge.registerFunction("setActorScaleXY", setActorScaleXY);
    bridge.registerFunction("setActorFlipX", setActorFlipX);
    bridge.registerFunction("setActorFlipY", setActorFlipY);
    bridge.registerFunction("getActorWidth", getActorWidth);
    bridge.registerFunction("getActorHeight", getActorHeight);
    bridge.registerFunction("getActorAlpha", getActorAlpha);
    bridge.registerFunction("getActorAngle", getActorAngle);
    bridge.registerFunction("getActorX", getActorX);
    bridge.registerFunction("getActorY", getActorY);
}

}  // namespace game
