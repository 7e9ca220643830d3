#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"
#include "vexel/graphics/frames/VxFrameCollectionType.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxAtlasFrames;
class VxFrame;
class VxFramesCollection;
class VxGraphicsShader;
class VxImageFrame;

// One texture known to the engine: a bitmap with the key the cache holds it under, the source
// it can be reloaded from, the number of sprites that use it, whether it survives state
// switches, and the frame collections cut from it.
//
// Graphics are made by the static factories, which go through the cache (VxG::bitmap): each
// builds a key, returns the graphic already cached under it, or creates, caches and returns a
// new one. The cache keeps a reference to every cached graphic; sprites keep one each and
// count themselves in `useCount`.
//
// destroy() disposes the bitmap and destroys the frame collections cut from it; a sprite's
// private copy of its current frame stays valid (it then draws nothing).
//
// By name, scripts read the record and write persist, isDumped, useCount and destroyOnNoUse
// (the last two through their setters, so the cache stays in step); key, size, sources and
// collections are read only.
class VxGraphic : public RefCounted {
    VX_PROPERTIES_ROOT(VxGraphic)

public:
    // The persist value of graphics made without an explicit one.
    static inline Bool defaultPersist = false;

    // Key in the cache; none for a graphic made without caching.
    std::optional<String> key;
    // The pixels. Read freely; write through set_bitmap.
    Ref<platform::BitmapData> bitmap;
    Int width = 0;
    Int height = 0;
    // The asset id or the bitmap class the bitmap was made from.
    std::optional<String> assetsKey;
    const VxClass* assetsClass = nullptr;
    // Survives clearCache and the release of its last user.
    Bool persist = false;
    // The bitmap was dumped and must be reloaded before use.
    Bool isDumped = false;
    // The default batch shader.
    Ref<VxGraphicsShader> shader;
    std::map<VxFrameCollectionType, std::vector<Ref<VxFramesCollection>>> frameCollections;
    // The kinds listed in frameCollections, in the order they were first asked for.
    std::vector<VxFrameCollectionType> frameCollectionTypes;
    // The graphic owns a private copy of its bitmap.
    Bool unique = false;

    VxGraphic(std::optional<String> key, Ref<platform::BitmapData> bitmap,
              std::optional<Bool> persist = std::nullopt);
    ~VxGraphic() override;

    // [SECTION] Factories
    static Ref<VxGraphic> createGraphic(Ref<platform::BitmapData> bitmap,
                                        std::optional<String> key = std::nullopt, Bool unique = false,
                                        Bool cache = true);
    // Null when the asset libraries have no such asset.
    static Ref<VxGraphic> fromAssetKey(const String& source, Bool unique = false,
                                       std::optional<String> key = std::nullopt, Bool cache = true);
    static Ref<VxGraphic> fromBitmapData(Ref<platform::BitmapData> source, Bool unique = false,
                                         std::optional<String> key = std::nullopt, Bool cache = true);
    // A graphic of a class whose instances are bitmaps (an image built into the program).
    static Ref<VxGraphic> fromClass(const VxClass& source, Bool unique = false,
                                    std::optional<String> key = std::nullopt, Bool cache = true);
    // A graphic holding the upright picture of one frame of another graphic.
    static Ref<VxGraphic> fromFrame(const Ref<VxFrame>& source, Bool unique = false,
                                    std::optional<String> key = std::nullopt, Bool cache = true);
    static Ref<VxGraphic> fromFrames(const Ref<VxFramesCollection>& source, Bool unique = false,
                                     std::optional<String> key = std::nullopt);
    // The graphic itself, or a cached private copy when unique.
    static Ref<VxGraphic> fromGraphic(const Ref<VxGraphic>& source, Bool unique = false,
                                      std::optional<String> key = std::nullopt);
    static Ref<VxGraphic> fromRectangle(Int width, Int height, uint32_t color, Bool unique = false,
                                        std::optional<String> key = std::nullopt);
    static Ref<platform::BitmapData> getBitmap(const Ref<platform::BitmapData>& bitmap, Bool unique = false);

    // [SECTION] Properties
    Int get_useCount() const { return _useCount; }
    // 0 or less on a graphic that is not persistent and has destroyOnNoUse removes it from
    // the cache and destroys it first (when the cache's hold closes, if one is open).
    Int set_useCount(Int value);
    Bool get_destroyOnNoUse() const { return _destroyOnNoUse; }
    Bool set_destroyOnNoUse(Bool value);
    // The image collection of the whole bitmap, made on first use.
    Ref<VxImageFrame> get_imageFrame();
    // The atlas collection already made for this graphic (without a border), or null.
    Ref<VxAtlasFrames> get_atlasFrames();
    Bool get_canBeDumped() const { return assetsClass != nullptr || assetsKey.has_value(); }
    // Stores a non-null bitmap and takes its size; null is ignored (returns null).
    Ref<platform::BitmapData> set_bitmap(Ref<platform::BitmapData> value);

    // [SECTION] Frame collections
    void addFrameCollection(const Ref<VxFramesCollection>& collection) {
        addFrameCollection(collection.get());
    }
    // The form a collection's constructor uses: it wraps the collection only when it keeps it.
    void addFrameCollection(VxFramesCollection* collection);
    // The list kept for the kind, made empty on first request.
    std::vector<Ref<VxFramesCollection>>& getFramesCollections(VxFrameCollectionType type);
    // A new empty frame of the graphic with the given source size (put back when weak).
    Ref<VxFrame> getEmptyFrame(const Ref<VxPoint>& size);

    // [SECTION] Reloading
    void dump() {}
    void undump();
    void onContext();
    void onAssetsReload();
    // A fresh bitmap from the graphic's asset id or class (cloned when unique), or null.
    Ref<platform::BitmapData> getBitmapFromSystem();

    void destroy();

private:
    Ref<VxImageFrame> _imageFrame;
    Int _useCount = 0;
    Bool _destroyOnNoUse = true;
};

}  // namespace vexel
