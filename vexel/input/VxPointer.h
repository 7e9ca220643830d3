#pragma once

#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"

namespace vexel {

class VxCamera;

// One pointer position in game pixels (the mouse, a touch), and what it is on a camera's
// screen and in the world through a camera. Positions are truncated towards zero.
class VxPointer {
public:
    Int x = 0;
    Int y = 0;
    Int screenX = 0;
    Int screenY = 0;
    Int _globalScreenX = 0;
    Int _globalScreenY = 0;

    // The camera defaults to VxG.camera; a point left out comes from the pool.
    Ref<VxPoint> getScreenPosition(VxCamera* camera = nullptr, Ref<VxPoint> result = nullptr) const;
    Ref<VxPoint> getWorldPosition(VxCamera* camera = nullptr, Ref<VxPoint> result = nullptr) const;
    Ref<VxPoint> getPositionInCameraView(VxCamera* camera = nullptr, Ref<VxPoint> result = nullptr) const;
    Ref<VxPoint> getPosition(Ref<VxPoint> result = nullptr) const;
    // Recomputes screen and world positions from the global ones, on the default camera.
    void updatePositions();
    // A position in the game sprite's coordinates, turned into game pixels.
    void setGlobalScreenPositionUnsafe(Float newX, Float newY);
    String toString() const;
};

}  // namespace vexel
