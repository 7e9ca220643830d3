#pragma once

#include <functional>
#include <optional>

#include "vexel/tweens/VxTweenField.h"
#include "vexel/tweens/VxTweenTarget.h"
#include "vexel/util/VxColor.h"

namespace vexel {
class VxCameraList;
class VxObject;
class VxText;
class VxTween;
}  // namespace vexel

namespace game {

using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// What the screens over the play screen (pause, game over, anti-mash) build alike.
class InPlayScreen {
public:
    // The screens' text look: the language's font, a shadow a tenth of the size, fixed on
    // screen. Alignment "center" or "left".
    static void styleText(vexel::VxText& text, Int size, const String& alignment,
                          vexel::VxColor color = vexel::VxColor(0xFFFFFFFFu),
                          vexel::VxColor border = vexel::VxColor(0xFF3F3F3Fu));
    // Centred on the game's screen, then moved down by dy (up for a negative dy).
    static void centre(vexel::VxObject& object, Float dy);
    // A one-camera list of the topmost camera (the last one added); none without cameras, so
    // the screen draws on the default ones.
    static Ref<vexel::VxCameraList> topCamera();
    // A tween of the object's fields by name on the global manager.
    static Ref<vexel::VxTween> tween(const vexel::VxTweenTarget& target, const vexel::VxTweenFields& fields,
                                     Float duration, std::function<Float(Float)> ease = nullptr,
                                     std::optional<Float> startDelay = std::nullopt,
                                     std::function<void(vexel::VxTween*)> onComplete = nullptr);
};

}  // namespace game
