// U: bitmaps, scaled images and tile sets, sizing rules, tile-map conversions, geometry.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/display/BitmapScale.h"
#include "platform/display/PixelMath.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

using platform::BitmapData;

namespace {

// The image asset of an id, read without the platform's cache; null when missing or when
// the id would leave the asset folders.
Ref<BitmapData> readImage(const String& id, bool useCache = false) {
    std::optional<String> safe = U::safeAssetId(id);
    if (!safe || !platform::Assets::exists(*safe)) return nullptr;
    return platform::Assets::getBitmapData(*safe, useCache);
}

// While VxG::bitmap is null, these helpers find nothing and store nothing, so the code below can
// call them without testing the front end itself.
Ref<VxGraphic> cached(const String& key) { return VxG::bitmap ? VxG::bitmap->get(key) : nullptr; }
bool inCache(const String& key) { return VxG::bitmap && VxG::bitmap->checkCache(key); }
void store(const Ref<BitmapData>& bitmap, bool unique, const String& key) {
    if (VxG::bitmap) VxG::bitmap->add(bitmap, unique, key);
}
// A bitmap made here, which nothing else holds, goes into the cache as the graphic's own
// copy (what a unique add makes) without being copied once more.
void storeOwned(const Ref<BitmapData>& bitmap, const String& key) {
    if (!VxG::bitmap) return;
    VxGraphic::createGraphic(bitmap, key, false, true)->unique = true;
}

// Whether a bitmap of w by h pixels can be made; otherwise a trace line names the request.
bool drawableSize(Float w, Float h, const char* method, const String& id) {
    // The upper limit is MAX_SIZE + 1 because the fraction is cut off when the bitmap is made:
    // MAX_SIZE + 0.5 still fits. NaN, infinite and negative sizes are refused, while zero passes.
    if (std::isfinite(w) && std::isfinite(h) && w >= 0 && h >= 0 && w < BitmapData::MAX_SIZE + 1 &&
        h < BitmapData::MAX_SIZE + 1)
        return true;
    VX_TRACE("U", method, "cannot scale " + id + " to " + num::toString(w) + "x" + num::toString(h));
    return false;
}

// A new transparent bitmap of (w, h) truncated holding the source scaled to that size.
Ref<BitmapData> scaledCopy(const BitmapData& source, Float w, Float h, bool smooth) {
    return platform::scaleBitmap(source, w, h, smooth);
}

// Only the integer parts go into the key, so sizes that become the same integers share one cache
// entry. For example "assets/gfx/a.png" at 64 by 32 gives "assets/gfx/a.png_64x32".
String scaledKey(const String& id, Float w, Float h) {
    String key = id;
    key += '_';
    key += num::toString(num::toInt(w));
    key += 'x';
    key += num::toString(num::toInt(h));
    return key;
}

}  // namespace

// [SECTION] Bitmaps and scaled images

Ref<BitmapData> U::getBmp(const VxGraphicAsset& asset) {
    // A bitmap carried by the asset itself wins. Otherwise the asset id, or the key of its
    // graphic, is looked up first in the engine's cache and then among the image assets, and the
    // result is null when neither has it.
    if (Ref<BitmapData> b = asset.bitmap()) return b;
    std::optional<String> key;
    if (const String* id = asset.assetId())
        key = *id;
    else if (Ref<VxGraphic> g = asset.graphic())
        key = g->key;
    if (!key) return nullptr;
    if (Ref<VxGraphic> g = cached(*key); g && g->bitmap) return g->bitmap;
    return readImage(*key);
}

// The matrix is made on the first call and the same object is handed out afterwards. Values left
// by one user are still there for the next, so set it fully before use and don't hold on to it
// across other calls.
platform::Matrix& U::getMatrix() {
    if (!_matrix) _matrix = std::make_unique<platform::Matrix>();
    return *_matrix;
}

