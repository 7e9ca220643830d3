#pragma once

#include "platform/core/Event.h"
#include "platform/display/Sprite.h"
#include "vexel/VxTypes.h"

namespace vexel {

// Turns the stage and loading events that a display preloader receives into three hooks:
// onInit once it is on the stage, onUpdate with the bytes loaded so far, onLoaded when
// loading completes, which by default announces "unload" so that the application starts.
class DefaultPreloader : public platform::Sprite {
public:
    static constexpr const char* PROGRESS = "progress";
    static constexpr const char* UNLOAD = "unload";

    // The loading progress a "progress" event carries.
    class ProgressEvent : public platform::Event {
    public:
        ProgressEvent(Float bytesLoaded_, Float bytesTotal_)
            : platform::Event(PROGRESS), bytesLoaded(bytesLoaded_), bytesTotal(bytesTotal_) {}
        Float bytesLoaded;
        Float bytesTotal;
    };

    DefaultPreloader();
    ~DefaultPreloader() override;

    // What the loader reports when the preloader reaches the stage (nothing here: the
    // libraries load before the first frame).
    Int loaderBytesLoaded = 0;
    Int loaderBytesTotal = 0;

    void onAddedToStage(platform::Event& event);
    void onProgress(platform::Event& event);
    void onComplete(platform::Event& event);

    virtual void onInit() {}
    virtual void onUpdate(Int bytesLoaded, Int bytesTotal) {
        (void)bytesLoaded;
        (void)bytesTotal;
    }
    // Dispatches "unload" on the preloader.
    virtual void onLoaded();
};

}  // namespace vexel
