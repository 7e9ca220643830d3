/*
 * Creates, shares, counts and reloads textures. The factories for assets, bitmaps, classes, frames
 * and rectangles derive a key, return the graphic cached under it, or else obtain a bitmap and
 * pass it to createGraphic, which registers the result. After that the use count decides the
 * lifetime: the setters ask the cache to drop a graphic nobody uses. The asset id or class
 * recorded by a factory is what undump reloads from later. Destroying a graphic also destroys the
 * frame collections cut from it.
 */
#include "vexel/graphics/VxGraphic.h"

#include <utility>

#include "platform/assets/Assets.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxPreparedFills.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

using platform::BitmapData;

namespace {

// The bitmap of an asset id, kept out of the platform's own cache; null when no library has
// the id. Ids resolve only through the loaded manifests.
Ref<BitmapData> loadAssetBitmap(const String& id) {
    if (!platform::Assets::exists(id)) return nullptr;
    return platform::Assets::getBitmapData(id, false);
}

Ref<BitmapData> instanceOf(const VxClass& cls) { return cls.createAs<BitmapData>(); }

// Dereferences the pointer untested, so the cached factories need VxG::bitmap to be set up; the
// property setters below test it instead.
BitmapFrontEnd& cache() { return *VxG::bitmap; }

}  // namespace

// A null bitmap leaves the size at 0 by 0, since set_bitmap ignores it. defaultPersist is read
// here, so a later change affects only graphics made afterwards.
VxGraphic::VxGraphic(std::optional<String> key_, Ref<BitmapData> bitmap_, std::optional<Bool> persist_)
    : key(std::move(key_)), persist(persist_.value_or(defaultPersist)) {
    set_bitmap(std::move(bitmap_));
    shader = makeRef<VxGraphicsShader>();
}

VxGraphic::~VxGraphic() = default;

// [SECTION] Factories

Ref<VxGraphic> VxGraphic::createGraphic(Ref<BitmapData> bitmap, std::optional<String> key, Bool unique,
                                        Bool cache_) {
    bitmap = getBitmap(bitmap, unique);
    if (!cache_) return makeRef<VxGraphic>(std::nullopt, std::move(bitmap));
    // A cached graphic always has the key it is stored under.
    if (!key) key = cache().getUniqueKey(std::nullopt);
    auto graphic = makeRef<VxGraphic>(std::move(key), std::move(bitmap));
    // Remembered so that getBitmapFromSystem clones again when the bitmap is reloaded.
    graphic->unique = unique;
    cache().addGraphic(graphic);
    return graphic;
}

Ref<VxGraphic> VxGraphic::fromAssetKey(const String& source, Bool unique, std::optional<String> key,
                                       Bool cache_) {
    if (!cache_) {
        Ref<BitmapData> bitmap = loadAssetBitmap(source);
        if (!bitmap) return nullptr;
        return createGraphic(bitmap, std::move(key), unique, false);
    }
    String k = cache().generateKey(source, key, unique);
    // The cache is asked before the asset is loaded, so a repeated request that yields the same
    // key costs no second load.
    if (Ref<VxGraphic> cached = cache().get(k)) return cached;
    Ref<BitmapData> bitmap = loadAssetBitmap(source);
    if (!bitmap) return nullptr;
    Ref<VxGraphic> graphic = createGraphic(bitmap, k, unique);
    graphic->assetsKey = source;
    return graphic;
}

Ref<VxGraphic> VxGraphic::fromBitmapData(Ref<BitmapData> source, Bool unique, std::optional<String> key,
                                         Bool cache_) {
    if (!cache_) return createGraphic(source, std::move(key), unique, false);
    // A bitmap that already belongs to a cached graphic passes that graphic's key on as the base
    // of the new one and shares its source, so a unique copy can be reloaded too. An unknown
    // bitmap has no base key and no source.
    std::optional<String> found = cache().findKeyForBitmap(source);
    std::optional<String> assetsKey;
    const VxClass* assetsClass = nullptr;
    if (found) {
        if (Ref<VxGraphic> owner = cache().get(*found)) {
            assetsKey = owner->assetsKey;
            assetsClass = owner->assetsClass;
        }
    }
    String k = cache().generateKey(found, key, unique);
    if (Ref<VxGraphic> cached = cache().get(k)) return cached;
    Ref<VxGraphic> graphic = createGraphic(source, k, unique);
    graphic->assetsKey = std::move(assetsKey);
    graphic->assetsClass = assetsClass;
    return graphic;
}

Ref<VxGraphic> VxGraphic::fromClass(const VxClass& source, Bool unique, std::optional<String> key,
                                    Bool cache_) {
    if (!cache_) return createGraphic(instanceOf(source), std::move(key), unique, false);
    String k = cache().generateKey(cache().getKeyForClass(source), key, unique);
    if (Ref<VxGraphic> cached = cache().get(k)) return cached;
    Ref<VxGraphic> graphic = createGraphic(instanceOf(source), k, unique);
    // Only the address is kept, so the class object must outlive the graphic.
    graphic->assetsClass = &source;
    return graphic;
}

