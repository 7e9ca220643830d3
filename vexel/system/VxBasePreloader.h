#pragma once

#include <functional>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "vexel/system/DefaultPreloader.h"

namespace vexel {

// The timing of a preloader: it stays up at least minDisplayTime seconds, shows the load
// fraction (never ahead of that time) through update, and once loaded and the time is up
// removes its frame listener, announces "unload" and destroys itself. Here the libraries
// are loaded before it is shown, so it counts as loaded from construction.
class VxBasePreloader : public DefaultPreloader {
public:
    // Makes the image of an embedded bitmap class with the arguments (0, 0).
    using BitmapClass = std::function<Ref<platform::BitmapData>(Int, Int)>;

    explicit VxBasePreloader(Float minDisplayTime = 0);

    Float minDisplayTime = 0;

protected:
    Float _percent = 0;
    // The picture's size in its own pixels, set by the subclass's create.
    Int _width = 0;
    Int _height = 0;
    Bool _loaded = false;
    Bool _destroyed = false;

private:
    Float _startTime = 0;

public:
    // The load fraction, 0 to 1.
    Float get_percent() const { return _percent; }
    Bool get_loaded() const { return _loaded; }
    // Whether the preloader has finished and taken itself down.
    Bool get_destroyed() const { return _destroyed; }
    // For a loader that follows loading after the preloader is made: shows the fraction and
    // keeps the preloader up until onLoaded.
    void setProgress(Float percent) {
        _loaded = false;
        _percent = percent;
    }
    // Builds the picture (nothing here).
    virtual void create() {}
    virtual void destroy() {}
    // Shows a load fraction from 0 to 1 (nothing here).
    virtual void update(Float percent) { (void)percent; }

    void onInit() override;
    void onLoaded() override;
    void onUpdate(Int bytesLoaded, Int bytesTotal) override;
    void onEnterFrame(platform::Event& event);

    // The image wrapped in a new bitmap, handed to onLoad at once.
    Ref<platform::Bitmap> createBitmap(const BitmapClass& bitmapClass,
                                       const std::function<void(platform::Bitmap&)>& onLoad);
    Ref<platform::BitmapData> loadBitmapData(const BitmapClass& bitmapClass,
                                             const std::function<void(platform::BitmapData*)>& onLoad);
};

}  // namespace vexel
