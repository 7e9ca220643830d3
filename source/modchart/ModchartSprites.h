#pragma once

namespace game {

class LuaBridge;

// The script functions for script sprites, character swaps and members by name:
// "makeSprite", "changeDadCharacter", "changeBoyfriendCharacter", "getProperty" (the
// host's own methods) and "destroySprite".
class ModchartSprites {
public:
    static void registerFunctions(LuaBridge& bridge);
};

}  // namespace game
