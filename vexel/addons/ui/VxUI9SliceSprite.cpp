/*
 * Paints a panel picture from nine sections of a source image and shares the results between
 * panels. A resize builds a key for the finished picture and loads it from the engine's bitmap
 * cache; on a miss control runs from paintScale9, which works out the grid, through
 * paintCompoundBitmap, which places the pieces, to paintBitmapSection and bitmapFillRect, which
 * cut and fill. Use counts per paint id decide when cut sections are dropped, so each panel must
 * give back the id it counted. The steps share static scratch objects and the _source pointer,
 * which is why one paint must end before another starts.
 */
#include "vexel/addons/ui/VxUI9SliceSprite.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

using platform::BitmapData;

namespace {

// The nine section names in paint-record order.
constexpr std::array<const char*, 9> kNames = {
    "top.left", "top", "top.right", "left", "middle", "right", "bottom.left", "bottom", "bottom.right"};

void appendSlices(String& out, const VxUI9SliceSprite::Slices& slice9) {
    for (size_t i = 0; i < slice9.size(); ++i) {
        if (i > 0) out += ',';
        out += num::toString(slice9[i]);
    }
}

// An index past the end reads as 0, so paintScale9 accepts lists with fewer than four entries.
Int sliceAt(const VxUI9SliceSprite::Slices& slice9, size_t i) { return i < slice9.size() ? slice9[i] : 0; }

// A side the platform can hold: larger requests are cut down with a trace line.
Int drawableSide(Int side, const char* what) {
    if (side <= BitmapData::MAX_SIZE) return side;
    VX_TRACE("VxUI9SliceSprite", "resize",
             String("a ") + what + " of " + num::toString(side) + " pixels is cut to " +
                 num::toString(BitmapData::MAX_SIZE));
    return BitmapData::MAX_SIZE;
}

// The w by h area at (ox, oy) of the target as the section drawn through the scale matrix
// onto a clear bitmap of that size without smoothing leaves it (each pixel centre sampled
// through the inverse transform, nearest; a transparent sample, or none, gives a clear
// pixel), the sample of every column and row worked out once. Parts of the area outside the
// target are left out. About a nanosecond a pixel: a panel's middle is most of its pixels.
void stretchNearest(BitmapData& target, Int ox, Int oy, Int w, Int h, const BitmapData& section,
                    const platform::Matrix& matrix, std::vector<Int>& columns) {
    // The matrix maps section to area, so its inverse tells which section pixel an area pixel
    // comes from. A section 3 wide stretched to 6 has an inverse scale of 0.5: x = 1 samples at
    // 0.75, column 0, and x = 2 samples at 1.25, column 1.
    platform::Matrix inverse = matrix;
    inverse.invert();
    const Int tw = target.get_width(), th = target.get_height();
    const Int sw = section.get_width(), sh = section.get_height();
    // The visible range is kept in area coordinates, so sampling is unchanged by clipping. With ox
    // = -2 the loop starts at x = 2, which lands on target column 0.
    const Int x0 = std::max(0, -ox), x1 = std::min(w, tw - ox);
    const Int y0 = std::max(0, -oy), y1 = std::min(h, th - oy);
    if (x0 >= x1 || y0 >= y1) return;
    columns.resize(size_t(w));
    for (Int x = x0; x < x1; ++x) {
        // The row plays no part here except as a fixed offset, which holds only because callers
        // pass a matrix without rotation or skew. That is what lets one column table serve every
        // row.
        const Float u = inverse.a * (x + 0.5) + inverse.c * 0.5 + inverse.tx;
        columns[size_t(x)] = u >= 0 && u < sw ? num::toInt(u) : -1;
    }
    const uint32_t* src = section.data();
    uint32_t* dst = target.mutableData();
    for (Int y = y0; y < y1; ++y) {
        uint32_t* out = dst + size_t(oy + y) * tw + ox;
        const Float v = inverse.b * 0.5 + inverse.d * (y + 0.5) + inverse.ty;
        // Written as a negated test so that a NaN also takes the clear branch instead of being
        // turned into a row index.
        if (!(v >= 0 && v < sh)) {
            std::fill(out + x0, out + x1, 0u);
            continue;
        }
        const uint32_t* row = src + size_t(num::toInt(v)) * sw;
        for (Int x = x0; x < x1; ++x) {
            const Int c = columns[size_t(x)];
            const uint32_t p = c < 0 ? 0u : row[c];
            // A pixel with zero alpha is written as plain 0, dropping any colour left in its lower
            // 24 bits.
            out[x] = p >> 24 ? p : 0u;
        }
    }
}

}  // namespace

