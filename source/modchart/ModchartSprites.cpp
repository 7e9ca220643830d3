/*
 * Connects the script's sprite, character and property calls to the host that the call belongs to.
 * Most functions only unpack arguments and forward them, while destroySprite works on the shared
 * sprite map and the running screen itself.
 */
#include "source/modchart/ModchartSprites.h"

#include "platform/core/Dynamic.h"
#include "source/modchart/LuaBridge.h"
#include "source/modchart/ModchartState.h"
#include "source/play/PlayState.h"
#include "vexel/VxSprite.h"

namespace game {

namespace {

void makeSprite(LuaCall& c) {
    const std::string_view image = c.text(0);
    const std::string_view name = c.text(1);
    c.returnText(ModchartState::of(c).makeLuaSprite(image, name, c.toBool(2)));
}

void changeDadCharacter(LuaCall& c) { ModchartState::of(c).changeDadCharacter(c.text(0)); }

void changeBoyfriendCharacter(LuaCall& c) { ModchartState::of(c).changeBoyfriendCharacter(c.text(0)); }

void getProperty(LuaCall& c) {
    const platform::Dynamic value = ModchartState::of(c).getPropertyByName(c.text(0));
    // A null value returns nothing to the script, which is what a refused or unknown name gives.
    if (!value.is_null()) c.returnValue(value);
}

// Takes the sprite off the running screen but keeps its luaSprites entry, so the name still
// resolves and a second call returns true again. Only an unknown name returns false.
void destroySprite(LuaCall& c) {
    auto it = ModchartState::luaSprites.find(c.text(0));
    if (it == ModchartState::luaSprites.end()) {
        c.returnBool(false);
        return;
    }
    if (PlayState* screen = PlayState::instance) screen->removeObject(it->second.get());
    c.returnBool(true);
}

}  // namespace

void ModchartSprites::registerFunctions(LuaBridge& bridge) {
    bridge.registerFunction("makeSprite", makeSprite);
    bridge.registerFunction("changeDadCharacter", changeDadCharacter);
    bridge.registerFunction("changeBoyfriendCharacter", changeBoyfriendCharacter);
    bridge.registerFunction("getProperty", getProperty);
    bridge.registerFunction("destroySprite", destroySprite);
}

}  // namespace game