Ref<VxGraphic> VxGraphic::fromFrame(const Ref<VxFrame>& source, Bool unique, std::optional<String> key,
                                    Bool cache_) {
    if (!source) return nullptr;
    String name;
    if (source->name) {
        name = *source->name;
    } else {
        const VxRect* r = source->frame.get();
        name = VxStringUtil::getDebugString(
            {LabelValuePair::weak("x", r ? r->x : 0.0), LabelValuePair::weak("y", r ? r->y : 0.0),
             LabelValuePair::weak("w", r ? r->width : 0.0), LabelValuePair::weak("h", r ? r->height : 0.0)});
    }
    VxGraphic* parent = source->parent.get();
    // Frame "hero" of a graphic keyed "sheet" gives "sheet:hero"; without a parent or a parent key
    // it gives "null:hero".
    String base = (parent && parent->key ? *parent->key : String("null")) + ":" + name;
    String k = cache().generateKey(base, key, unique);
    // This lookup runs even when cache_ is false; the flag only decides whether a newly painted
    // graphic is stored.
    if (Ref<VxGraphic> cached = cache().get(k)) return cached;

    Ref<VxGraphic> graphic = createGraphic(source->paint(), k, unique, cache_);
    if (Ref<VxImageFrame> image = VxImageFrame::fromGraphic(graphic)) {
        if (Ref<VxFrame> frame = image->get_frame()) frame->name = source->name;
    }
    return graphic;
}

Ref<VxGraphic> VxGraphic::fromFrames(const Ref<VxFramesCollection>& source, Bool unique,
                                     std::optional<String> key) {
    if (!source) return nullptr;
    // The collection refers to its graphic weakly. If the graphic is gone, fromGraphic receives
    // null and returns it.
    return fromGraphic(source->parent.lock(), unique, std::move(key));
}

Ref<VxGraphic> VxGraphic::fromGraphic(const Ref<VxGraphic>& source, Bool unique, std::optional<String> key) {
    // A shared request returns the source itself and ignores key. For a unique one the clone is
    // made inside createGraphic, and the source's asset id and class are copied so that the clone
    // can be reloaded.
    if (!unique || !source) return source;
    String k = cache().generateKey(source->key, key, true);
    Ref<VxGraphic> graphic = createGraphic(source->bitmap, k, true);
    graphic->unique = true;
    graphic->assetsClass = source->assetsClass;
    graphic->assetsKey = source->assetsKey;
    return graphic;
}

Ref<VxGraphic> VxGraphic::fromRectangle(Int width, Int height, uint32_t color, Bool unique,
                                        std::optional<String> key) {
    // The colour is written as a signed number: a 4 by 4 fill of 0xFFFFFFFF gets the key "4x4:-1".
    String systemKey =
        num::toString(width) + "x" + num::toString(height) + ":" + num::toString(static_cast<Int>(color));
    String k = cache().generateKey(systemKey, key, unique);
    if (Ref<VxGraphic> cached = cache().get(k)) return cached;
    // A prepared fill can be taken only once, so it is claimed after the cache has missed and not
    // before.
    Ref<BitmapData> fill = VxPreparedFills::take(width, height, color);
    return createGraphic(fill ? std::move(fill) : makeRef<BitmapData>(width, height, true, color), k);
}

Ref<BitmapData> VxGraphic::getBitmap(const Ref<BitmapData>& bitmap, Bool unique) {
    return unique && bitmap ? bitmap->clone() : bitmap;
}

// [SECTION] Properties

Int VxGraphic::set_useCount(Int value) {
    Ref<VxGraphic> keep(this);  // the cache may hold the last reference
    if (value <= 0 && _destroyOnNoUse && !persist && VxG::bitmap) {
        // A graphic without a key does not wait for the hold to close; it goes to remove at once.
        if (key && VxG::bitmap->get_holding())
            VxG::bitmap->holdReleased(keep);
        else
            VxG::bitmap->remove(keep);
    }
    // The count is stored last, so code run by the removal still reads the old one.
    return _useCount = value;
}

Bool VxGraphic::set_destroyOnNoUse(Bool value) {
    Ref<VxGraphic> keep(this);
    // Switching the flag on acts at once when the count is already 0 or less, so doing it before
    // the first sprite takes the graphic drops it from the cache.
    if (value && _useCount <= 0 && key && !persist && VxG::bitmap) VxG::bitmap->remove(keep);
    return _destroyOnNoUse = value;
}

