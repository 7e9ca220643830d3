/*
 * Turns one stored position in game pixels into camera-screen, world and camera-view coordinates,
 * and tests the world position against objects and groups. A new position enters through
 * setGlobalScreenPositionUnsafe, which undoes the scale mode's scale, stores the truncated result
 * and has updatePositions derive the screen and world fields from it. World coordinates are the
 * screen coordinates plus the camera's scroll. Intermediate results share one static scratch
 * point, so a value must be read from it before the next conversion runs.
 */
#include "vexel/input/VxPointer.h"

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxTypedGroupBase.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

namespace {
// Still null when no default camera is set, so callers check the result before using it.
VxCamera* cameraOr(VxCamera* camera) { return camera ? camera : VxG::get_camera().get(); }
}  // namespace

const Ref<VxPoint>& VxPointer::get_cachedPoint() {
    static const Ref<VxPoint> point = makeRef<VxPoint>(0, 0);
    return point;
}

Ref<VxPoint> VxPointer::getScreenPosition(VxCamera* camera, Ref<VxPoint> result) const {
    if (!result) result = VxPoint::get();
    camera = cameraOr(camera);
    if (!camera) {
        result->set(_globalScreenX, _globalScreenY);
        return result;
    }
    const VxCamera& c = *camera;
    // The first term keeps the camera's centre fixed and vanishes at the initial zoom. With width
    // 640, camera x 0, initial zoom 1 and zoom 2, global 320 gives (320 + 320) / 2 = 320, while
    // global 0 gives 320 / 2 = 160.
    result->set_x(((c.zoom - c.initialZoom) * (c.width * 0.5) + (_globalScreenX - c.x)) / c.zoom);
    result->set_y(((c.zoom - c.initialZoom) * (c.height * 0.5) + (_globalScreenY - c.y)) / c.zoom);
    return result;
}

Ref<VxPoint> VxPointer::getWorldPosition(VxCamera* camera, Ref<VxPoint> result) const {
    if (!result) result = VxPoint::get();
    camera = cameraOr(camera);
    const Ref<VxPoint>& cached = get_cachedPoint();
    // The result may be the scratch point itself, as in updatePositions: each coordinate is read
    // before it is overwritten. Without a camera this yields the global position, and the scroll
    // counts as 0.
    getScreenPosition(camera, cached);
    Float sx = camera && camera->scroll ? camera->scroll->x : 0;
    Float sy = camera && camera->scroll ? camera->scroll->y : 0;
    result->set_x(sx + cached->x);
    result->set_y(sy + cached->y);
    return result;
}

Ref<VxPoint> VxPointer::getPositionInCameraView(VxCamera* camera, Ref<VxPoint> result) const {
    if (!result) result = VxPoint::get();
    camera = cameraOr(camera);
    if (!camera) {
        result->set(_globalScreenX, _globalScreenY);
        return result;
    }
    // Only the offset from the camera's corner is divided by zoom; the view margin then takes the
    // place of the centring term in getScreenPosition.
    result->set_x((_globalScreenX - camera->x) / camera->zoom + camera->viewMarginX);
    result->set_y((_globalScreenY - camera->y) / camera->zoom + camera->viewMarginY);
    return result;
}

Ref<VxPoint> VxPointer::getPosition(Ref<VxPoint> result) const {
    if (!result) result = VxPoint::get();
    result->set_x(x);
    result->set_y(y);
    return result;
}

Bool VxPointer::overlaps(VxBasic* objectOrGroup, VxCamera* camera) const {
    if (!objectOrGroup) return false;
    if (VxTypedGroupBase* group = VxTypedGroupBase::resolveGroup(objectOrGroup)) {
        // Every existing member is tested, even after a hit.
        Bool result = false;
        for (Int i = 0; i < group->length; ++i) {
            VxBasic* member = group->basicMemberAt(i);
            if (member && member->exists && overlaps(member, camera)) result = true;
        }
        return result;
    }
    auto* object = dynamic_cast<VxObject*>(objectOrGroup);
    if (!object) return false;
    const Ref<VxPoint>& cached = get_cachedPoint();
    // Filled just before the test, after any group recursion, because nested calls write the same
    // scratch point.
    getPosition(cached);
    return object->overlapsPoint(cached, true, camera);
}

void VxPointer::updatePositions() {
    const Ref<VxPoint>& cached = get_cachedPoint();
    getScreenPosition(nullptr, cached);
    // The screen values must be copied out before getWorldPosition overwrites the scratch point.
    screenX = num::toInt(cached->x);
    screenY = num::toInt(cached->y);
    getWorldPosition(nullptr, cached);
    x = num::toInt(cached->x);
    y = num::toInt(cached->y);
}

void VxPointer::setGlobalScreenPositionUnsafe(Float newX, Float newY) {
    Float sx = 1, sy = 1;
    if (VxG::scaleMode && VxG::scaleMode->scale) {
        sx = VxG::scaleMode->scale->x;
        sy = VxG::scaleMode->scale->y;
    }
    // Stage pixels divided by scale: 401 at scale 2 gives 200.5, stored as 200. With no scale mode
    // the scale stays 1.
    _globalScreenX = num::toInt(newX / sx);
    _globalScreenY = num::toInt(newY / sy);
    updatePositions();
}

String VxPointer::toString() const {
    return VxStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

}  // namespace vexel
