#pragma once

#include <cstdint>

#include "platform/display/BitmapData.h"
#include "vexel/addons/transition/TransitionEffect.h"

namespace vexel {

class VxGraphic;
class VxTween;

// A cover moved or faded by one tween: a plain rectangle faded in place for direction
// (0, 0), a solid strip with a soft edge moved along one axis, or a picture with a soft
// corner moved diagonally.
//
// The diagonal picture is three game sizes square and the largest graphic here (for 1280
// by 720, 3840 by 2160 pixels); the last one made is kept in the bitmap cache for the next
// fade of the same colour and game size. When it would be larger than a bitmap may be, or
// cannot be allocated, the fade moves vertically instead.
class TransitionFade : public TransitionEffect {
    VX_CLASS_NAME(TransitionFade, "vexel.addons.transition.TransitionFade");
    VX_PROPERTIES(TransitionFade)
public:
    // The most pixels of the diagonal picture before the fade turns vertical.
    static constexpr int64_t MAX_DIAGONAL_PIXELS = int64_t(48) * 1024 * 1024;

    explicit TransitionFade(const Ref<TransitionData>& data);
    ~TransitionFade() override;

    Ref<VxSprite> back;
    String tweenStr;
    String tweenStr2;
    Float tweenValStart = 0;
    Float tweenValStart2 = 0;
    Float tweenValEnd = 0;
    Float tweenValEnd2 = 0;

    Ref<VxSprite> makeSprite(Float dirX, Float dirY, const Ref<VxRect>& region);
    // The diagonal cover picture, cached; null when it cannot be made.
    Ref<VxGraphic> getGradient();
    void setTweenValues(Int status, Float dirX, Float dirY);
    void start(Int status) override;
    void finishTween(VxTween* tween);
    void destroy() override;

    // Whether a diagonal direction fell back to a vertical fade.
    Bool get_fellBackToVertical() const { return _vertical; }
    // The cache key of the diagonal picture of this colour at this game size.
    static String diagonalKey(VxColor color, Int gameWidth, Int gameHeight);
    static void resetStatics();

private:
    Bool _vertical = false;
    static inline String _diagonalKey;

    void applyStart(const String& property, Float value);
    static void writeDiagonalRamp(platform::BitmapData& cover, Int gameWidth, Int gameHeight);
    Ref<VxSprite> makeStrip(const Ref<VxSprite>& sprite, Float dirX, Float dirY, Float width, Float height);
};

}  // namespace vexel
