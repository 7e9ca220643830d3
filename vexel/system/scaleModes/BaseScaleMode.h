#pragma once

#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/VxHorizontalAlign.h"
#include "vexel/util/VxVerticalAlign.h"

namespace vexel {

// How the game's fixed logical size is shown in a window of any size: the size the game
// is drawn at, the resulting scale and where the game sprite sits. The base stretches the
// game over the whole window.
class BaseScaleMode : public RefCounted {
public:
    BaseScaleMode();
    ~BaseScaleMode() override;

    Ref<VxPoint> deviceSize;
    Ref<VxPoint> gameSize;
    Ref<VxPoint> scale;
    Ref<VxPoint> offset;
    Int horizontalAlign = VxHorizontalAlign::CENTER;
    Int verticalAlign = VxVerticalAlign::CENTER;

    // Restores the logical size, then measures the window and moves the game sprite.
    void onMeasure(Int width, Int height);
    virtual void updateGameSize(Int width, Int height);
    void updateDeviceSize(Int width, Int height);
    void updateScaleOffset();
    void updateOffsetX();
    void updateOffsetY();
    void updateGamePosition();
    Int set_horizontalAlign(Int value);
    Int set_verticalAlign(Int value);
};

}  // namespace vexel
