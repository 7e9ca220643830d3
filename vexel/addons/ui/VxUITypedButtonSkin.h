/*
 * Builds the bitmap strips that serve as button skins and registers the button's members by name.
 * A loader turns its sources into separate frame bitmaps, stacks them vertically into one strip
 * (up, over, down, then the three toggled states) and hands that strip to loadGraphic with the
 * size of one frame. Strips and cut frames are kept in the bitmap cache under text keys built from
 * their inputs, so a repeated request can skip the assembly. The loaders also store their settings
 * in the button, and doResize replays these to redraw the skin at a new size. The scratch
 * rectangles _flashRect and _flashRect2 are shared by the methods, so their values hold only until
 * the next method sets them.
 */
#pragma once

// The skin operations and the members by name of VxUITypedButton; included by its header.

#include <cstdio>

#include "platform/assets/Assets.h"

#include "vexel/addons/ui/VxUITypedButton.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace uiskin {

// A bitmap made here that nothing else holds goes into the cache as the graphic's own copy
// (what a unique add makes) without being copied once more.
inline void storeOwned(const Ref<platform::BitmapData>& bitmap, const String& key) {
    // Without a bitmap cache, or with a null bitmap, nothing is stored and the caller gets no sign
    // of it.
    if (!VxG::bitmap || !bitmap) return;
    VxGraphic::createGraphic(bitmap, key, false, true)->unique = true;
}

// Answers false when there is no bitmap cache, so the loaders then take the path that builds the
// skin.
inline bool cached(const String& key) { return VxG::bitmap && VxG::bitmap->checkCache(key); }

// A source image as U::getBmp finds it (the bitmap itself, a graphic's, the engine cache's
// under the id, else the asset), the asset decoded once and kept by the asset libraries,
// so that a skin already made costs no decoding. Only read, never written.
inline Ref<platform::BitmapData> sourceBitmap(const VxGraphicAsset& asset) {
    const String* id = asset.assetId();
    if (!id) return U::getBmp(asset);
    // A graphic cached under the id wins over an asset of the same name. This also lets a strip
    // stored under a cache key be found again by passing that key as the id.
    if (VxG::bitmap)
        if (Ref<VxGraphic> g = VxG::bitmap->get(*id); g && g->bitmap) return g->bitmap;
    std::optional<String> safe = U::safeAssetId(*id);
    // Null stands for an id with no usable form or no asset behind it; callers have to test for it
    // before reading the size.
    if (!safe || !platform::Assets::exists(*safe)) return nullptr;
    return platform::Assets::getBitmapData(*safe, true);
}

// True for a null asset and for an empty id. loadGraphicSlice9 pads short lists with empty ids, so
// this is how it recognises slots without an image.
inline bool isEmptyAsset(const VxGraphicAsset& asset) {
    const String* id = asset.assetId();
    return asset.isNull() || (id && id->empty());
}

// The largest frame side that keeps a strip of `frames` frames drawable; larger sizes are
// cut down with a trace line.
inline Int drawableFrameSide(Int side, Int frames, const char* what) {
    // The frames are stacked, so their sides together must fit in MAX_SIZE. If that were 6000, six
    // frames could be at most 1000 high each. A count below 1 is taken as 1, which also avoids a
    // division by zero.
    const Int limit = platform::BitmapData::MAX_SIZE / std::max(1, frames);
    if (side <= limit) return side;
    VX_TRACE("VxUITypedButton", "loadGraphicSlice9",
             String("a frame ") + what + " of " + num::toString(side) + " pixels is cut to " +
                 num::toString(limit));
    return limit;
}

}  // namespace uiskin

// [SECTION] Cache key texts

template <class T>
String VxUITypedButton<T>::assetText(const VxGraphicAsset& asset) {
    // The kinds of asset are tried in a fixed order: id, graphic, bitmap, class. An id is returned
    // bare, while graphics and bitmaps get a prefix that keeps their texts apart from plain ids.
    if (const String* id = asset.assetId()) return *id;
    if (Ref<VxGraphic> g = asset.graphic()) return "graphic:" + g->key.value_or(String("null"));
    if (Ref<Bitmap> b = asset.bitmap()) {
        // A bitmap has no name of its own: the key of the graphic that holds it, else the
        // object itself, which distinguishes it from every other bitmap alive.
        if (VxG::bitmap)
            if (std::optional<String> k = VxG::bitmap->findKeyForBitmap(b)) return "bitmap:" + *k;
        // The seven letters of the prefix, a 0x, 16 hex digits and the terminator take 26 bytes,
        // and snprintf cuts off whatever would exceed the array.
        char address[32];
        std::snprintf(address, sizeof address, "bitmap@%p", static_cast<const void*>(b.get()));
        return address;
    }
    if (const VxClass* c = asset.bitmapClass()) return c->name();
    return "null";
}