std::optional<String> U::loadScaledImage(const String& src, Float w, Float h, Bool smooth) {
    const String id = gfx(src);
    // A size asked before is in the cache under its key: no need to decode the source again.
    if (w >= 0 && h >= 0) {
        // This shortcut needs both sizes, because a negative one stands for the source's own size,
        // which is unknown until the image is read.
        String key = scaledKey(id, w, h);
        if (inCache(key)) return key;
    }
    Ref<BitmapData> bmp = readImage(id);
    if (!bmp) return std::nullopt;
    const Float bw = bmp->get_width(), bh = bmp->get_height();
    // A negative size keeps the source's size on that axis alone, without keeping the proportions:
    // a 100x50 image asked for with w = 200 and h = -1 becomes 200x50.
    if (w < 0) w = bw;
    if (h < 0) h = bh;
    // At its own size the image needs no scaled copy, so the plain asset id is returned and
    // nothing is added to the cache here.
    if (std::fabs(w - bw) + std::fabs(h - bh) <= 0.01) return id;
    if (!drawableSize(w, h, "loadScaledImage", id)) return std::nullopt;
    String key = scaledKey(id, w, h);
    // The cache is asked again because a negative size skipped the first lookup, and the key could
    // only be formed now.
    if (!inCache(key)) storeOwned(scaledCopy(*bmp, w, h, smooth), key);
    return key;
}

std::optional<String> U::loadMonoScaledImage(const String& src, Float scale, Bool smooth, Bool checkFlxBitmap,
                                             Bool matteBlack) {
    const String id = gfx(src);
    // A scale within 0.001 of 1 uses the plain id as its key, and a scale of zero or less must
    // reach the error below, so neither takes this shortcut.
    if (scale > 0 && std::fabs(scale - 1) > 0.001) {
        String key = id + "_ScaleX" + num::toString(scale);
        if (inCache(key)) return key;
    }
    Ref<BitmapData> bmp;
    // With checkFlxBitmap the source comes only from the engine's bitmap cache, and a miss there
    // gives an empty result. Without it the asset is read, first past the platform's cache and
    // then through it.
    if (!checkFlxBitmap) {
        bmp = readImage(id);
        if (!bmp) bmp = readImage(id, true);
    } else if (Ref<VxGraphic> g = cached(id)) {
        bmp = g->bitmap;
    }
    if (!bmp) return std::nullopt;
    // The scale is judged only after the image was found, so a missing image gives an empty result
    // even with a bad scale. NaN passes this comparison and is turned down by drawableSize
    // instead.
    if (scale <= 0)
        throw Error("Error! Scale must be positive & > 0! (Scale was = " + num::toString(scale) + ")");
    // At a scale of about 1 the source goes into the cache unscaled under its plain id, so that
    // the returned key can be found there.
    if (std::fabs(scale - 1) <= 0.001) {
        store(bmp, false, id);
        return id;
    }
    const String key = id + "_ScaleX" + num::toString(scale);
    if (inCache(key)) return key;
    const Float w = bmp->get_width() * scale, h = bmp->get_height() * scale;
    if (!drawableSize(w, h, "loadMonoScaledImage", id)) return std::nullopt;
    Ref<BitmapData> scaled = scaledCopy(*bmp, w, h, smooth);
    if (matteBlack) {
        // Colours of partly transparent pixels blend towards black; the alpha stays.
        auto matte = makeRef<BitmapData>(scaled->get_width(), scaled->get_height(), true, 0xFF000000u);
        const platform::Rectangle all = scaled->get_rect();
        const platform::Point origin(0, 0);
        matte->copyPixels(scaled, all, origin, nullptr, nullptr, true);
        // This must follow copyPixels: blending onto the opaque black ground leaves every pixel
        // opaque, and copying the alpha channel brings the transparency back. A red of 200 at
        // about half alpha ends as a red of about 100 with that same alpha.
        matte->copyChannel(scaled, all, origin, platform::BitmapDataChannel::ALPHA,
                           platform::BitmapDataChannel::ALPHA);
        // The scaled bitmap can be released only now, since both copies above read from it. From
        // here on the matte is the one that gets stored.
        scaled->dispose();
        scaled = matte;
    }
    storeOwned(scaled, key);
    return key;
}

