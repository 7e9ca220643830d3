/*
 * Keeps graphics in a cache by key and decides when they leave it. Adding hands the source to the
 * VxGraphic factories, while addGraphic is what writes an entry. The ways of clearing differ in
 * what they spare: reset spares nothing, clearCache leaves persistent and used graphics, and
 * clearUnused also leaves those not marked to be destroyed when unused. The walks go over a copy
 * of the keys and look each one up again, since destroying one graphic may remove others.
 */
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

#include <vector>

#include "platform/assets/Assets.h"
#include "platform/gl/GLInfo.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxImageFrame.h"

namespace vexel {

using platform::BitmapData;

namespace {

// The keys at the start of a walk, so that entries may be removed during it.
std::vector<String> keysOf(const std::unordered_map<String, Ref<VxGraphic>>& cache) {
    std::vector<String> keys;
    keys.reserve(cache.size());
    for (const auto& entry : cache) keys.push_back(entry.first);
    return keys;
}

}  // namespace

BitmapFrontEnd::BitmapFrontEnd() { reset(); }

Ref<VxFrame> BitmapFrontEnd::get_whitePixel() {
    // A white pixel whose graphic was destroyed (reset, remove) is made again.
    if (!_whitePixel || !_whitePixel->parent.get() || !_whitePixel->frame) {
        auto bitmap = makeRef<BitmapData>(10, 10, true, 0xFFFFFFFF);
        Ref<VxGraphic> graphic = add(bitmap, true, String("whitePixels"));
        // Keeps the pixel through clearCache, clearUnused and removeIfNoUse, even when its use
        // count is zero; reset still destroys it.
        graphic->persist = true;
        _whitePixel = graphic->get_imageFrame()->get_frame();
    }
    return _whitePixel;
}

Int BitmapFrontEnd::get_maxTextureSize() const { return platform::GLInfo::maxTextureSize(); }

// The forms are tried in a fixed order and the first one present wins; a class is loaded by using
// its name as the asset key. An asset with none of them gives null.
Ref<VxGraphic> BitmapFrontEnd::add(const VxGraphicAsset& graphic, Bool unique, std::optional<String> key) {
    if (Ref<VxGraphic> g = graphic.graphic()) return VxGraphic::fromGraphic(g, unique, std::move(key));
    if (Ref<BitmapData> b = graphic.bitmap())
        return VxGraphic::fromBitmapData(b, unique, std::move(key), true);
    if (const String* id = graphic.assetId())
        return VxGraphic::fromAssetKey(*id, unique, std::move(key), true);
    if (const VxClass* c = graphic.bitmapClass())
        return VxGraphic::fromAssetKey(c->name(), unique, std::move(key), true);
    return nullptr;
}

// An entry already under the key is replaced without being destroyed. A null graphic, or one
// without a key, is handed back uncached.
Ref<VxGraphic> BitmapFrontEnd::addGraphic(const Ref<VxGraphic>& graphic) {
    if (graphic && graphic->key) _cache[*graphic->key] = graphic;
    return graphic;
}

Ref<VxGraphic> BitmapFrontEnd::get(const String& key) const {
    auto it = _cache.find(key);
    return it == _cache.end() ? nullptr : it->second;
}

Ref<VxGraphic> BitmapFrontEnd::create(Int width, Int height, uint32_t color, Bool unique,
                                      std::optional<String> key) {
    return VxGraphic::fromRectangle(width, height, color, unique, std::move(key));
}

// [SECTION] Keys

String BitmapFrontEnd::generateKey(const std::optional<String>& systemKey, const std::optional<String>& key,
                                   Bool unique) {
    // The caller's key goes before the system's. It is used as it stands, even if already cached,
    // unless a unique one is asked for.
    std::optional<String> k = key ? key : systemKey;
    if (unique || !k) return getUniqueKey(k);
    return *k;
}

// Returns the base itself if it is free, otherwise the base with a number. The counter is shared
// by all bases and does not restart: if it stands at 4 and "hero" is taken, "hero5" is tried next,
// then "hero6".
String BitmapFrontEnd::getUniqueKey(const std::optional<String>& baseKey) {
    String base = baseKey ? *baseKey : String("pixels");
    if (!checkCache(base)) return base;
    String candidate;
    do {
        _lastUniqueKeyIndex = num::add(_lastUniqueKeyIndex, 1);
        candidate = base + num::toString(_lastUniqueKeyIndex);
    } while (checkCache(candidate));
    return candidate;
}

// Compares bitmaps by identity, not by pixels, and walks the whole cache in the worst case. If
// several graphics share the bitmap, which key comes back is unspecified, as the map has no order.
std::optional<String> BitmapFrontEnd::findKeyForBitmap(const Ref<BitmapData>& bitmap) const {
    for (const auto& [key, graphic] : _cache) {
        if (graphic && graphic->bitmap == bitmap) return key;
    }
    return std::nullopt;
}

// Builds a distinct key for each way of cutting up the same image. Null arguments add nothing, and
// the labels keep a spacing and a border with equal numbers from giving the same key.
String BitmapFrontEnd::getKeyWithSpacesAndBorders(const String& key, const Ref<VxPoint>& frameSize,
                                                  const Ref<VxPoint>& frameSpacing,
                                                  const Ref<VxPoint>& frameBorder,
                                                  const Ref<VxRect>& region) const {
    String result = key;
    if (region) {
        result += "_Region:" + num::toString(region->x) + "_" + num::toString(region->y) + "_" +
                  num::toString(region->width) + "_" + num::toString(region->height);
    }
    if (frameSize) result += "_FrameSize:" + num::toString(frameSize->x) + "_" + num::toString(frameSize->y);
    if (frameSpacing)
        result += "_Spaces:" + num::toString(frameSpacing->x) + "_" + num::toString(frameSpacing->y);
    if (frameBorder)
        result += "_Border:" + num::toString(frameBorder->x) + "_" + num::toString(frameBorder->y);
    return result;
}

// [SECTION] Removal

void BitmapFrontEnd::remove(const Ref<VxGraphic>& graphic) {
    if (!graphic) return;
    Ref<VxGraphic> keep = graphic;  // the cache may hold the last reference
    removeKey(keep->key);
    keep->destroy();
}

// Drops the key from the platform's asset cache as well as from this one, but does not destroy the
// graphic; that is left to the callers.
void BitmapFrontEnd::removeKey(const std::optional<String>& key) {
    if (!key) return;
    platform::Assets::cache().removeBitmapData(*key);
    _cache.erase(*key);
}

void BitmapFrontEnd::removeByKey(const std::optional<String>& key) {
    if (!key) return;
    // Fetched before removeKey, which erases the entry it is found by; the reference also keeps
    // the graphic alive until destroy.
    Ref<VxGraphic> graphic = get(*key);
    removeKey(key);
    if (graphic) graphic->destroy();
}

void BitmapFrontEnd::removeIfNoUse(const Ref<VxGraphic>& graphic) {
    if (graphic && graphic->get_useCount() == 0 && !graphic->persist) remove(graphic);
}

void BitmapFrontEnd::clearCache() {
    for (const String& key : keysOf(_cache)) {
        Ref<VxGraphic> graphic = get(key);
        if (graphic && !graphic->persist && graphic->get_useCount() <= 0) {
            removeKey(key);
            graphic->destroy();
        }
    }
}

void BitmapFrontEnd::clearUnused() {
    for (const String& key : keysOf(_cache)) {
        Ref<VxGraphic> graphic = get(key);
        // The flag from get_destroyOnNoUse is what clearCache does not ask for, so this walk
        // removes no more than that one would.
        if (graphic && graphic->get_useCount() <= 0 && !graphic->persist && graphic->get_destroyOnNoUse())
            removeByKey(key);
    }
}

// Holds nest, and the graphics are dropped when the outermost one ends: at depth 2 the first call
// returns with 1 left and the second does the work. A call without an open hold changes nothing.
void BitmapFrontEnd::endHold() {
    if (_holdDepth <= 0 || --_holdDepth > 0) return;
    // The list is taken out before the walk, so that anything added to it while graphics are
    // destroyed cannot disturb the loop.
    const std::vector<Ref<VxGraphic>> held = std::move(_held);
    _held.clear();
    for (const Ref<VxGraphic>& graphic : held) {
        // Taken up again, removed or replaced under its key meanwhile: not this hold's to drop.
        if (graphic->get_useCount() > 0 || graphic->persist || !graphic->get_destroyOnNoUse() ||
            !graphic->key)
            continue;
        auto it = _cache.find(*graphic->key);
        // The key may now belong to another graphic, so the entry has to be this very one.
        if (it != _cache.end() && it->second == graphic) remove(graphic);
    }
}

// Ignores use counts and persist. The constructor calls it too, on a cache that is still empty.
void BitmapFrontEnd::reset() {
    for (const String& key : keysOf(_cache)) {
        Ref<VxGraphic> graphic = get(key);
        removeKey(key);
        if (graphic) graphic->destroy();
    }
    // The white pixel went with its graphic; the next use makes a new one.
    _whitePixel = nullptr;
}

// [SECTION] Reloading

void BitmapFrontEnd::dumpCache() {
    for (const String& key : keysOf(_cache)) {
        Ref<VxGraphic> graphic = get(key);
        // Graphics that cannot be dumped are skipped and keep what they have.
        if (graphic && graphic->get_canBeDumped()) graphic->dump();
    }
}

void BitmapFrontEnd::undumpCache() {
    for (const String& key : keysOf(_cache)) {
        Ref<VxGraphic> graphic = get(key);
        if (graphic && graphic->isDumped) graphic->undump();
    }
}

void BitmapFrontEnd::onContext() {
    for (const String& key : keysOf(_cache)) {
        Ref<VxGraphic> graphic = get(key);
        // Goes by isDumped, so graphics that were not dumped are not told.
        if (graphic && graphic->isDumped) graphic->onContext();
    }
}

void BitmapFrontEnd::onAssetsReload() {
    for (const String& key : keysOf(_cache)) {
        Ref<VxGraphic> graphic = get(key);
        // Goes by whether a graphic can be dumped, not whether it is, so the reload also reaches
        // graphics that are not dumped at the moment.
        if (graphic && graphic->get_canBeDumped()) graphic->onAssetsReload();
    }
}

}  // namespace vexel