// Joins the asset texts in slot order, so ids a and b give [a,b] and an empty list gives []. Order
// matters: the same images in other slots make another key.
template <class T>
String VxUITypedButton<T>::keyText(const Assets& assets) {
    String out = "[";
    for (size_t i = 0; i < assets.size(); ++i) {
        if (i > 0) out += ',';
        out += assetText(assets[i]);
    }
    return out + "]";
}

template <class T>
String VxUITypedButton<T>::keyText(const std::vector<Int>& values) {
    String out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += num::toString(values[i]);
    }
    return out + "]";
}

template <class T>
String VxUITypedButton<T>::keyText(const SliceLists& slices) {
    String out = "[";
    for (size_t i = 0; i < slices.size(); ++i) {
        if (i > 0) out += ',';
        // A slot without slices is written as null, which keeps it distinct from a slot with an
        // empty list, written as [].
        out += slices[i] ? keyText(*slices[i]) : String("null");
    }
    return out + "]";
}

// One asset btn with slices 6,6,11,11, source 80x20, final size 120x30 and indices 0,1,2 gives
// [btn]_slice9=[[6,6,11,11]]_src=80x20_final=120x30_fi=[0,1,2].
template <class T>
String VxUITypedButton<T>::skinKey(const Assets& assets, const std::optional<SliceLists>& slices, Int srcW,
                                   Int srcH, Int w, Int h, const std::vector<Int>& frameIndices,
                                   String* baseKey) {
    String key = keyText(assets);
    key += "_slice9=";
    key += slices ? keyText(*slices) : String("null");
    key += "_src=";
    key += num::toString(srcW);
    key += 'x';
    key += num::toString(srcH);
    // The base key ends before the final size and the frame indices. Frames cut from the source
    // image depend on neither, so buttons of different sizes can share them.
    if (baseKey) *baseKey = key;
    key += "_final=";
    key += num::toString(w);
    key += 'x';
    key += num::toString(h);
    key += "_fi=";
    key += keyText(frameIndices);
    return key;
}

// [SECTION] Skins

