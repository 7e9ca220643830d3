#include "vexel/input/VxPointer.h"

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

namespace {
VxCamera* cameraOr(VxCamera* camera) { return camera ? camera : VxG::get_camera().get(); }
}  // namespace

Ref<VxPoint> VxPointer::getScreenPosition(VxCamera* camera, Ref<VxPoint> result) const {
    if (!result) result = VxPoint::get();
    camera = cameraOr(camera);
    if (!camera || camera->zoom == 0) {
        result->set(_globalScreenX, _globalScreenY);
        return result;
    }
    result->set_x(
        ((camera->zoom - camera->initialZoom) * (camera->width * 0.5) + (_globalScreenX - camera->x)) /
        camera->zoom);
    result->set_y(
        ((camera->zoom - camera->initialZoom) * (camera->height * 0.5) + (_globalScreenY - camera->y)) /
        camera->zoom);
    return result;
}

Ref<VxPoint> VxPointer::getWorldPosition(VxCamera* camera, Ref<VxPoint> result) const {
    if (!result) result = VxPoint::get();
    camera = cameraOr(camera);
    Ref<VxPoint> screen = getScreenPosition(camera, VxPoint::get());
    Float sx = camera ? camera->scroll->x : 0, sy = camera ? camera->scroll->y : 0;
    result->set_x(sx + screen->x);
    result->set_y(sy + screen->y);
    screen->put();
    return result;
}

Ref<VxPoint> VxPointer::getPositionInCameraView(VxCamera* camera, Ref<VxPoint> result) const {
    if (!result) result = VxPoint::get();
    camera = cameraOr(camera);
    if (!camera || camera->zoom == 0) {
        result->set(_globalScreenX, _globalScreenY);
        return result;
    }
    result->set_x((_globalScreenX - camera->x) / camera->zoom + camera->viewMarginX);
    result->set_y((_globalScreenY - camera->y) / camera->zoom + camera->viewMarginY);
    return result;
}

Ref<VxPoint> VxPointer::getPosition(Ref<VxPoint> result) const {
    if (!result) result = VxPoint::get();
    result->set(x, y);
    return result;
}

void VxPointer::updatePositions() {
    Ref<VxPoint> p = getScreenPosition(nullptr, VxPoint::get());
    screenX = num::toInt(p->x);
    screenY = num::toInt(p->y);
    getWorldPosition(nullptr, p);
    x = num::toInt(p->x);
    y = num::toInt(p->y);
    p->put();
}

void VxPointer::setGlobalScreenPositionUnsafe(Float newX, Float newY) {
    Float sx = 1, sy = 1;
    if (VxG::scaleMode && VxG::scaleMode->scale) {
        sx = VxG::scaleMode->scale->x;
        sy = VxG::scaleMode->scale->y;
    }
    _globalScreenX = num::toInt(sx != 0 ? newX / sx : newX);
    _globalScreenY = num::toInt(sy != 0 ? newY / sy : newY);
    updatePositions();
}

String VxPointer::toString() const {
    return VxStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

}  // namespace vexel
