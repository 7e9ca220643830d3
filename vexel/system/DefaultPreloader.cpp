/*
 * Runs a preloader as a chain of listeners: reaching the stage arms those for progress and
 * completion, and completion drops both before the closing hook announces the end.
 */
#include "vexel/system/DefaultPreloader.h"

namespace vexel {

DefaultPreloader::DefaultPreloader() {
    addEventListener(
        platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { onAddedToStage(e); }, 0, this);
}

DefaultPreloader::~DefaultPreloader() = default;

void DefaultPreloader::onAddedToStage(platform::Event&) {
    // Removed first, so a later return to the stage does not run onInit again or add a second pair
    // of listeners.
    removeEventListener(platform::Event::ADDED_TO_STAGE, this);
    onInit();
    // Reports the starting counts, 0 of 0 unless changed beforehand, so an override that divides
    // by the total must handle zero.
    onUpdate(loaderBytesLoaded, loaderBytesTotal);
    addEventListener(
        PROGRESS, [this](platform::Event& e) { onProgress(e); }, 0, this);
    addEventListener(
        platform::Event::COMPLETE, [this](platform::Event& e) { onComplete(e); }, 0, this);
}

void DefaultPreloader::onProgress(platform::Event& event) {
    if (const auto* p = dynamic_cast<const ProgressEvent*>(&event))
        onUpdate(num::toInt(p->bytesLoaded), num::toInt(p->bytesTotal));
}

void DefaultPreloader::onComplete(platform::Event&) {
    removeEventListener(PROGRESS, this);
    removeEventListener(platform::Event::COMPLETE, this);
    onLoaded();
}

void DefaultPreloader::onLoaded() {
    platform::Event unload(UNLOAD);
    dispatchEvent(unload);
}

}  // namespace vexel