template <class T>
void VxUITypedButton<T>::loadGraphicSlice9(std::optional<Assets> assets, Int w, Int h,
                                           std::optional<SliceLists> slice9, Int tile_, Float ratio,
                                           Bool isToggle, Int srcW, Int srcH,
                                           std::optional<std::vector<Int>> frameIndices) {
    // A zero source size means not given and keeps the value of an earlier load.
    if (srcW != 0) _src_w = srcW;
    if (srcH != 0) _src_h = srcH;
    resize_ratio = ratio;
    tile = tile_;
    has_toggle = isToggle;
    // The request is stored as it came in, before defaults are filled in. Absent assets therefore
    // stay absent, and doResize later asks for the default skin again.
    _slice9_assets = assets;
    _slice9_arrays = slice9;
    if (frameIndices) {
        std::vector<Int>& fi = *frameIndices;
        const size_t wanted = has_toggle ? 6 : 3;
        while (fi.size() < wanted) fi.push_back(static_cast<Int>(fi.size()) - 1);
        // Indices name one of the six states, so they are forced into 0 to 5; loadAssembled checks
        // them once more against the number of frames that exist.
        for (Int& i : fi) i = std::clamp(i, 0, 5);
        _frame_indeces = std::move(fi);
    } else {
        _frame_indeces = has_toggle ? std::vector<Int>{0, 1, 2, 3, 4, 5} : std::vector<Int>{0, 1, 2};
    }
    // The defaults go in before applyResize, so that the ratio is worked out from real sides and
    // not from zero.
    if (w == 0) w = 80;
    if (h == 0) h = 20;
    Ref<VxPoint> size = U::applyResize(resize_ratio, resize_ratio_axis, w, h);
    Int W = num::toInt(size->x), H = num::toInt(size->y);
    size->put();

    Assets list;
    std::optional<SliceLists> slices;
    if (!assets) {
        const char* id = has_toggle ? VxUIAssets::IMG_BUTTON_TOGGLE : VxUIAssets::IMG_BUTTON;
        Ref<Bitmap> image = uiskin::sourceBitmap(id);
        if (!image) {
            VX_TRACE("VxUITypedButton", "loadGraphicSlice9",
                     String("no default button image \"") + id + "\"");
            return;
        }
        list = {VxGraphicAsset(id)};
        // The default image brings its own slices, replacing those passed in, and its source frame
        // size is measured from the image. A toggle image 120 high gives frames of 120 / 6 = 20.
        slices = SliceLists{Slices{6, 6, 11, 11}};
        _src_w = image->get_width();
        _src_h = num::toInt(Float(image->get_height()) / (has_toggle ? 6 : 3));
    } else {
        list = *assets;
        slices = slice9;
    }

    // Four or more assets make a toggle button even when the caller did not ask for one. The slot
    // count follows from this and fixes both the height limit and the size of the frame list.
    const bool six = has_toggle || list.size() >= 4;
    if (six) has_toggle = true;
    const size_t slots = six ? 6 : 3;
    // Frames are stacked downwards only, so the width is limited as a single side and the height
    // as one of 3 or 6.
    W = uiskin::drawableFrameSide(W, 1, "width");
    H = uiskin::drawableFrameSide(H, Int(slots), "height");
    std::vector<Ref<Bitmap>> frames(slots);
    // The panels made for the frames: destroyed once the skin is loaded.
    std::vector<Ref<VxSprite>> made;
    // The nine-slice panels below take their target size from this rectangle, so it has to be set
    // after the limits are applied and before the first panel is made.
    this->_flashRect2.width = W;
    this->_flashRect2.height = H;

    String baseKey;
    String key = skinKey(list, slices, _src_w, _src_h, W, H, *_frame_indeces, &baseKey);
    // The frames may be the panels' own pixels. The panels are therefore collected and destroyed
    // only after loadAssembled has copied everything into the strip.
    auto destroyMade = [&made] {
        for (Ref<VxSprite>& s : made)
            if (s) s->destroy();
        made.clear();
    };

    if (list.size() == 1) {
        Ref<Bitmap> image = uiskin::sourceBitmap(list[0]);
        // The image height is compared with _src_h next, so the source frame size must be known by
        // now, either from this call or from an earlier one.
        if (_src_w == 0 || _src_h == 0)
            throw Error(
                "Ambiguous situation! If you only provide one asset, you MUST provide src_w and src_h. "
                "Otherwise I "
                "can't tell if it's a stacked set of frames or a single frame.");
        if (!image) {
            VX_TRACE("VxUITypedButton", "loadGraphicSlice9",
                     "no image \"" + assetText(list[0]) + "\" for a button");
            return;
        }
        // An image taller than one source frame is a stack: with _src_h at 20, a height of 60 is
        // cut into frames, while a height of 20 is used whole as frame 0.
        const bool several = image->get_height() > _src_h;
        const String suffix = several ? "_all_multiframe" : "_all";
        // The suffix goes on both keys, which separates the strip and the cut frames of a single
        // image from skins made with a list of images.
        key += suffix;
        baseKey += suffix;
        if (uiskin::cached(key)) {
            loadCached(key, W, H);
            return;
        }
        if (!several) {
            frames[0] = image;
        } else {
            // The cut frames are stored under the base key, so a later load at another size finds
            // them in the cache instead of cutting them again.
            for (size_t i = 0; i < slots; ++i)
                frames[i] = grabButtonFrame(image.get(), Int(i), has_toggle, _src_w, _src_h, baseKey);
            if (slices && !slices->empty()) {
                for (size_t i = 0; i < slots; ++i) {
                    if (!frames[i]) continue;
                    // The first slice list serves for all frames here, since they come from one
                    // image. The frame number in the name, as in btn:2, keeps the panels apart
                    // although they share one asset.
                    auto panel = makeRef<VxUI9SliceSprite>(
                        0, 0, frames[i], this->_flashRect2, (*slices)[0], tile, false,
                        assetText(list[0]) + ":" + num::toString(Int(i)), resize_ratio);
                    panel->set_resize_point(resize_point);
                    frames[i] = panel->get_pixels();
                    made.push_back(panel);
                }
                if (frames[0]) {
                    // A panel may come out at another size than requested, because it applies the
                    // resize ratio itself. loadGraphic cuts the strip by W and H, so they must
                    // match the real frames.
                    W = frames[0]->get_width();
                    H = frames[0]->get_height();
                }
            }
        }
        loadAssembled(frames, W, H, key);
        destroyMade();
        return;
    }

    if (uiskin::cached(key)) {
        loadCached(key, W, H);
        return;
    }
    while (list.size() < slots) list.emplace_back(String());
    // An empty list also ends up here, since it was padded with empty ids. The clear bitmap is
    // already three frames high and sits alone in slot 0; with the default indices the other
    // states find no frame, so it is copied whole as the normal strip.
    if (uiskin::isEmptyAsset(list[0])) {
        // A blank skin: one clear bitmap of the three frames.
        frames[0] = makeRef<Bitmap>(W == 0 ? 80 : W, 3 * (H == 0 ? 20 : H), true, 0u);
        _no_graphic = true;
    } else {
        if (slices && !slices->empty() && (*slices)[0] && !(*slices)[0]->empty()) {
            // Missing entries are added as absent ones, so the loop can index by slot. With three
            // images and one slice list, slot 0 is drawn as a nine-slice panel and the other two
            // as plain sprites.
            if (slices->size() < list.size()) slices->resize(list.size());
            for (size_t i = 0; i < slots; ++i) {
                if (uiskin::isEmptyAsset(list[i])) continue;
                Ref<VxSprite> sprite;
                if ((*slices)[i])
                    sprite = makeRef<VxUI9SliceSprite>(0, 0, list[i], this->_flashRect2, (*slices)[i], tile,
                                                       false, String(), resize_ratio);
                else
                    sprite = makeRef<VxUISprite>(0, 0, list[i]);
                frames[i] = sprite->get_pixels();
                made.push_back(sprite);
            }
        } else {
            // Without slices the source bitmaps are used directly. They may belong to the cache,
            // which is fine because assembling only reads them.
            for (size_t i = 0; i < slots; ++i) frames[i] = uiskin::sourceBitmap(list[i]);
        }
        if (frames[0]) {
            // The up frame decides the frame size of the whole strip, whatever size was asked for.
            W = frames[0]->get_width();
            H = frames[0]->get_height();
        }
    }
    loadAssembled(frames, W, H, key);
    destroyMade();
}

