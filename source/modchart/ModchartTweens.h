#pragma once

namespace game {

class LuaBridge;

// The script's tween functions ("tweenCameraPos" to "tweenFadeOut"): one engine tween on the
// game camera, the HUD camera or an actor, with a duration in seconds and a completion
// hook named last ("" for none). The tweens belong to the host that started them: its die
// cancels them, and a completion that outlives its host calls nothing.
class ModchartTweens {
public:
    static void registerFunctions(LuaBridge& bridge);
};

}  // namespace game
