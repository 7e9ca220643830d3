#pragma once

#include <optional>

#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/media/Sound.h"
#include "vexel/VxTypes.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/util/VxClass.h"

namespace vexel {

class VxAtlasFrames;

// The engine's default fonts and assets, and the turning of the forms in which engine calls
// accept an image (a bitmap, a bitmap class or an asset id) into bitmaps and cache keys.
//
// The engine's own images and sounds are made by the project: the images are drawn here, the
// sounds are synthesised when the engine is built. registerEngineAssets lists them in an
// asset library at start-up.
class VxAssets {
public:
    // Font names, not asset ids: a text finds no font asset under them and hands the name to
    // the platform's text format.
    static inline const String FONT_DEFAULT = "Terravox Seven";
    static inline const String FONT_DEBUGGER = "Monsterrat";

    // The engine's asset ids. Sounds are named without their extension (see getSound).
    static constexpr const char* IMAGE_LOGO = "vexel/images/logo/default.png";
    static constexpr const char* IMAGE_BUTTON = "vexel/images/ui/button.png";
    static constexpr const char* SOUND_BEEP = "vexel/sounds/beep";
    static constexpr const char* SOUND_SPLASH = "vexel/sounds/vexel";

    // The image asset with that id, kept out of the platform's cache; null when no loaded
    // library has it.
    static Ref<platform::BitmapData> getBitmapData(const String& id);
    // A new instance of the class as a bitmap; null when its instances are not bitmaps.
    static Ref<platform::BitmapData> getBitmapFromClass(const VxClass& source);
    // The sound asset id + ".ogg", through the platform's cache.
    static Ref<platform::Sound> getSound(const String& id);
    // The atlas of the built-in virtual-input image, read from its packer text.
    static Ref<VxAtlasFrames> getVirtualInputFrames();
    // The bitmap itself, a graphic's bitmap, a new instance of a class, or the image asset of
    // an id; null for anything else.
    static Ref<platform::BitmapData> resolveBitmapData(const VxGraphicAsset& source);
    // key when given; otherwise the class's name for a class, the id for an id, else null.
    static std::optional<String> resolveKey(const VxGraphicAsset& source,
                                            const std::optional<String>& key = std::nullopt);
    // The engine logo as five filled polygons in a 100 by 100 box.
    static void drawLogo(platform::Graphics& graphics);

    // Lists the engine's images and sounds under their ids in the library (at start-up, in the
    // application's "default" library), and the images built into the program under their
    // resource names ("__ASSET__:bitmap_...", in a library "__ASSET__" of their own).
    static void registerEngineAssets(platform::AssetLibrary& library);
};

}  // namespace vexel