Ref<VxImageFrame> VxGraphic::get_imageFrame() {
    // The rectangle is measured once. A later set_bitmap with another size does not rebuild the
    // stored collection.
    if (!_imageFrame) {
        Int w = bitmap ? bitmap->get_width() : 0;
        Int h = bitmap ? bitmap->get_height() : 0;
        _imageFrame = VxImageFrame::fromGraphic(Ref<VxGraphic>(this), VxRect::get(0, 0, w, h));
    }
    return _imageFrame;
}

Ref<VxAtlasFrames> VxGraphic::get_atlasFrames() { return VxAtlasFrames::findFrame(Ref<VxGraphic>(this)); }

Ref<BitmapData> VxGraphic::set_bitmap(Ref<BitmapData> value) {
    if (!value) return nullptr;
    bitmap = std::move(value);
    width = bitmap->get_width();
    height = bitmap->get_height();
    return bitmap;
}

// [SECTION] Frame collections

void VxGraphic::addFrameCollection(VxFramesCollection* collection) {
    if (collection && collection->type) getFramesCollections(*collection->type).emplace_back(collection);
}

// Adding other kinds does not invalidate the returned reference, because std::map leaves its
// elements in place; destroy ends its validity.
std::vector<Ref<VxFramesCollection>>& VxGraphic::getFramesCollections(VxFrameCollectionType type) {
    auto it = frameCollections.find(type);
    if (it == frameCollections.end()) {
        it = frameCollections.emplace(type, std::vector<Ref<VxFramesCollection>>()).first;
        frameCollectionTypes.push_back(type);
    }
    return it->second;
}

Ref<VxFrame> VxGraphic::getEmptyFrame(const Ref<VxPoint>& size) {
    auto frame = makeRef<VxFrame>(this);
    frame->type = FrameKind::FRAME_EMPTY;
    frame->set_frame(VxRect::get(0, 0, 0, 0));
    // The size is copied before putWeak, after which a weak point may be reused and the caller
    // must not read it. size must not be null.
    frame->sourceSize->set(size->x, size->y);
    size->putWeak();
    return frame;
}

// [SECTION] Reloading

void VxGraphic::undump() {
    // When no source yields a bitmap, the current one stays in place.
    if (Ref<BitmapData> fresh = getBitmapFromSystem()) set_bitmap(fresh);
    isDumped = false;
}

void VxGraphic::onContext() {
    if (isDumped) undump();
}

void VxGraphic::onAssetsReload() {
    if (!get_canBeDumped()) return;
    undump();
}

Ref<BitmapData> VxGraphic::getBitmapFromSystem() {
    Ref<BitmapData> fresh;
    // The class takes precedence when both sources are recorded.
    if (assetsClass)
        fresh = instanceOf(*assetsClass);
    else if (assetsKey)
        fresh = loadAssetBitmap(*assetsKey);
    return getBitmap(fresh, unique);
}

// [SECTION] Life cycle

void VxGraphic::destroy() {
    // The bitmap is disposed whether or not it is a private copy, so other holders of a shared
    // bitmap are affected too.
    if (bitmap) bitmap->dispose();
    shader = nullptr;
    key.reset();
    assetsKey.reset();
    assetsClass = nullptr;
    _imageFrame = nullptr;
    // Every collection cut from this graphic goes with it. The lists are taken out first:
    // a destroyed collection takes itself out of its graphic's list.
    auto collections = std::move(frameCollections);
    frameCollections.clear();
    frameCollectionTypes.clear();
    for (auto& [type, list] : collections) {
        for (const Ref<VxFramesCollection>& collection : list) {
            if (collection) collection->destroy();
        }
    }
}

// [SECTION] Members by name

const VxPropertyRegistry& VxGraphic::staticProperties() {
    // Built on the first call and kept until the program ends; the language guarantees a single
    // initialisation even when threads race for it.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.graphics.VxGraphic");
        VxPropertyRegistry::Builder<VxGraphic>(reg)
            .readOnlyField("key", &VxGraphic::key)
            .readOnlyField("width", &VxGraphic::width)
            .readOnlyField("height", &VxGraphic::height)
            .readOnlyField("assetsKey", &VxGraphic::assetsKey)
            .field("persist", &VxGraphic::persist)
            .field("isDumped", &VxGraphic::isDumped)
            .readOnlyField("unique", &VxGraphic::unique)
            .prop("useCount", &VxGraphic::get_useCount, &VxGraphic::set_useCount)
            .prop("destroyOnNoUse", &VxGraphic::get_destroyOnNoUse, &VxGraphic::set_destroyOnNoUse)
            .readOnly("canBeDumped", &VxGraphic::get_canBeDumped)
            .object<VxImageFrame>("imageFrame", [](VxGraphic& g) { return g.get_imageFrame(); })
            .object<VxAtlasFrames>("atlasFrames", [](VxGraphic& g) { return g.get_atlasFrames(); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