std::optional<String> U::loadImageScaleToHeight(const String& src, Float height, Bool smooth,
                                                Bool checkFlxBitmap) {
    const String id = gfx(src);
    Float imageHeight = 0;
    bool found = false;
    if (checkFlxBitmap) {
        if (Ref<VxGraphic> g = cached(id)) {
            imageHeight = g->height;
            found = true;
        }
    } else if (Ref<BitmapData> bmp = readImage(id)) {
        imageHeight = bmp->get_height();
        found = true;
    }
    // One factor serves both axes, so the proportions stay: a 200 pixel high image asked for at 50
    // gets 0.25. When no image was found, the neutral 1 passes the matter on to
    // loadMonoScaledImage, which does its own search. A height of 0 gives a scale of 0 and so ends
    // in that method's error.
    const Float scale = found ? height / imageHeight : 1;
    return loadMonoScaledImage(id, scale, smooth, checkFlxBitmap, false);
}

String U::scaleAndStoreTileset(const String& src, Float scale, Int tw, Int th, Int toWidth, Int toHeight,
                               Bool smooth) {
    // The source id is used as given, without the path rules of gfx.
    const String key = src + "_x" + num::toString(scale);
    if (inCache(key)) return key;
    if (Ref<BitmapData> bmp = scaleTileBmp(src, scale, tw, th, toWidth, toHeight, smooth))
        store(bmp, false, key);
    else
        VX_TRACE("U", "scaleAndStoreTileset", "no tile set made from " + src);
    // The key is returned even when no tile set could be made. In that case only the trace line
    // tells of it, and a later call tries again because the cache has no entry.
    return key;
}

Ref<BitmapData> U::scaleTileBmp(const String& src, Float scale, Int tw, Int th, Int toWidth, Int toHeight,
                                Bool smooth) {
    // Both tile sizes are divisors below, so zero has to be stopped here.
    if (tw <= 0 || th <= 0) {
        VX_TRACE("U", "scaleTileBmp",
                 "tile size " + num::toString(tw) + "x" + num::toString(th) + " of " + src);
        return nullptr;
    }
    Ref<BitmapData> source = readImage(src);
    if (!source) {
        if (Ref<VxGraphic> g = cached(src)) source = g->bitmap;
    }
    if (!source) return nullptr;
    // Integer division drops incomplete tiles at the right and bottom edges: a 100 pixel wide
    // source with 32 pixel tiles has 3 columns, and the last 4 pixels are left out.
    const Int cols = source->get_width() / tw, rows = source->get_height() / th;
    if (toWidth == -1) toWidth = num::toInt(tw * scale);
    // The scale is refitted so that a tile's height comes out as a whole number: a 10 pixel tile
    // at 1.23 gets a height of 12, and the scale becomes 1.2. The width above has to be derived
    // first, as it uses the scale that was asked for.
    if (toHeight == -1) {
        toHeight = num::toInt(th * scale);
        scale = static_cast<Float>(toHeight) / th;
    }
    // A clone is returned because the source may be the bitmap held by the cache, which the caller
    // must not share.
    if (std::fabs(scale - 1) <= 0.001) return source->clone();
    // The products are taken in 64 bits so that a large tile count cannot overflow Int before
    // drawableSize has judged the size.
    const int64_t outW = int64_t(cols) * toWidth, outH = int64_t(rows) * toHeight;
    if (toWidth < 0 || toHeight < 0 || !drawableSize(Float(outW), Float(outH), "scaleTileBmp", src))
        return nullptr;

    auto result = makeRef<BitmapData>(Int(outW), Int(outH), true, 0u);
    // Each tile is scaled on its own, so no tile bleeds into its neighbour, and cut to its cell.
    BitmapData tile(tw, th, true, 0u);
    const platform::Point origin(0, 0);
    const platform::Rectangle cell(0, 0, toWidth, toHeight);
    for (Int r = 0; r < rows; ++r) {
        for (Int c = 0; c < cols; ++c) {
            // The one scratch tile is refilled for each position, so its content must be scaled
            // and copied out before the next round.
            tile.copyPixels(source.get(), platform::Rectangle(c * tw, r * th, tw, th), origin);
            Ref<BitmapData> scaled = platform::scaleBitmap(tile, tw * scale, th * scale, smooth);
            result->copyPixels(scaled.get(), cell, platform::Point(Float(c) * toWidth, Float(r) * toHeight));
        }
    }
    return result;
}