template <class T>
void VxUITypedButton<T>::loadAssembled(std::vector<Ref<Bitmap>>& frames, Int w, Int h, const String& key) {
    const std::vector<Int>& fi = *_frame_indeces;
    // Translates a button state into a frame through the index list: with indices 0,0,1 the over
    // state shows frame 0 and the down state frame 1. A slot without a bitmap gives null.
    auto at = [&](size_t i) -> const Bitmap* {
        const Int index = i < fi.size() ? fi[i] : 0;
        return index >= 0 && size_t(index) < frames.size() ? frames[size_t(index)].get() : nullptr;
    };
    // No up frame: a clear one of the frame size.
    Ref<Bitmap> normal = assembleButtonFrames(at(0), at(1), at(2));
    if (!normal) normal = makeRef<Bitmap>(std::max(0, w), std::max(0, h), true, 0u);
    Ref<Bitmap> strip = normal;
    if (has_toggle) {
        // A toggle skin without toggled frames shows its normal frames when toggled.
        Ref<Bitmap> toggled = assembleButtonFrames(at(3), at(4), at(5));
        if (!toggled) toggled = normal->clone();
        strip = combineToggleBitmaps(*normal, *toggled);
        // combineToggleBitmaps has copied both halves, so they can be freed. In the plain case the
        // strip is the normal bitmap itself and must stay alive.
        normal->dispose();
        toggled->dispose();
    }
    // The strip has to be in the cache before loadGraphic runs, because it is passed on by its key
    // alone.
    uiskin::storeOwned(strip, key);
    this->loadGraphic(key, true, w, h);
    frames.clear();
}

template <class T>
void VxUITypedButton<T>::loadGraphicsUpOverDown(const VxGraphicAsset& asset, Bool forToggle,
                                                const std::optional<String>& key) {
    // Forgetting the slice settings keeps a later doResize from rebuilding the nine-slice skin
    // over this one.
    _slice9_assets.reset();
    _slice9_arrays.reset();
    resize_ratio = -1;
    // The flag is only switched on here; false leaves a button that already toggles as it is.
    if (forToggle) has_toggle = true;
    Ref<Bitmap> strip = asset.bitmap();
    if (!strip && asset.assetId()) strip = uiskin::sourceBitmap(*asset.assetId());
    if (!strip) {
        VX_TRACE("VxUITypedButton", "loadGraphicsUpOverDown",
                 "no strip \"" + assetText(asset) + "\" for a button");
        return;
    }
    // Zero sizes let grabButtonFrame take the full strip width and a third or a sixth of its
    // height. The toggle flag must therefore be final before the first frame is cut.
    Ref<Bitmap> up = grabButtonFrame(strip.get(), 0, has_toggle, 0, 0, key);
    Ref<Bitmap> over = grabButtonFrame(strip.get(), 1, has_toggle, 0, 0, key);
    Ref<Bitmap> down = grabButtonFrame(strip.get(), 2, has_toggle, 0, 0, key);
    if (!has_toggle) {
        const Int w = up->get_width(), h = up->get_height();
        // A strip already cached under the key is loaded by name, which saves assembling the same
        // frames again.
        if (key && !key->empty() && uiskin::cached(*key))
            this->loadGraphic(*key, true, w, h, false, key);
        else
            this->loadGraphic(assembleButtonFrames(up.get(), over.get(), down.get()), true, w, h, false, key);
        return;
    }
    Ref<Bitmap> normal = assembleButtonFrames(up.get(), over.get(), down.get());
    Ref<Bitmap> upToggled = grabButtonFrame(strip.get(), 3, true, 0, 0, key);
    Ref<Bitmap> overToggled = grabButtonFrame(strip.get(), 4, true, 0, 0, key);
    Ref<Bitmap> downToggled = grabButtonFrame(strip.get(), 5, true, 0, 0, key);
    Ref<Bitmap> toggled = assembleButtonFrames(upToggled.get(), overToggled.get(), downToggled.get());
    const Int w = upToggled->get_width(), h = upToggled->get_height();
    this->loadGraphic(combineToggleBitmaps(*normal, *toggled), true, w, h, false, key);
    // Only the two half strips are freed, as their pixels now live in the combined one. The single
    // frames may be held by the cache and are left alone.
    normal->dispose();
    toggled->dispose();
}

