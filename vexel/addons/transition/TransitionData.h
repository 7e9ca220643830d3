#pragma once

#include <memory>
#include <optional>

#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxPropertyTarget.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

class VxCamera;

// The tile sheet of a "tiles" transition. A null asset is the built-in diamond sheet; a
// missing size or frame rate takes the tiles' defaults (32 by 32, 40 frames a second).
struct TransitionTileData {
    VxGraphicAsset asset;
    std::optional<Int> width;
    std::optional<Int> height;
    std::optional<Int> frameRate;
};

// One transition: its type ("none", "fade" or "tiles"), colour, duration, direction, tile
// sheet, the screen region the cover spans and the options of a fade's tween. Screens
// share these records (the defaults serve every screen) and never destroy them.
class TransitionData : public RefCounted, public IVxDestroyable {
    VX_CLASS_NAME(TransitionData, "vexel.addons.transition.TransitionData");
    VX_PROPERTIES_ROOT(TransitionData)
public:
    // A null type is "fade"; a missing direction is (0, 0) and a missing region the game's
    // size at (0, 0), both new objects outside the pools.
    explicit TransitionData(std::optional<String> type = String("fade"), VxColor color = VxColor(0xFFFFFFFFu),
                            Float duration = 1.0, Ref<VxPoint> direction = nullptr,
                            std::optional<TransitionTileData> tileData = std::nullopt,
                            Ref<VxRect> region = nullptr);
    ~TransitionData() override;

    String type = "fade";
    std::optional<TransitionTileData> tileData;
    VxColor color = VxColor(0xFFFFFFFFu);
    Float duration = 1.0;
    // (0, 0): a fade in place, or all tiles at once.
    Ref<VxPoint> direction;
    // A fade's tween takes these; the fade sets onComplete at every start.
    std::unique_ptr<VxTweenOptions> tweenOptions;
    Ref<VxRect> region;

    // Clears onComplete and ease, then drops the tile data, direction, options and region.
    // Nothing is destroyed or pooled.
    void destroy() override;

    // The camera every transition draws on: the stored one while it still has its display
    // sprite, else VxG.camera. The stored camera is watched, not held.
    static Ref<VxCamera> get_camera();
    static Ref<VxCamera> set_camera(const Ref<VxCamera>& value);
    static void resetStatics();

private:
    static inline WeakRef<VxCamera> _camera;
};

}  // namespace vexel
