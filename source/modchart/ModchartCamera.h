#pragma once

namespace game {

class LuaBridge;

// The script functions for the game camera, the HUD camera, the player's health and the
// strum line's y ("setHudAngle" to "setStrumlineY").
class ModchartCamera {
public:
    static void registerFunctions(LuaBridge& bridge);
};

}  // namespace game