// Objects reused by each paint, with roles that must not overlap: _staticVxRect carries the target
// through the whole paint, while _staticVxRect2 is the destination of the current piece.
// _staticRect2 holds the area that bitmapFillRect reads by reference, so that method must use
// _staticRect for its own band.
struct VxUI9SliceSprite::Scratch {
    platform::Point _staticPoint;
    platform::Point _staticPointZero;
    platform::Rectangle _staticRect;
    platform::Rectangle _staticRect2;
    platform::Matrix _staticMatrix;
    Ref<VxRect> _staticVxRect = makeRef<VxRect>();
    Ref<VxRect> _staticVxRect2 = makeRef<VxRect>();
    Ref<VxPoint> _resizePoint = makeRef<VxPoint>();
    // A section that a map lacks: no extent.
    Ref<VxRect> _none = makeRef<VxRect>();
    std::vector<Int> _columns;
};

// What one paintScale9 call knows about its image. It keeps references to the caller's id and
// pixels, so it must not outlive that call; it lives on the call's stack and is reached through
// _source.
struct VxUI9SliceSprite::Source {
    const String& assetId;
    const Ref<BitmapData>& raw;
    Ref<BitmapData> found;
    bool looked = false;
};

// Defined after Scratch because destroying the unique_ptr needs the complete type, which the
// header only declares.
std::unique_ptr<VxUI9SliceSprite::Scratch> VxUI9SliceSprite::_scratch;

void VxUI9SliceSprite::init() {
    // Repeated calls keep the existing objects, so references already taken from scratch() stay
    // valid.
    if (!_scratch) _scratch = std::make_unique<Scratch>();
}

VxUI9SliceSprite::Scratch& VxUI9SliceSprite::scratch() {
    init();
    return *_scratch;
}

// [SECTION] Construction

VxUI9SliceSprite::VxUI9SliceSprite(Float x_, Float y_, const VxGraphicAsset& source,
                                   const platform::Rectangle& rect, std::optional<Slices> slice9, Int tile,
                                   Bool smooth, const String& id, Float ratio,
                                   const Ref<VxPoint>& resizePoint, Int resizeRatioAxis, Bool skipPaint,
                                   Int color_)
    : VxUISprite(x_, y_) {
    // The fields that resize reads are filled in first, since the constructor may paint before it
    // returns.
    set_color(VxColor(static_cast<uint32_t>(color_)));
    _tile = tile;
    _slice9 = std::move(slice9);
    _smooth = smooth;
    const VxGraphicAsset chrome(VxUIAssets::IMG_CHROME);
    const VxGraphicAsset& g = source.isNull() ? chrome : source;
    // The order of the tests decides the source: an asset id leaves _raw_pixels null and is looked
    // up when painting, while a bitmap or graphic supplies its pixels directly.
    if (const String* assetId = g.assetId()) {
        _asset_id = *assetId;
    } else if (Ref<BitmapData> bitmap = g.bitmap()) {
        // The caches know raw pixels by this id alone, so different bitmaps need different ids to
        // get their own pictures.
        _raw_pixels = bitmap;
        _asset_id = id;
    } else if (Ref<VxGraphic> graphic_ = g.graphic()) {
        _asset_id = graphic_->key.value_or(String());
        _raw_pixels = graphic_->bitmap;
    }
    set_resize_ratio(ratio);
    resize_ratio_axis = resizeRatioAxis;
    if (resizePoint) set_resize_point(resizePoint);
    // Without painting, no paint id is taken and no use is counted; the ratio is still applied so
    // the size agrees with what resize would give for the same request.
    if (skipPaint) {
        Ref<VxPoint> size = U::applyResize(resize_ratio, resize_ratio_axis, rect.width, rect.height);
        set_width(size->x);
        set_height(size->y);
    } else {
        resize(rect.width, rect.height);
    }
}

