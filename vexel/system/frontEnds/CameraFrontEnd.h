#pragma once

#include "vexel/VxCamera.h"
#include "vexel/util/VxSignal.h"

namespace vexel {

// The registry of the game's cameras in drawing order. It puts each camera's display
// sprite into the game sprite below the input container, numbers the cameras, keeps the
// default draw targets (the same list as VxCamera._defaultCameras) and fans the per-frame
// work out to every camera.
class CameraFrontEnd : public RefCounted {
public:
    CameraFrontEnd();

    // All cameras, first drawn first. The lists are never replaced.
    Ref<VxCameraList> list;
    Ref<VxCameraList> defaults;
    VxTypedSignal<void(VxCamera*)> cameraAdded;
    VxTypedSignal<void(VxCamera*)> cameraRemoved;
    VxTypedSignal<void(VxCamera*)> cameraResized;
    Bool useBufferLocking = false;

    Ref<VxCamera> add(const Ref<VxCamera>& camera, Bool defaultDrawTarget = true);
    void remove(const Ref<VxCamera>& camera, Bool destroy = true);
    // Removes and destroys every camera, then makes the given one (or a new full-size
    // one) the only camera, VxG.camera and the only default.
    void reset(Ref<VxCamera> newCamera = nullptr);
    void setDefaultDrawTarget(const Ref<VxCamera>& camera, Bool value);

    // The effect on every camera of the list, in order; the callback goes to each camera,
    // so it runs once per camera.
    void flash(VxColor color = VxColor(0xFFFFFFFFu), Float duration = 1,
               VxCamera::Callback onComplete = nullptr, Bool force = false);
    void fade(VxColor color = VxColor(0xFF000000u), Float duration = 1, Bool fadeIn = false,
              VxCamera::Callback onComplete = nullptr, Bool force = false);
    void shake(Float intensity = 0.05, Float duration = 0.5, VxCamera::Callback onComplete = nullptr,
               Bool force = true, VxAxes axes = VxAxes::XY);

    // The main camera's background; opaque black without one.
    VxColor get_bgColor() const;
    // Every camera's background field.
    VxColor set_bgColor(VxColor value);

    void lock();
    void render();
    void unlock();
    void update(Float elapsed);
    void resize();
};

}  // namespace vexel
