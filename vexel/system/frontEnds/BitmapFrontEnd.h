#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// The graphics cache. The cached graphics come with the renderer; until then the cache
// holds nothing, and clearing or resetting it has nothing to drop.
class BitmapFrontEnd : public RefCounted {
public:
    // Drops the graphics that are neither persistent nor in use (every state switch).
    void clearCache() {}
    // Drops every graphic (every game reset).
    void reset() {}
    // Rebuilds the graphics whose bitmaps the lost render context took.
    void onContext() {}
    // The listener of the asset libraries' "change" event.
    void onAssetsReload() {}
    // A key under which nothing is cached: the base, or the base with a number.
    String getUniqueKey(const String& base = "pixels");

private:
    Int _lastUniqueKeyIndex = 0;
};

}  // namespace vexel