// [SECTION] Sizing rules

Ref<VxPoint> U::applyResize(Float ratio, Int axis, Float w, Float h, Ref<VxPoint> pt) {
    if (!pt) pt = makeRef<VxPoint>();
    // Axis 1 keeps the width and derives the height; other values keep the height. With a ratio of
    // 2, a size of 100x100 becomes 100x50 or 200x100. A ratio of zero or less leaves the size
    // alone.
    if (ratio > 0 && std::fabs(w / h - ratio) > 0.0001) {
        if (axis == 1)
            h = w / ratio;
        else
            w = h * ratio;
    }
    // The one pixel minimum comes after the ratio and wins over it, so a very flat result may no
    // longer have the requested proportions.
    if (num::toInt(w) < 1) w = 1;
    if (num::toInt(h) < 1) h = 1;
    pt->set(w, h);
    return pt;
}

// The point is changed in place and returned. Bounds that are absent or not numbers don't limit
// anything. The maxima are applied after the minima and so win a conflict: with x = 50, min_width
// = 100 and max_width = 80, x goes to 100 and then to 80.
Ref<VxPoint> U::conformToBounds(const Ref<VxPoint>& pt, const Dynamic& bounds) {
    if (!pt || !bounds.is_object()) return pt;
    auto bound = [&bounds](const char* name) -> std::optional<Float> {
        auto it = bounds.find(name);
        if (it == bounds.end() || !it->is_number()) return std::nullopt;
        return it->get<Float>();
    };
    if (auto v = bound("min_width"); v && *v > pt->x) pt->x = *v;
    if (auto v = bound("min_height"); v && *v > pt->y) pt->y = *v;
    if (auto v = bound("max_width"); v && *v < pt->x) pt->x = *v;
    if (auto v = bound("max_height"); v && *v < pt->y) pt->y = *v;
    return pt;
}

// [SECTION] Tile-map conversions

std::vector<Int> U::bmpToArrayIntLayer(Int color, const BitmapData& bmp) {
    // Pixels are listed row by row, so the pixel at (x, y) is found at index y * width + x.
    std::vector<Int> out;
    out.reserve(size_t(bmp.get_width()) * size_t(bmp.get_height()));
    const uint32_t rgb = static_cast<uint32_t>(color);
    for (Int y = 0; y < bmp.get_height(); ++y)
        for (Int x = 0; x < bmp.get_width(); ++x) out.push_back(bmp.getPixel(x, y) == rgb ? 1 : 0);
    return out;
}

// This gives the same ones and zeros as bmpToArrayIntLayer, but as text. Separators are written
// before an item rather than after it, so no row ends in a comma and the text has no final line
// break: "1, 0\n0, 1" for two rows of two.
String U::bmpToCSVLayer(Int color, const BitmapData& bmp) {
    String out;
    const uint32_t rgb = static_cast<uint32_t>(color);
    for (Int y = 0; y < bmp.get_height(); ++y) {
        if (y) out += '\n';
        for (Int x = 0; x < bmp.get_width(); ++x) {
            if (x) out += ", ";
            out += bmp.getPixel(x, y) == rgb ? '1' : '0';
        }
    }
    return out;
}

// The rows run on without a mark between them, so "101\n010" gives 1, 0, 1, 0, 1, 0. The row
// length has to come from bitStringDimensions. A character that isn't a digit counts as 0.
std::vector<Int> U::splitBitString(std::string_view text) {
    std::vector<Int> out;
    for (const String& line : utext::split(text, "\n"))
        for (char c : line) out.push_back(num::parseInt(std::string_view(&c, 1)).value_or(0));
    return out;
}

platform::Point U::bitStringDimensions(std::string_view text) {
    platform::Point p(0, 0);
    std::vector<String> lines = utext::split(text, "\n");
    // A text of one line leaves the size at (0, 0). The width is taken from the first line alone,
    // so the rows are expected to be equally long: "101\n010" gives (3, 2).
    if (lines.size() >= 2) {
        p.y = Float(lines.size());
        if (lines[0].size() >= 2) p.x = Float(lines[0].size());
    }
    return p;
}

