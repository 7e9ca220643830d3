/*
 * Runs a preloader from the frame event: onInit sets up the stage, builds the picture through
 * create and starts listening, then each frame passes a fraction to update until the load and the
 * minimum time are both done. Progress travels between these calls in _percent and _loaded.
 */
#include "vexel/system/VxBasePreloader.h"

#include "platform/core/Clock.h"
#include "platform/display/Stage.h"

namespace vexel {

VxBasePreloader::VxBasePreloader(Float minDisplayTime_) {
    _destroyed = false;
    _loaded = false;
    _percent = 0;
    minDisplayTime = minDisplayTime_;
    _startTime = platform::getTimer();
    // The libraries are loaded before the preloader is made.
    VxBasePreloader::onLoaded();
}

void VxBasePreloader::onInit() {
    if (platform::Stage* stage = get_stage()) {
        stage->scaleMode = "noScale";
        stage->align = "TL";
    }
    create();
    addEventListener(
        platform::Event::ENTER_FRAME, [this](platform::Event& e) { onEnterFrame(e); }, 0, this);
}

void VxBasePreloader::onLoaded() {
    _loaded = true;
    _percent = 1;
}

void VxBasePreloader::onUpdate(Int, Int) {}

void VxBasePreloader::onEnterFrame(platform::Event&) {
    // Keeps the preloader alive to the end of the call, should the steps below drop its last other
    // reference.
    Ref<VxBasePreloader> self(this);
    const Float time = platform::getTimer() - _startTime;
    const Float min = minDisplayTime * 1000;
    const Float ratio = time / min;
    Float percent = _percent;
    // With a minimum of 2 seconds, 500 ms gives a ratio of 0.25, so even a finished load shows
    // 0.25. A minimum of 0 skips the cap.
    if (min > 0 && _percent > ratio) percent = ratio;
    if (!_destroyed) update(percent);
    if (_loaded && (min <= 0 || ratio >= 1)) {
        removeEventListener(platform::Event::ENTER_FRAME, this);
        // Qualified because the override in this class would merely set the flags again.
        DefaultPreloader::onLoaded();
        destroy();
        _destroyed = true;
    }
}

Ref<platform::Bitmap> VxBasePreloader::createBitmap(const BitmapClass& bitmapClass,
                                                    const std::function<void(platform::Bitmap&)>& onLoad) {
    auto bitmap = makeRef<platform::Bitmap>(bitmapClass ? bitmapClass(0, 0) : nullptr);
    if (onLoad) onLoad(*bitmap);
    return bitmap;
}

Ref<platform::BitmapData> VxBasePreloader::loadBitmapData(
    const BitmapClass& bitmapClass, const std::function<void(platform::BitmapData*)>& onLoad) {
    Ref<platform::BitmapData> data = bitmapClass ? bitmapClass(0, 0) : nullptr;
    if (onLoad) onLoad(data.get());
    return data;
}

}  // namespace vexel