// A panel dropped without destroy (a builder that failed after painting it) still gives
// back its use of the paint, or the static caches would keep its sections for good.
VxUI9SliceSprite::~VxUI9SliceSprite() { noLongerUsingCachedID(paintScale9_id); }

void VxUI9SliceSprite::destroy() {
    // The id is cleared after its use is given back, so the destructor finds no record for it and
    // does not count the same panel down twice. An empty id never matches, because a paint id
    // always contains underscores.
    noLongerUsingCachedID(paintScale9_id);
    paintScale9_id.clear();
    VxUISprite::destroy();
}

// [SECTION] Resizing

void VxUI9SliceSprite::resize(Float w, Float h) {
    // Sizes that truncate below one pixel are raised to 1 before the ratio is applied, so 0.6 and
    // negative requests both become 1.
    if (num::toInt(w) < 1) w = 1;
    if (num::toInt(h) < 1) h = 1;
    // Read before loadGraphic changes the size, because the shift around the resize point needs
    // the difference.
    const Float oldWidth = width, oldHeight = height;
    Scratch& s = scratch();
    U::applyResize(resize_ratio, resize_ratio_axis, w, h, s._resizePoint);
    const Float W = s._resizePoint->x, H = s._resizePoint->y;
    const Int wi = drawableSide(num::toInt(W), "width"), hi = drawableSide(num::toInt(H), "height");
    // The default is stored in the field, not just used for this call, so later resizes and
    // get_slice9 see the same grid: lines at 4 and 7 on both axes, with a 3 by 3 middle.
    if (!_slice9 || _slice9->empty()) _slice9 = Slices{4, 4, 7, 7};

    const String key = graphicKey(_asset_id, *_slice9, wi, hi, _tile, _smooth);
    // A hit leaves paintScale9_id and the use counts alone: the panel goes on counting as a user
    // of the last paint it made itself.
    if (VxG::bitmap && VxG::bitmap->checkCache(key)) {
        loadGraphic(key, false, wi, hi, false);
    } else {
        auto canvas = makeRef<BitmapData>(wi, hi);
        VxRect& target = *s._staticVxRect;
        target.x = 0;
        target.y = 0;
        // The fraction of an uncut size is kept, so it enters the paint id. Widths 100.4 and 100.9
        // share the graphic key for 100 but have different paint ids.
        target.width = num::toInt(W) > wi ? Float(wi) : W;
        target.height = num::toInt(H) > hi ? Float(hi) : H;
        const String paintId = makePaintScale9Id(_asset_id, *_slice9, target);
        // The paint id leaves out tiling and smoothing, so changing only those still reaches the
        // other branch and repaints without touching the counts.
        if (paintId != paintScale9_id) {
            const String previous = paintScale9_id;
            // Should the paint throw, this assignment never happens, and the id and count still
            // describe the previous paint.
            paintScale9_id = paintScale9(*canvas, _asset_id, &*_slice9, target, _tile, _smooth, _raw_pixels);
            if (cacheCounter) {
                auto it = cacheCounter->find(paintScale9_id);
                // paintScale9 creates a record with a count of 0; the use is added here, by the
                // panel that keeps the id. A failed paint returns an empty id, which has no record
                // to count.
                if (it != cacheCounter->end()) ++it->second.useCount;
            }
            // Released after the new paint so that it can still take the old paint's sections from
            // the cache. Released first, the last user would purge them and they would have to be
            // cut again.
            noLongerUsingCachedID(previous);
        } else {
            // The picture left the bitmap cache while this panel still counts as a user of
            // its paint: painted again, with the counts as they are.
            paintScale9(*canvas, _asset_id, &*_slice9, target, _tile, _smooth, _raw_pixels);
        }
        loadGraphic(canvas, false, canvas->get_width(), canvas->get_height(), false, key);
    }

    if (resize_point) {
        // Moves the sprite so that the resize point stays put. With a point x of 0.5 and a width
        // growing from 100 to 140, x moves left by 20.
        set_x(x - resize_point->x * (width - oldWidth));
        set_y(y - resize_point->y * (height - oldHeight));
    }
}