template <class T>
void VxUITypedButton<T>::loadGraphicsMultiple(std::vector<std::optional<String>> assets,
                                              std::optional<String> key) {
    const String given = key.value_or(String());
    _slice9_assets.reset();
    _slice9_arrays.reset();
    resize_ratio = -1;
    // More than six images are ignored, but the slice settings have been cleared by then.
    if (assets.size() > 6) return;
    const bool toggle = assets.size() >= 4;
    // Brings the list to exactly three or six slots, the added ones without an id, so that the
    // accesses by number below stay in range.
    assets.resize(toggle ? 6 : 3);
    for (size_t i = toggle ? 4 : 1; i < assets.size(); ++i)
        if (!assets[i]) assets[i] = assets[i - 1];
    String cacheKey = given;
    // Without a key of its own the skin is named by its ids after the gaps were filled: a single
    // id a is extended to three slots and gives a,a,a.
    if (cacheKey.empty()) {
        for (size_t i = 0; i < assets.size(); ++i) {
            if (i > 0) cacheKey += ',';
            cacheKey += assets[i] ? *assets[i] : String("null");
        }
    }
    if (uiskin::cached(cacheKey)) {
        // The key doubles as the asset id, since sourceBitmap looks in the cache first and finds
        // the finished strip there.
        loadGraphicsUpOverDown(cacheKey, toggle, cacheKey);
        return;
    }
    auto bmp = [&assets](size_t i) { return assets[i] ? uiskin::sourceBitmap(*assets[i]) : nullptr; };
    // The references returned by bmp are temporaries that live until the end of the full
    // expression, so the raw pointers stay valid throughout the assembly.
    Ref<Bitmap> normal = assembleButtonFrames(bmp(0).get(), bmp(1).get(), bmp(2).get());
    Ref<Bitmap> toggled = toggle ? assembleButtonFrames(bmp(3).get(), bmp(4).get(), bmp(5).get()) : nullptr;
    // A strip is null when its up image is missing, because the up frame sets the size. Nothing is
    // loaded then and the button keeps its current graphic.
    if (!normal || (toggle && !toggled)) {
        VX_TRACE("VxUITypedButton", "loadGraphicsMultiple", "missing button images \"" + cacheKey + "\"");
        return;
    }
    if (!toggle) {
        loadGraphicsUpOverDown(normal, false, cacheKey);
        return;
    }
    loadGraphicsUpOverDown(combineToggleBitmaps(*normal, *toggled), true, cacheKey);
    normal->dispose();
    toggled->dispose();
}

// Cuts the frame of one state out of a vertical stack, or returns the cached copy of an earlier
// cut. A null source gives null. The result may be shared through the cache, so callers must not
// change or dispose it.
template <class T>
Ref<platform::BitmapData> VxUITypedButton<T>::grabButtonFrame(const Bitmap* source, Int state, Bool forToggle,
                                                              Int w, Int h,
                                                              const std::optional<String>& key) {
    if (!source) return nullptr;
    if (h == 0) h = num::toInt(Float(source->get_height()) / (forToggle ? 6 : 3));
    if (w == 0) w = source->get_width();
    w = std::clamp(w, 0, Bitmap::MAX_SIZE);
    h = std::clamp(h, 0, Bitmap::MAX_SIZE);
    platform::Rectangle& r = this->_flashRect;
    // Frames lie below each other, so state 2 with a height of 20 starts at y 40.
    r.setTo(0, Float(h) * state, w, h);
    // A stack of exactly four frames has one toggled frame, and the last two states borrow from
    // it. With a height of 80 and frames of 20, state 4 would start at 80 and moves to 60, the
    // toggled frame; state 5 moves from 100 to 40, the down frame. The test of h comes before the
    // division to avoid dividing by zero.
    if (r.y >= source->get_height() && h > 0 && source->get_height() / h == 4) {
        if (state == 4) r.y = 3 * h;
        if (state == 5) r.y = 2 * h;
    }
    // The rectangle is part of the key, so the frames of one strip, and cuts of different sizes,
    // do not overwrite each other.
    String frameKey = key ? *key : String("null");
    frameKey += "{x:" + num::toString(r.x) + "y:" + num::toString(r.y) + "w:" + num::toString(r.width) +
                "h:" + num::toString(r.height) + "}";
    if (VxG::bitmap)
        if (Ref<VxGraphic> g = VxG::bitmap->get(frameKey); g && g->bitmap) return g->bitmap;
    auto frame = makeRef<Bitmap>(w, h);
    this->_flashPointZero.setTo(0, 0);
    frame->copyPixels(source, r, this->_flashPointZero);
    // Only a frame with a key is cached, and its key is noted for the button's cleanup. Without a
    // key the frame belongs to the caller alone.
    if (key) {
        uiskin::storeOwned(frame, frameKey);
        addToCleanup(frameKey);
    }
    return frame;
}

