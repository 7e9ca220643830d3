#pragma once

#include "vexel/util/VxPropertyTarget.h"

namespace vexel {
class VxObject;
class VxSprite;
}  // namespace vexel

namespace game {

class Character;
class StrumNote;

// What a script's actor name resolves to: the object by name (its registry and address)
// and, when it is one, the object, sprite, character or strum arrow it is, for the typed
// reads and writes. An empty actor is a name that resolves to nothing.
struct LuaActor {
    vexel::VxPropertyTarget target;
    vexel::VxObject* object = nullptr;
    vexel::VxSprite* sprite = nullptr;
    Character* character = nullptr;
    StrumNote* strum = nullptr;

    explicit operator bool() const { return static_cast<bool>(target); }
};

}  // namespace game