std::vector<Ref<VxPoint>> U::getLocList(Int x1, Int y1, Int x2, Int y2) {
    std::vector<Ref<VxPoint>> out;
    // Both ends are included, and a reversed range gives an empty list. The counters have 64 bits
    // because an Int counter could never pass an end equal to the largest Int.
    for (int64_t y = y1; y <= y2; ++y)
        for (int64_t x = x1; x <= x2; ++x) out.push_back(VxPoint::get(Float(x), Float(y)));
    return out;
}

// [SECTION] Geometry on objects

void U::center(VxObject& reference, VxObject& object, Bool centerX, Bool centerY) {
    if (centerX) object.set_x(reference.x + (reference.get_width() - object.get_width()) * 0.5);
    if (centerY) object.set_y(reference.y + (reference.get_height() - object.get_height()) * 0.5);
}

namespace {
bool overlapBoxes(Float ax, Float ay, Float aw, Float ah, Float bx, Float by, Float bw, Float bh) {
    // Each side compares twice the distance between the centres with the sum of the sizes, which
    // avoids halving. Touching edges count as overlap: boxes 10 wide at x = 0 and x = 10 give 20
    // >= 20.
    return aw + bw >= std::fabs((2 * bx + bw) - (2 * ax + aw)) &&
           ah + bh >= std::fabs((2 * by + bh) - (2 * ay + ah));
}
}  // namespace

Bool U::aabb_test(VxObject& a, VxObject& b) {
    return overlapBoxes(a.x, a.y, a.get_width(), a.get_height(), b.x, b.y, b.get_width(), b.get_height());
}

Bool U::aabb_test_mult(VxObject& a, VxObject& b, std::optional<Float> multA, std::optional<Float> multB) {
    const Float fa = multA.value_or(1), fb = multB.value_or(1);
    const Float aw = a.get_width(), ah = a.get_height(), bw = b.get_width(), bh = b.get_height();
    // Each box grows or shrinks about its centre, which is why its corner moves by half of the
    // added size: a width of 10 with a factor of 2 becomes 20 and starts 5 further left.
    return overlapBoxes(a.x - (aw * fa - aw) / 2, a.y - (ah * fa - ah) / 2, aw * fa, ah * fa,
                        b.x - (bw * fb - bw) / 2, b.y - (bh * fb - bh) / 2, bw * fb, bh * fb);
}

Bool U::circle_test(Float x1, Float y1, Float r1, Float x2, Float y2, Float r2) {
    return r1 * r1 + r2 * r2 >= (y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2);
}

Bool U::point_circle_test(Float x, Float y, Float cx, Float cy, Float r) {
    // Squares are compared to avoid a square root. A point exactly on the edge is inside.
    return r * r >= (y - cy) * (y - cy) + (x - cx) * (x - cx);
}

Ref<VxPoint> U::obj_direction(VxObject& a, VxObject& b) {
    // Equal positions are handled apart, since 0 / 0 has no sign. The result points from b towards
    // a: with a.x = 5 and b.x = 8, x is -1.
    auto sign = [](Float d) { return d == 0 ? 0 : num::toInt(d / std::fabs(d)); };
    return VxPoint::get(sign(a.x - b.x), sign(a.y - b.y));
}

String U::dirStr(std::optional<Int> x, std::optional<Int> y) {
    const Int dx = x.value_or(0), dy = y.value_or(0);
    // A missing value counts as 0. The x step is tested before the y step, and the two fail
    // differently: a bad x gives "NONE", while a bad y gives an empty text. Both tests must come
    // before the table is read, as the steps plus 1 are its indices: (1, -1) reads names[2][0],
    // "NE".
    if (dx != 0 && dx != 1 && dx != -1) return "NONE";
    static constexpr const char* names[3][3] = {
        {"NW", "W", "SW"},   // x = -1
        {"N", "NONE", "S"},  // x = 0
        {"NE", "E", "SE"},   // x = 1
    };
    if (dy != 0 && dy != 1 && dy != -1) return "";
    return names[dx + 1][dy + 1];
}

}  // namespace vexel