// Stacks up to three frames into a new strip and leaves the sources untouched. The up frame is
// required and sets the frame size: three frames of 80x20 give 80x60.
template <class T>
Ref<platform::BitmapData> VxUITypedButton<T>::assembleButtonFrames(const Bitmap* up, const Bitmap* over,
                                                                   const Bitmap* down) {
    if (!up) return nullptr;
    const Int w = up->get_width(), h = up->get_height();
    // A down frame counts only together with an over frame, as the strip must have no gap at
    // position 1. Up and down alone give a strip of one frame.
    const Int count = over ? (down ? 3 : 2) : 1;
    auto strip = makeRef<Bitmap>(w, h * count);
    const platform::Point origin(0, 0);
    strip->copyPixels(up, up->get_rect(), origin);
    if (over) strip->copyPixels(over, over->get_rect(), platform::Point(0, h));
    if (over && down) strip->copyPixels(down, down->get_rect(), platform::Point(0, 2 * h));
    return strip;
}

// Puts the toggled strip directly below the normal one. With 60 pixels each the result is 120 high
// and the toggled part starts at y 60, which is frame 3 for frames of 20. The width is that of the
// normal strip.
template <class T>
Ref<platform::BitmapData> VxUITypedButton<T>::combineToggleBitmaps(const Bitmap& normal,
                                                                   const Bitmap& toggled) {
    auto both = makeRef<Bitmap>(normal.get_width(), normal.get_height() + toggled.get_height());
    both->copyPixels(&normal, normal.get_rect(), platform::Point(0, 0));
    both->copyPixels(&toggled, toggled.get_rect(), platform::Point(0, normal.get_height()));
    return both;
}

template <class T>
void VxUITypedButton<T>::doResize(Float w, Float h, Bool redraw) {
    // Holds a reference to the button for the whole call, so that it cannot be freed by something
    // the loaders or label calls set off.
    Ref<VxUITypedButton> self(this);
    // The old size must be read before the redraw changes it; both the label margins and the shift
    // at the end depend on it.
    const Float oldWidth = this->get_width(), oldHeight = this->get_height();
    Float marginW = 0, marginH = 0;
    if (const Ref<T>& label = this->get_label()) {
        // The margin is what the button has beyond its label and stays constant: a button of 100
        // with a label of 80 has 20, so at a width of 150 the label gets 130.
        marginW = oldWidth - label->get_width();
        marginH = oldHeight - label->get_height();
    }
    if (w <= 0) w = 80;
    if (h <= 0) h = 20;
    if (redraw) {
        // The stored settings can be passed straight back in although the loader overwrites them,
        // because it takes the lists by value.
        if (_slice9_assets) {
            loadGraphicSlice9(_slice9_assets, num::toInt(w), num::toInt(h), _slice9_arrays, tile,
                              resize_ratio, has_toggle, _src_w, _src_h, _frame_indeces);
        } else if (_no_graphic) {
            const Int frames = has_toggle ? 6 : 3;
            const Int bw = uiskin::drawableFrameSide(num::toInt(w), 1, "width");
            // Dividing the whole strip height by the frame count gives a whole frame height, so
            // the strip splits evenly later. Three frames of 20.5 become 20 each.
            const Int bh = uiskin::drawableFrameSide(num::toInt(frames * h) / frames, frames, "height");
            loadGraphicsUpOverDown(makeRef<Bitmap>(bw, bh * frames, true, 0u));
        } else {
            // The default skin keeps the toggle.
            loadGraphicSlice9(std::nullopt, num::toInt(w), num::toInt(h), std::nullopt, tile, -1, has_toggle);
        }
    }
    // The label follows only when autoResizeLabel is set and its type implements IResizable; other
    // labels keep their size and are merely centred again.
    if (const Ref<T>& label = this->get_label(); label && autoResizeLabel)
        if (auto* resizable = dynamic_cast<IResizable*>(label.get()))
            resizable->resize(w - marginW, h - marginH);
    autoCenterLabel();
    if (resize_point) {
        // Shifts the button so that the chosen point stays in place, given as a fraction of the
        // size. Growing from 100 to 140 with x at 0.5 moves the button 20 to the left, which keeps
        // its centre fixed.
        this->set_x(this->x - (this->get_width() - oldWidth) * resize_point->x);
        this->set_y(this->y - (this->get_height() - oldHeight) * resize_point->y);
    }
}

template <class T>
void VxUITypedButton<T>::copyGraphic(VxUITypedButton& other) {
    _src_w = other._src_w;
    _src_h = other._src_h;
    // Makes a separate index list, as the offset below gets a point of its own, so that later
    // changes to one button do not reach the other.
    _frame_indeces = U::copy_shallow_arr_i(other._frame_indeces);
    tile = other.tile;
    resize_ratio = other.resize_ratio;
    _centerLabelOffset = other._centerLabelOffset
                             ? VxPoint::get(other._centerLabelOffset->x, other._centerLabelOffset->y)
                             : nullptr;
    _no_graphic = other._no_graphic;
    if (other._slice9_arrays) _slice9_arrays = other._slice9_arrays;
    if (other._slice9_assets) _slice9_assets = other._slice9_assets;
    // With slice settings at hand the skin is rebuilt at the other button's size. Otherwise its
    // finished graphic is loaded, using the other button's size as the frame size.
    if (_slice9_arrays && _slice9_assets)
        resize(other.get_width(), other.get_height());
    else if (other.get_graphic())
        this->loadGraphic(other.get_graphic(), true, num::toInt(other.get_width()),
                          num::toInt(other.get_height()));
}

