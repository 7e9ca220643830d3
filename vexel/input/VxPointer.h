#pragma once

#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxPropertyTarget.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

class VxBasic;
class VxCamera;

// One pointer position in game pixels (the mouse, a touch), and what it is on a camera's
// screen and in the world through a camera. Stored positions are truncated toward zero.
// A camera left out is VxG.camera; a result point left out comes from the pool and
// belongs to the caller.
class VxPointer {
    VX_CLASS_NAME(VxPointer, "vexel.input.VxPointer");

public:
    // The scratch point of every pointer's intermediate results; its content means
    // nothing between calls.
    static const Ref<VxPoint>& get_cachedPoint();

    // World position through the default camera.
    Int x = 0;
    Int y = 0;
    // Position on the default camera's screen.
    Int screenX = 0;
    Int screenY = 0;

protected:
    // Position in game pixels.
    Int _globalScreenX = 0;
    Int _globalScreenY = 0;

public:
    Int get_globalScreenX() const { return _globalScreenX; }
    Int get_globalScreenY() const { return _globalScreenY; }
    // In game pixels, as it is; updatePositions recomputes the others from it.
    void setGlobalScreenPosition(Int x, Int y) {
        _globalScreenX = x;
        _globalScreenY = y;
    }

    // A zoom other than the camera's initial zoom acts about the camera's centre.
    Ref<VxPoint> getScreenPosition(VxCamera* camera = nullptr, Ref<VxPoint> result = nullptr) const;
    Ref<VxPoint> getWorldPosition(VxCamera* camera = nullptr, Ref<VxPoint> result = nullptr) const;
    // Measured from the top-left corner of the camera's visible view, after zoom.
    Ref<VxPoint> getPositionInCameraView(VxCamera* camera = nullptr, Ref<VxPoint> result = nullptr) const;
    // (x, y).
    Ref<VxPoint> getPosition(Ref<VxPoint> result = nullptr) const;
    // Whether the pointer is over the object, or over any existing member of the group
    // (nested groups searched the same way). Objects that are neither a group nor a
    // VxObject are never overlapped.
    Bool overlaps(VxBasic* objectOrGroup, VxCamera* camera = nullptr) const;
    // Recomputes screen and world positions from the global ones, on the default camera.
    void updatePositions();
    // A position in the game sprite's coordinates (stage pixels), turned into game pixels
    // by the scale mode's scale.
    void setGlobalScreenPositionUnsafe(Float newX, Float newY);
    String toString() const;

    // The six fields by name, for the registries of the classes that are pointers (a registry
    // builder of such a class; the registry's header is included where it is built).
    template <class Builder>
    static void addProperties(Builder& b) {
        using C = typename Builder::Target;
        b.prop(
             "x", [](C& c) { return c.x; }, [](C& c, Int v) { c.x = v; })
            .prop(
                "y", [](C& c) { return c.y; }, [](C& c, Int v) { c.y = v; })
            .prop(
                "screenX", [](C& c) { return c.screenX; }, [](C& c, Int v) { c.screenX = v; })
            .prop(
                "screenY", [](C& c) { return c.screenY; }, [](C& c, Int v) { c.screenY = v; })
            .prop(
                "_globalScreenX", [](C& c) { return c._globalScreenX; },
                [](C& c, Int v) { c._globalScreenX = v; })
            .prop(
                "_globalScreenY", [](C& c) { return c._globalScreenY; },
                [](C& c, Int v) { c._globalScreenY = v; })
            .method("getPosition", [](C& c, Ref<VxPoint> result) { return c.getPosition(std::move(result)); })
            .method("getScreenPosition",
                    [](C& c, VxCamera* camera, Ref<VxPoint> result) {
                        return c.getScreenPosition(camera, std::move(result));
                    })
            .method("getWorldPosition",
                    [](C& c, VxCamera* camera, Ref<VxPoint> result) {
                        return c.getWorldPosition(camera, std::move(result));
                    })
            .method("getPositionInCameraView",
                    [](C& c, VxCamera* camera, Ref<VxPoint> result) {
                        return c.getPositionInCameraView(camera, std::move(result));
                    })
            .method("overlaps", [](C& c, VxBasic& objectOrGroup,
                                   VxCamera* camera) { return c.overlaps(&objectOrGroup, camera); })
            .method("updatePositions", [](C& c) { c.updatePositions(); })
            .method("setGlobalScreenPositionUnsafe",
                    [](C& c, Float newX, Float newY) { c.setGlobalScreenPositionUnsafe(newX, newY); })
            .method("toString", [](C& c) { return c.toString(); });
    }
};

}  // namespace vexel
