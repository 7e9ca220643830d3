#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/util/VxClass.h"

namespace vexel {

class VxFrame;

// The engine's one graphic cache (VxG::bitmap): string keys to graphics, the key rules, the
// shared white pixel, and the dropping of unused graphics at every state switch (clearCache)
// and of everything at a game reset (reset).
//
// `add` hands every image request to the factory of VxGraphic for its form.
class BitmapFrontEnd : public RefCounted {
    std::unordered_map<String, Ref<VxGraphic>> _cache;

public:
    BitmapFrontEnd();

    // The cache by key. Game code may walk it to drop graphics it no longer tracks (the keys
    // first, then removeKey).
    const std::unordered_map<String, Ref<VxGraphic>>& get_cache() const { return _cache; }

    // A 10 by 10 opaque white frame of a persistent graphic, made on first use (again after
    // the graphic was destroyed).
    Ref<VxFrame> get_whitePixel();
    // The render context's largest texture side; 0 without a context.
    Int get_maxTextureSize() const;

    // A graphic for any image form; null for an asset id that no library has.
    Ref<VxGraphic> add(const VxGraphicAsset& graphic, Bool unique = false,
                       std::optional<String> key = std::nullopt);
    // Stores the graphic under its key, replacing without destroying; returns it.
    Ref<VxGraphic> addGraphic(const Ref<VxGraphic>& graphic);
    Ref<VxGraphic> get(const String& key) const;
    Bool checkCache(const String& key) const { return _cache.count(key) != 0; }
    Ref<VxGraphic> create(Int width, Int height, uint32_t color, Bool unique = false,
                          std::optional<String> key = std::nullopt);

    // [SECTION] Keys
    // key when given, else systemKey; made unique when asked or when neither is given.
    String generateKey(const std::optional<String>& systemKey, const std::optional<String>& key, Bool unique);
    // baseKey ("pixels" when null) if nothing is cached under it, else baseKey followed by
    // the next value of a counter shared by all keys.
    String getUniqueKey(const std::optional<String>& baseKey = String("pixels"));
    // The key of the cached graphic that holds this very bitmap.
    std::optional<String> findKeyForBitmap(const Ref<platform::BitmapData>& bitmap) const;
    String getKeyForClass(const VxClass& source) const { return source.name(); }
    String getKeyWithSpacesAndBorders(const String& key, const Ref<VxPoint>& frameSize = nullptr,
                                      const Ref<VxPoint>& frameSpacing = nullptr,
                                      const Ref<VxPoint>& frameBorder = nullptr,
                                      const Ref<VxRect>& region = nullptr) const;

    // [SECTION] Removal
    // Drops the graphic's key and destroys it (a graphic without a key is still destroyed).
    void remove(const Ref<VxGraphic>& graphic);
    void removeByKey(const std::optional<String>& key);
    void removeKey(const std::optional<String>& key);
    void removeIfNoUse(const Ref<VxGraphic>& graphic);
    // Destroys every graphic that is not persistent and has no users.
    void clearCache();
    // The same, only for graphics with destroyOnNoUse.
    void clearUnused();
    // Destroys every graphic, persistent ones included.
    void reset();

    // [SECTION] Holding released graphics
    // While a hold is open, a cached graphic whose last user lets go keeps its place and is
    // dropped when the outermost hold closes, unless it was taken up again meanwhile: a
    // layout's widgets pass through the same skins and panels one after another.
    void beginHold() { ++_holdDepth; }
    void endHold();
    Bool get_holding() const { return _holdDepth > 0; }
    void holdReleased(const Ref<VxGraphic>& graphic) { _held.push_back(graphic); }

    // [SECTION] Reloading
    void dumpCache();
    void undumpCache();
    void onContext();
    // Reloads the bitmap of every graphic with an asset id or class (the asset libraries
    // changed).
    void onAssetsReload();

private:
    Ref<VxFrame> _whitePixel;
    Int _lastUniqueKeyIndex = 0;
    Int _holdDepth = 0;
    std::vector<Ref<VxGraphic>> _held;
};

}  // namespace vexel
