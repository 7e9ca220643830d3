#pragma once

#include <string_view>

#include "platform/core/Types.h"

namespace game {

class LuaBridge;
struct LuaActor;

// The script functions that move, turn, fade, flip, resize and animate an actor
// ("setActorX" to "getActorY"), and the property access by name they and the tweens share:
// sprites, characters and strum arrows through their own setters, other members by name
// through their registry. An actor without the member fails the call.
class ModchartActors {
public:
    static void registerFunctions(LuaBridge& bridge);

    // The actor of that name; throws Error when the name resolves to nothing.
    static LuaActor require(std::string_view name);
    static void setNumber(const LuaActor& actor, std::string_view property, platform::Float value);
    static platform::Float getNumber(const LuaActor& actor, std::string_view property);
};

}  // namespace game