// [SECTION] Paint bookkeeping

void VxUI9SliceSprite::noLongerUsingCachedID(const String& paintId) {
    if (!cacheCounter) return;
    auto it = cacheCounter->find(paintId);
    if (it == cacheCounter->end()) return;
    // A record made by calling paintScale9 directly starts at 0, so its first release brings it to
    // -1 and purges it as well.
    if (--it->second.useCount <= 0) purgeSections(paintId);
}

void VxUI9SliceSprite::purgeSections(const String& paintId) {
    if (!cacheCounter) return;
    auto it = cacheCounter->find(paintId);
    if (it == cacheCounter->end()) return;
    // Other records may list the same section keys, since keys do not depend on the panel's size.
    // A section erased here is cut again when a later paint asks for it.
    if (sectionCache && it->second.subKeys)
        for (const String& key : *it->second.subKeys) sectionCache->erase(key);
    it->second.subKeys.reset();
    cacheCounter->erase(it);
}

// [SECTION] Keys

String VxUI9SliceSprite::graphicKey(const String& assetId, const Slices& slice9, Int w, Int h, Int tile,
                                    Bool smooth) {
    // Everything that changes the pixels has to be in this key, or panels would load each other's
    // pictures. For id "p", slices 4,4,7,7, size 100 by 40, no tiling and no smoothing it is
    // "p_4,4,7,7_100x40_0_false".
    String key;
    key.reserve(assetId.size() + 40);
    key += assetId;
    key += '_';
    appendSlices(key, slice9);
    key += '_';
    key += num::toString(w);
    key += 'x';
    key += num::toString(h);
    key += '_';
    key += num::toString(tile);
    key += '_';
    key += smooth ? "true" : "false";
    return key;
}

String VxUI9SliceSprite::sectionKey(const String& assetId, const VxRect& rect) {
    // Only the source side is described, so panels of any size share the section. The middle of
    // "p" with slices 4,4,7,7 gives "p_4_4_3_3_". Coordinates are truncated exactly as
    // paintBitmapSection truncates them, which keeps recorded and cached keys equal.
    String key = assetId;
    key += '_';
    for (Float v : {rect.x, rect.y, rect.width, rect.height}) {
        key += num::toString(num::toInt(v));
        key += '_';
    }
    return key;
}

String VxUI9SliceSprite::makePaintScale9Id(const String& assetId, const Slices& slice9,
                                           const VxRect& target) {
    // Tiling and smoothing are left out because they do not affect which sections are cut. Panels
    // that differ only in those share one record and one use count.
    String id = assetId;
    id += '_';
    appendSlices(id, slice9);
    id += '_';
    id += VxStringUtil::getDebugString(
        {LabelValuePair::weak("x", target.x), LabelValuePair::weak("y", target.y),
         LabelValuePair::weak("w", target.width), LabelValuePair::weak("h", target.height)});
    return id;
}

std::optional<VxUI9SliceSprite::Slices> VxUI9SliceSprite::getRectIntsFromString(const String& text) {
    Slices values;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const String part = text.substr(start, comma == String::npos ? String::npos : comma - start);
        values.push_back(num::parseInt(part).value_or(0));
        // Stops at the fifth part instead of reading the rest of a long text. A trailing comma
        // adds an empty part, so "1,2,3,4," is refused here.
        if (values.size() > 4) return std::nullopt;
        if (comma == String::npos) break;
        start = comma + 1;
    }
    if (values.size() != 4) return std::nullopt;
    return values;
}