// [SECTION] Members by name

template <class T>
const VxPropertyRegistry& VxUITypedButton<T>::staticProperties() {
    // The registry is built once, on the first call, and C++ guarantees that this initialisation
    // runs only once even when several threads arrive together.
    static const VxPropertyRegistry r = [] {
        using B = VxUITypedButton;
        VxPropertyRegistry reg(vxClassName, &Base::staticProperties(), &vxToParent<B, Base>);
        // Makes the getter and setter for one optional colour. A null clears the colour, and the
        // cast keeps the bit pattern of a negative number, so -1 becomes 0xFFFFFFFF.
        auto colour = [](std::optional<VxColor> B::*member) {
            return std::make_pair(
                [member](B& b) -> std::optional<Int> {
                    return b.*member ? std::optional<Int>((b.*member)->toInt()) : std::nullopt;
                },
                [member](B& b, std::optional<Int> v) {
                    b.*member = v ? std::optional<VxColor>(VxColor(static_cast<uint32_t>(*v))) : std::nullopt;
                });
        };
        VxPropertyRegistry::Builder<B> builder(reg);
        for (auto [name, member] :
             {std::pair{"up_color", &B::up_color}, std::pair{"over_color", &B::over_color},
              std::pair{"down_color", &B::down_color}, std::pair{"up_toggle_color", &B::up_toggle_color},
              std::pair{"over_toggle_color", &B::over_toggle_color},
              std::pair{"down_toggle_color", &B::down_toggle_color}}) {
            auto [get, set] = colour(member);
            builder.prop(name, get, set);
        }
        builder.field("name", &B::name)
            .field("resize_ratio", &B::resize_ratio)
            .field("resize_ratio_axis", &B::resize_ratio_axis)
            .template object<VxPoint>(
                "resize_point", [](B& b) { return b.resize_point.get(); },
                [](B& b, VxPoint* p) { b.resize_point = p ? VxPoint::get(p->x, p->y) : nullptr; })
            .field("tile", &B::tile)
            .field("has_toggle", &B::has_toggle)
            .prop("toggled", &B::get_toggled, &B::set_toggled)
            .field("broadcastToVxUI", &B::broadcastToVxUI)
            .template object<VxInput>("inputOver", [](B& b) { return b.inputOver.get(); })
            .field("up_visible", &B::up_visible)
            .field("over_visible", &B::over_visible)
            .field("down_visible", &B::down_visible)
            .field("up_toggle_visible", &B::up_toggle_visible)
            .field("over_toggle_visible", &B::over_toggle_visible)
            .field("down_toggle_visible", &B::down_toggle_visible)
            .template object<T>(
                "toggle_label", [](B& b) { return b._toggle_label.get(); },
                [](B& b, T* v) { b.set_toggle_label(Ref<VxSprite>(v)); })
            .field("round_labels", &B::round_labels)
            .prop("skipButtonUpdate", &B::get_skipButtonUpdate, &B::set_skipButtonUpdate)
            .field("autoResizeLabel", &B::autoResizeLabel)
            .field("_autoCleanup", &B::_autoCleanup)
            .readOnlyList("_assetsToCleanup",
                          [](B& b) { return b._assetsToCleanup.value_or(std::vector<String>()); })
            .field("_no_graphic", &B::_no_graphic)
            .field("_src_w", &B::_src_w)
            .field("_src_h", &B::_src_h)
            .readOnlyList("_frame_indeces",
                          [](B& b) { return b._frame_indeces.value_or(std::vector<Int>()); })
            .readOnlyList("_slice9_arrays", [](B& b) { return b._slice9_arrays.value_or(SliceLists()); })
            .readOnlyList("_slice9_assets",
                          [](B& b) {
                              // The assets may be bitmaps or graphics without an id, so the list
                              // shows the same texts that go into the cache keys.
                              std::vector<String> ids;
                              if (b._slice9_assets)
                                  for (const VxGraphicAsset& a : *b._slice9_assets)
                                      ids.push_back(assetText(a));
                              return ids;
                          })
            .template object<VxPoint>("_centerLabelOffset", [](B& b) { return b._centerLabelOffset.get(); })
            .readOnly("justMousedOver", &B::get_justMousedOver)
            .readOnly("mouseIsOver", &B::get_mouseIsOver)
            .readOnly("mouseIsOut", &B::get_mouseIsOut)
            .readOnly("justMousedOut", &B::get_justMousedOut)
            .method("get_justMousedOver", &B::get_justMousedOver)
            .method("get_mouseIsOver", &B::get_mouseIsOver)
            .method("get_mouseIsOut", &B::get_mouseIsOut)
            .method("get_justMousedOut", &B::get_justMousedOut)
            .method("set_toggled", &B::set_toggled)
            .method("set_toggle_label",
                    [](B& b, Ref<T> v) { return platform::refCast<T>(b.set_toggle_label(v)); })
            .method("set_skipButtonUpdate", &B::set_skipButtonUpdate)
            .method("resize", &B::resize)
            .method("autoCenterLabel", &B::autoCenterLabel)
            .method("setAllLabelOffsets", &B::setAllLabelOffsets)
            .method("setCenterLabelOffset", &B::setCenterLabelOffset)
            .method("getCenterLabelOffset", &B::getCenterLabelOffset)
            .method("fetchAndShowCorrectLabel", &B::fetchAndShowCorrectLabel)
            .method("forceStateHandler", &B::forceStateHandler)
            .method("copyStyle", [](B& b, B& other) { b.copyStyle(other); })
            .method("getBmp", [](B& b, const String& id) { return b.getBmp(id); })
            .method("loadGraphicSlice9",
                    [](B& b, std::optional<std::vector<String>> assets, std::optional<Int> w,
                       std::optional<Int> h, std::optional<std::vector<std::vector<Int>>> slice9,
                       std::optional<Int> tile_, std::optional<Float> ratio, std::optional<Bool> toggle,
                       std::optional<Int> srcW, std::optional<Int> srcH,
                       std::optional<std::vector<Int>> frameIndices) {
                        std::optional<Assets> list;
                        // Each id text is converted to an asset. A null list stays absent, which
                        // selects the default skin, whereas an empty list leads to a blank one.
                        if (assets) list = Assets(assets->begin(), assets->end());
                        std::optional<SliceLists> slices;
                        if (slice9) slices = SliceLists(slice9->begin(), slice9->end());
                        // Omitted arguments become 80x20 with a ratio of -1 and no toggle; the
                        // zeros for the source size keep the values stored before.
                        b.loadGraphicSlice9(std::move(list), w.value_or(80), h.value_or(20),
                                            std::move(slices), tile_.value_or(0), ratio.value_or(-1),
                                            toggle.value_or(false), srcW.value_or(0), srcH.value_or(0),
                                            std::move(frameIndices));
                    })
            .method("loadGraphicsUpOverDown",
                    [](B& b, const String& id, std::optional<Bool> toggle, std::optional<String> key) {
                        b.loadGraphicsUpOverDown(id, toggle.value_or(false), key);
                    })
            .method("loadGraphicsMultiple",
                    [](B& b, std::vector<std::optional<String>> assets, std::optional<String> key) {
                        // A null key is passed on as an empty one, for which loadGraphicsMultiple
                        // builds a key from the ids.
                        b.loadGraphicsMultiple(std::move(assets), key ? key : String());
                    })
            .method("doResize", [](B& b, Float w, Float h,
                                   std::optional<Bool> redraw) { b.doResize(w, h, redraw.value_or(true)); })
            .method("copyGraphic", [](B& b, B& other) { b.copyGraphic(other); })
            .method("addToCleanup", &B::addToCleanup)
            .method("cleanup", &B::cleanup)
            .method("graphicLoaded", &B::graphicLoaded)
            .method("updateStatusAnimation", &B::updateStatusAnimation)
            .method("updateButton", &B::updateButton)
            .method("onUpHandler", &B::onUpHandler)
            .method("onDownHandler", &B::onDownHandler)
            .method("onOverHandler", &B::onOverHandler)
            .method("onOutHandler", &B::onOutHandler)
            .method("update", &B::update)
            .method("draw", &B::draw)
            .method("set_visible", [](B& b, Bool v) { return b.set_visible(v); })
            .method("set_x", [](B& b, Float v) { return b.set_x(v); })
            .method("set_y", [](B& b, Float v) { return b.set_y(v); })
            .method("destroy", &B::destroy);
        // These calls write to the registry itself and not to the builder, which has been filling
        // the same object.
        addParamsProperty<B>(reg);
        addConstant(reg, "CLICK_EVENT", CLICK_EVENT);
        addConstant(reg, "OVER_EVENT", OVER_EVENT);
        addConstant(reg, "DOWN_EVENT", DOWN_EVENT);
        addConstant(reg, "OUT_EVENT", OUT_EVENT);
        return reg;
    }();
    return r;
}

// Code that includes this header does not instantiate the template for these two label types
// itself; one source file must hold the matching explicit instantiations, or linking fails. For
// other types the definitions above are instantiated where they are used.
extern template class VxUITypedButton<VxSprite>;
extern template class VxUITypedButton<VxUIText>;

}  // namespace vexel
