/*
 * Keeps the camera list, the default draw targets and the game's display children in step, and
 * runs the camera work over them. add and remove change all of these before they signal, and reset
 * builds on both to leave a single camera. A drawn frame fits between lock, which clears and
 * fills, and unlock, which draws the effects last, with render between them doing work only in
 * tile mode. The passes that call into cameras index the list and hold the current camera, so a
 * callback may add cameras meanwhile.
 */
#include "vexel/system/frontEnds/CameraFrontEnd.h"

#include <algorithm>

#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"

namespace vexel {

CameraFrontEnd::CameraFrontEnd() : list(makeRef<VxCameraList>()), defaults(makeRef<VxCameraList>()) {
    VxCamera::set_defaultCameras(defaults);
}

Ref<VxCamera> CameraFrontEnd::add(const Ref<VxCamera>& camera, Bool defaultDrawTarget) {
    if (!camera) return camera;
    if (VxGame* game = VxG::game.get(); game && camera->flashSprite) {
        // Inserting at the input container's own index pushes the container up by one, so the new
        // camera lands above earlier ones but below input. With cameras at 0 and 1 and the
        // container at 2, the sprite takes 2 and the container moves to 3. A negative index means
        // the container is not a child, and the sprite goes on top.
        Int index = game->getChildIndex(game->get_inputContainer().get());
        if (index < 0) index = game->get_numChildren();
        game->addChildAt(camera->flashSprite, index);
    }
    list->push_back(camera);
    if (defaultDrawTarget) defaults->push_back(camera);
    camera->ID = static_cast<Int>(list->size()) - 1;
    cameraAdded.dispatch(camera.get());
    return camera;
}

void CameraFrontEnd::remove(const Ref<VxCamera>& camera, Bool destroy) {
    if (!camera) return;
    auto it = std::find(list->begin(), list->end(), camera);
    if (it == list->end()) return;
    // The argument may refer to the list's own element, as when reset passes list->front().
    // Erasing would then change or invalidate it, so everything from here on uses this copy, which
    // also keeps the camera alive until the signal is sent.
    Ref<VxCamera> held = camera;
    if (VxGame* game = VxG::game.get(); game && held->flashSprite) game->removeChild(held->flashSprite.get());
    list->erase(it);
    defaults->erase(std::remove(defaults->begin(), defaults->end(), held), defaults->end());
    // In tile mode the IDs follow list positions: removing the first of three cameras turns IDs 1
    // and 2 into 0 and 1.
    if (VxG::renderTile())
        for (size_t i = 0; i < list->size(); ++i) (*list)[i]->ID = static_cast<Int>(i);
    if (destroy) held->destroy();
    // Sent after the destruction, so with destroy set the listeners receive a camera that is
    // already destroyed, though its pointer is still valid.
    cameraRemoved.dispatch(held.get());
}

void CameraFrontEnd::reset(Ref<VxCamera> newCamera) {
    while (!list->empty()) remove(list->front(), true);
    if (!newCamera) newCamera = makeRef<VxCamera>(0, 0, VxG::width, VxG::height, 0);
    // add dispatches cameraAdded before it returns, so those listeners run before VxG's camera is
    // replaced.
    VxG::set_camera(add(newCamera, true));
    newCamera->ID = 0;
    VxCamera::set_defaultCameras(defaults);
}

void CameraFrontEnd::setDefaultDrawTarget(const Ref<VxCamera>& camera, Bool value) {
    // Cameras outside the list are ignored, and the lookup in defaults keeps a repeated call from
    // adding a second entry.
    if (!camera || std::find(list->begin(), list->end(), camera) == list->end()) return;
    auto it = std::find(defaults->begin(), defaults->end(), camera);
    if (value && it == defaults->end()) defaults->push_back(camera);
    if (!value && it != defaults->end()) defaults->erase(it);
}

void CameraFrontEnd::flash(VxColor color, Float duration, VxCamera::Callback onComplete, Bool force) {
    for (size_t i = 0; i < list->size(); ++i)
        if (Ref<VxCamera> c = (*list)[i]) c->flash(color, duration, onComplete, force);
}

void CameraFrontEnd::fade(VxColor color, Float duration, Bool fadeIn, VxCamera::Callback onComplete,
                          Bool force) {
    for (size_t i = 0; i < list->size(); ++i)
        if (Ref<VxCamera> c = (*list)[i]) c->fade(color, duration, fadeIn, onComplete, force);
}

void CameraFrontEnd::shake(Float intensity, Float duration, VxCamera::Callback onComplete, Bool force,
                           VxAxes axes) {
    for (size_t i = 0; i < list->size(); ++i)
        if (Ref<VxCamera> c = (*list)[i]) c->shake(intensity, duration, onComplete, force, axes);
}

VxColor CameraFrontEnd::get_bgColor() const {
    Ref<VxCamera> main = VxG::get_camera();
    return main ? main->bgColor : VxColor(0xFF000000);
}

VxColor CameraFrontEnd::set_bgColor(VxColor value) {
    for (const Ref<VxCamera>& c : *list)
        if (c) c->bgColor = value;
    return value;
}

namespace {
template <class F>
void eachDrawn(const Ref<VxCameraList>& list, F f) {
    for (size_t i = 0; i < list->size(); ++i) {
        Ref<VxCamera> c = (*list)[i];
        if (c && c->exists && c->visible) f(*c);
    }
}
}  // namespace

void CameraFrontEnd::lock() {
    eachDrawn(list, [this](VxCamera& c) {
        if (VxG::renderBlit()) {
            c.checkResize();
            if (useBufferLocking && c.buffer) c.buffer->lock();
            c.fill(c.bgColor, c.useBgAlphaBlending);
            if (c.screen) c.screen->dirty = true;
        } else {
            c.clearDrawStack();
            if (c.canvas) c.canvas->get_graphics()->clear();
            // The colour is split because this fill takes opacity as a separate 0 to 1 number:
            // 0x80FF0000 becomes colour 0x00FF0000 with opacity 128/255, about 0.5.
            const uint32_t bg = c.bgColor.value;
            c.fill(VxColor(bg & 0x00FFFFFFu), c.useBgAlphaBlending, ((bg >> 24) & 0xFF) / 255.0);
        }
    });
}

void CameraFrontEnd::render() {
    if (VxG::renderTile()) eachDrawn(list, [](VxCamera& c) { c.render(); });
}

void CameraFrontEnd::unlock() {
    eachDrawn(list, [this](VxCamera& c) {
        // Effects precede the unlock so that they are drawn while a locked buffer is still open
        // for changes.
        c.drawFX();
        if (VxG::renderBlit()) {
            if (useBufferLocking && c.buffer) c.buffer->unlock();
            if (c.screen) c.screen->dirty = true;
        }
    });
}

void CameraFrontEnd::update(Float elapsed) {
    for (size_t i = 0; i < list->size(); ++i) {
        Ref<VxCamera> c = (*list)[i];
        // Tests active rather than visible, so a hidden camera still updates.
        if (c && c->exists && c->active) c->update(elapsed);
    }
}

void CameraFrontEnd::resize() {
    for (size_t i = 0; i < list->size(); ++i)
        if (Ref<VxCamera> c = (*list)[i]) c->onResize();
}

}  // namespace vexel