std::optional<platform::Rectangle> VxUI9SliceSprite::getRectFromString(const String& text) {
    std::optional<Slices> v = getRectIntsFromString(text);
    if (!v) return std::nullopt;
    return platform::Rectangle((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
}

// [SECTION] Painting

Ref<BitmapData> VxUI9SliceSprite::sourceOf(const String& assetId, const Ref<BitmapData>& raw) {
    if (raw) return raw;
    // While paintScale9 runs, the bitmap it already found is reused for each section that must be
    // cut. Calls made directly to the lower painting methods have no _source and look the asset up
    // themselves.
    if (_source && _source->raw == raw && _source->assetId == assetId) {
        if (!_source->looked) {
            _source->found = U::getBmp(assetId);
            _source->looked = true;
        }
        return _source->found;
    }
    return U::getBmp(assetId);
}

String VxUI9SliceSprite::paintScale9(BitmapData& canvas, const String& assetId, const Slices* slice9,
                                     VxRect& target, Int tile, Bool smooth, const Ref<BitmapData>& raw) {
    if (!slice9) return String();
    // Lives on this stack frame and is published through _source only around the painting call
    // below.
    Source source{assetId, raw, nullptr, false};
    Int W = 0, H = 0;
    if (raw) {
        W = raw->get_width();
        H = raw->get_height();
    } else {
        source.found = U::getBmp(assetId);
        source.looked = true;
        if (source.found) {
            W = source.found->get_width();
            H = source.found->get_height();
        } else if (Ref<VxGraphic> cached = VxG::bitmap ? VxG::bitmap->get(assetId) : nullptr) {
            W = cached->width;
            H = cached->height;
        } else {
            VX_TRACE("VxUI9SliceSprite", "paintScale9", "no image \"" + assetId + "\" to paint a panel from");
            return String();
        }
    }

    // In Float: the differences of written extremes do not fit an Int.
    const Float x1 = sliceAt(*slice9, 0), y1 = sliceAt(*slice9, 1), x2 = sliceAt(*slice9, 2),
                y2 = sliceAt(*slice9, 3);
    // The nine rectangles are made once and overwritten by each paint, so their values hold only
    // for the paint in progress.
    if (!_staticRects) {
        _staticRects = std::make_unique<SectionMap>();
        for (const char* name : kNames) (*_staticRects)[name] = VxRect::get();
    }
    auto set = [](const char* name, Float x, Float y, Float w, Float h) {
        VxRect& r = *(*_staticRects)[name];
        r.x = x;
        r.y = y;
        r.width = w;
        r.height = h;
    };
    set("top.left", 0, 0, x1, y1);
    set("top", x1, 0, x2 - x1, y1);
    set("top.right", x2, 0, W - x2, y1);
    set("left", 0, y1, x1, y2 - y1);
    set("middle", x1, y1, x2 - x1, y2 - y1);
    set("right", x2, y1, W - x2, y2 - y1);
    set("bottom.left", 0, y2, x1, H - y2);
    set("bottom", x1, y2, x2 - x1, H - y2);
    set("bottom.right", x2, y2, W - x2, H - y2);

    if (!cacheCounter) cacheCounter = std::make_unique<std::unordered_map<String, PaintRecord>>();
    // Must be built before paintCompoundBitmap truncates the target in place, or a fractional size
    // would give an id different from the one resize compares with.
    String paintId = makePaintScale9Id(assetId, *slice9, target);
    // Remembers whether this call added the record, so that a failure removes only its own record
    // and not one that other panels count on.
    const bool created = !cacheCounter->count(paintId);
    if (created) {
        PaintRecord record;
        record.subKeys.emplace();
        record.subKeys->reserve(kNames.size());
        for (const char* name : kNames)
            record.subKeys->push_back(sectionKey(assetId, *(*_staticRects)[name]));
        cacheCounter->emplace(paintId, std::move(record));
    }

    Source* outer = _source;
    _source = &source;
    try {
        paintCompoundBitmap(canvas, assetId, *_staticRects, target, tile, smooth, raw);
    } catch (...) {
        // A section too large to cut: nothing of this paint stays, nor a pointer to this frame.
        _source = outer;
        if (created) purgeSections(paintId);
        throw;
    }
    _source = outer;
    return paintId;
}

void VxUI9SliceSprite::paintCompoundBitmap(BitmapData& canvas, const String& assetId,
                                           const SectionMap& sections, VxRect& target, Int tile, Bool smooth,
                                           const Ref<BitmapData>& raw) {
    // Whole pixels let neighbouring pieces meet exactly. The change is made in the caller's
    // rectangle, which stays truncated afterwards.
    target.x = num::toInt(target.x);
    target.y = num::toInt(target.y);
    target.width = num::toInt(target.width);
    target.height = num::toInt(target.height);
    const Float RW = target.width, RH = target.height;
    Scratch& s = scratch();
    auto rect = [&](const char* name) -> VxRect* {
        auto it = sections.find(name);
        return it == sections.end() || !it->second ? nullptr : it->second.get();
    };
    VxRect* tl = rect("top.left");
    VxRect* tr = rect("top.right");
    VxRect* t = rect("top");
    VxRect* bl = rect("bottom.left");
    VxRect* br = rect("bottom.right");
    VxRect* b = rect("bottom");
    VxRect* l = rect("left");
    VxRect* r = rect("right");
    VxRect* m = rect("middle");
    // Sizes of sections a map lacks count as 0.
    const VxRect& none = *s._none;
    const VxRect& TL = tl ? *tl : none;
    const VxRect& TR = tr ? *tr : none;
    const VxRect& T = t ? *t : none;
    const VxRect& BL = bl ? *bl : none;
    const VxRect& BR = br ? *br : none;
    const VxRect& B = b ? *b : none;
    const VxRect& L = l ? *l : none;
    const VxRect& R = r ? *r : none;

    VxRect& dest = *s._staticVxRect2;
    // A null source skips a section the map lacks. The null passed on as source bitmap makes
    // paintBitmapSection find the image through raw or the asset id.
    auto piece = [&](VxRect* source, Float dx, Float dy, Float dw, Float dh, Int flags) {
        if (!source) return;
        dest.x = dx;
        dest.y = dy;
        dest.width = dw;
        dest.height = dh;
        paintBitmapSection(canvas, assetId, *source, dest, nullptr, flags, smooth, raw);
    };
    // With 4 pixel corners and a 100 by 40 target, the right corners start at x = 96, the top edge
    // is 92 wide and the middle is 92 by 32. In a target 6 wide the right corners start at x = 2
    // and overlap the left ones, while the top edge gets a width of -2 and is not painted.
    piece(tl, 0, 0, TL.width, TL.height, 0);
    piece(tr, RW - TR.width, 0, TR.width, TR.height, 0);
    // An edge gets only the flag for the axis it grows along, since its other side keeps the
    // section's own size. The middle grows both ways and gets both flags.
    piece(t, TL.width, 0, RW - TL.width - TR.width, T.height, tile & TILE_H);
    piece(bl, 0, RH - BL.height, BL.width, BL.height, 0);
    piece(br, RW - BR.width, RH - BR.height, BR.width, BR.height, 0);
    piece(b, BL.width, RH - B.height, RW - BL.width - BR.width, B.height, tile & TILE_H);
    piece(l, 0, TL.height, L.width, RH - TL.height - BL.height, tile & TILE_V);
    piece(r, RW - R.width, TR.height, R.width, RH - TL.height - BL.height, tile & TILE_V);
    piece(m, L.width, T.height, RW - L.width - R.width, RH - T.height - B.height, tile);
}

void VxUI9SliceSprite::paintBitmapSection(BitmapData& canvas, const String& assetId, VxRect& source,
                                          VxRect& destination, const Ref<BitmapData>& sourceBitmap, Int tile,
                                          Bool smooth, const Ref<BitmapData>& raw) {
    // Truncated before the key is built, so the key and the cut describe the same whole pixels.
    for (VxRect* rect : {&source, &destination}) {
        rect->x = num::toInt(rect->x);
        rect->y = num::toInt(rect->y);
        rect->width = num::toInt(rect->width);
        rect->height = num::toInt(rect->height);
    }
    Ref<BitmapData> section;
    String key;
    if (useSectionCache) {
        if (!sectionCache) sectionCache = std::make_unique<std::unordered_map<String, Ref<BitmapData>>>();
        key = sectionKey(assetId, source);
        auto it = sectionCache->find(key);
        // A cached section is taken by key alone, so sourceBitmap and raw matter only when the
        // section has to be cut.
        if (it != sectionCache->end()) section = it->second;
    }
    if (!section) {
        // A slice list past the image's edge gives a section of no extent, not a negative one.
        section = makeRef<BitmapData>(std::max(0, num::toInt(source.width)),
                                      std::max(0, num::toInt(source.height)), true, 0x00FFFFFFu);
        const Ref<BitmapData> from = sourceBitmap ? sourceBitmap : sourceOf(assetId, raw);
        Scratch& s = scratch();
        s._staticRect.setTo(source.x, source.y, source.width, source.height);
        s._staticPointZero.setTo(0, 0);
        section->copyPixels(from, s._staticRect, s._staticPointZero);
        if (useSectionCache) (*sectionCache)[key] = section;
        // Counts sections cut, not canvases or temporary fills, so it stands still while the
        // section cache serves every request.
        ++bitmapsCreated;
    }
    // Tested after the cut, so a section with no room in this target is still cached for a larger
    // one.
    if (destination.width > 0 && destination.height > 0) {
        platform::Rectangle& area = scratch()._staticRect2;
        area.setTo(destination.x, destination.y, destination.width, destination.height);
        bitmapFillRect(canvas, area, *section, tile, smooth);
    }
}

void VxUI9SliceSprite::bitmapFillRect(BitmapData& canvas, const platform::Rectangle& area,
                                      const BitmapData& section, Int tile, Bool smooth) {
    const Int sw = section.get_width(), sh = section.get_height();
    // A section of no extent would divide by zero when stretched and never advance when
    // repeated: it paints nothing.
    if (sw <= 0 || sh <= 0) return;
    const Int aw = std::min(num::toInt(area.width), BitmapData::MAX_SIZE);
    const Int ah = std::min(num::toInt(area.height), BitmapData::MAX_SIZE);
    if (aw <= 0 || ah <= 0) return;
    Scratch& s = scratch();
    platform::Matrix& matrix = s._staticMatrix;
    platform::Rectangle& band = s._staticRect;
    matrix.identity();
    band.setTo(0, 0, sw, sh);
    // On a stretched axis the matrix scales the section to the full area and the band spans it. On
    // a repeated axis the scale stays 1 and the band is one section long, ready to be copied
    // along.
    if (!(tile & TILE_H)) {
        matrix.scale(area.width / sw, 1);
        band.width = area.width;
    }
    if (!(tile & TILE_V)) {
        matrix.scale(1, area.height / sh);
        band.height = area.height;
    }
    platform::Point& at = s._staticPoint;
    // At equal size no sampling is needed, so the section is copied pixel for pixel even when
    // smoothing is on.
    const bool sameSize = area.width == sw && area.height == sh;
    // Stretched on both axes, the picture replaces every pixel of the area: it goes
    // straight into the canvas, as the copy of a scratch bitmap would leave it.
    if (!smooth && !sameSize && !(tile & TILE_BOTH)) {
        stretchNearest(canvas, num::toInt(area.x), num::toInt(area.y), aw, ah, section, matrix, s._columns);
        return;
    }
    // Tiled, smoothed and same-size fills are built in a bitmap of the area's size first, so
    // copies that run past its end are clipped and cannot reach neighbouring pieces.
    BitmapData fill(aw, ah, true, 0u);
    at.setTo(0, 0);
    if (sameSize)
        fill.copyPixels(&section, section.get_rect(), at);
    else if (smooth)
        fill.draw(&section, &matrix, nullptr, platform::BlendMode::NORMAL, nullptr, true);
    else
        stretchNearest(fill, 0, 0, aw, ah, section, matrix, s._columns);
    if (tile & TILE_H) {
        at.setTo(0, 0);
        // The first band is copied to each following position. With a band of 3 and an area of 10
        // the copies go to 3, 6, 9 and 12; the one at 9 is clipped to a single column and the one
        // at 12 falls outside.
        while (area.width > at.x) {
            at.x += band.width;
            fill.copyPixels(&fill, band, at);
        }
    }
    if (tile & TILE_V) {
        at.setTo(0, 0);
        // Columns are finished by now, so the band widens to the full row and each copy repeats a
        // complete strip. Running this before the horizontal pass would leave only the first
        // column of tiles repeated downwards.
        band.width = fill.get_width();
        while (area.height > at.y) {
            at.y += band.height;
            fill.copyPixels(&fill, band, at);
        }
    }
    at.setTo(area.x, area.y);
    canvas.copyPixels(&fill, fill.get_rect(), at);
}

// [SECTION] Members by name

const VxPropertyRegistry& VxUI9SliceSprite::staticProperties() {
    // Built once, on the first call, and chained to the parent's registry so that inherited
    // members are found by name too.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxUISprite::staticProperties(),
                               &vxToParent<VxUI9SliceSprite, VxUISprite>);
        // The tile and smooth fields are plain members that resize reads, so a change made by name
        // shows at the next resize, where both are part of the graphic key.
        VxPropertyRegistry::Builder<VxUI9SliceSprite>(reg)
            .readOnlyField("paintScale9_id", &VxUI9SliceSprite::paintScale9_id)
            .field("_tile", &VxUI9SliceSprite::_tile)
            .field("_smooth", &VxUI9SliceSprite::_smooth)
            .readOnlyField("_asset_id", &VxUI9SliceSprite::_asset_id)
            .staticProp(
                "bitmapsCreated", [] { return bitmapsCreated; }, [](Int v) { bitmapsCreated = v; })
            .staticProp(
                "useSectionCache", [] { return useSectionCache; }, [](Bool v) { useSectionCache = v; })
            .staticObject<VxRect>("_staticVxRect", [] { return scratch()._staticVxRect.get(); })
            .staticObject<VxRect>("_staticVxRect2", [] { return scratch()._staticVxRect2.get(); })
            .method("resize", &VxUI9SliceSprite::resize)
            .method("destroy", &VxUI9SliceSprite::destroy)
            .staticMethod("noLongerUsingCachedID", [](const String& id) { noLongerUsingCachedID(id); })
            .staticMethod("purgeSections", [](const String& id) { purgeSections(id); })
            .staticMethod("getRectIntsFromString",
                          [](const String& text) { return getRectIntsFromString(text); })
            .staticMethod("getRectFromString",
                          [](const String& text) -> Ref<VxRect> {
                              // Callers by name receive a new VxRect instead of the platform
                              // rectangle, or null when the text does not hold four parts.
                              std::optional<platform::Rectangle> r = getRectFromString(text);
                              return r ? makeRef<VxRect>(r->x, r->y, r->width, r->height) : nullptr;
                          })
            .staticMethod("makePaintScale9Id",
                          [](const String& id, const Slices& slice9, VxRect& target) {
                              return makePaintScale9Id(id, slice9, target);
                          })
            // The shared maps as snapshots: paint records by paint id, and the cached section keys.
            .staticMethod("cacheCounter",
                          []() -> Dynamic {
                              // Null until the first paint has made the map, which differs from an
                              // empty object: that means all records have been purged.
                              if (!cacheCounter) return nullptr;
                              Dynamic out = Dynamic::object();
                              for (const auto& [id, record] : *cacheCounter) {
                                  Dynamic entry = Dynamic::object();
                                  entry["useCount"] = record.useCount;
                                  entry["subKeys"] =
                                      record.subKeys ? Dynamic(*record.subKeys) : Dynamic(nullptr);
                                  out[id] = std::move(entry);
                              }
                              return out;
                          })
            .staticMethod("sectionCache", []() -> Dynamic {
                if (!sectionCache) return nullptr;
                Dynamic out = Dynamic::array();
                // Only keys are listed, in the unspecified order of an unordered map, so callers
                // should not rely on their sequence.
                for (const auto& [key, section] : *sectionCache) out.push_back(key);
                return out;
            });
        addIntListProperty<VxUI9SliceSprite>(reg, "_slice9", &VxUI9SliceSprite::_slice9);
        addConstant(reg, "TILE_NONE", TILE_NONE);
        addConstant(reg, "TILE_H", TILE_H);
        addConstant(reg, "TILE_V", TILE_V);
        addConstant(reg, "TILE_BOTH", TILE_BOTH);
        return reg;
    }();
    return r;
}

}  // namespace vexel
