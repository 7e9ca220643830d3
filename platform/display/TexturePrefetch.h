#pragma once

#include <functional>

namespace platform {

class BitmapData;

// A bitmap's texture made ahead of its first draw by the renderer that draws the window
// (main thread): a screen about to open can have its pictures go up over the frames before
// it instead of all in its first one. Without a renderer (headless, recording) nothing
// happens.
class TexturePrefetch {
public:
    // Uploads the next part of the bitmap's texture (a few MiB); true while more remains.
    using Upload = std::function<bool(const BitmapData&)>;

    // The renderer's, while it lives; `owner` names it for uninstall.
    static void install(const void* owner, Upload upload);
    // Removes the upload installed by `owner` (one installed by another owner stays).
    static void uninstall(const void* owner);
    static bool installed();

    // Uploads the next part of the bitmap's texture if a renderer takes it and it is not
    // whole yet; true while more remains (call again in a later frame). A texture still
    // partial when first drawn gets the rest then.
    static bool step(const BitmapData& bitmap);
};

}  // namespace platform
