#pragma once

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/math/VxRect.h"

namespace vexel {

// A resizable panel: its picture is painted from a source image cut into a 3 by 3 grid of
// sections. Corners keep their size, the edges stretch or repeat along their side and the
// middle fills the rest.
//
// Three caches, shared by every panel, keep painting rare:
// - the engine's bitmap cache holds each finished picture under a graphic key that
//   describes the paint completely, so an identical panel loads it without painting;
// - the section cache holds the sections cut from sources, by section key;
// - the paint counter records, per paint id, how many panels show that paint and which
//   sections it used, and drops those sections when the last of them lets go.
// The maps are made by the first paint; the scratch objects by init() (called with the
// widget library's start-up, else on first use). Main thread only; painting is not
// re-entrant.
class VxUI9SliceSprite : public VxUISprite {
    VX_CLASS_NAME(VxUI9SliceSprite, "vexel.addons.ui.VxUI9SliceSprite");
    VX_PROPERTIES(VxUI9SliceSprite)
public:
    using Slices = std::vector<Int>;
    using SectionMap = std::unordered_map<String, Ref<VxRect>>;

    // Tile flags: a set bit repeats along that axis, a clear one stretches.
    static constexpr Int TILE_NONE = 0x00;
    static constexpr Int TILE_H = 0x10;
    static constexpr Int TILE_V = 0x01;
    static constexpr Int TILE_BOTH = 0x11;

    // One paint id: the panels that show it, and the section keys it used.
    struct PaintRecord {
        Int useCount = 0;
        std::optional<std::vector<String>> subKeys;
    };

    // Sizes itself to the rectangle's width and height (its position is not used) by
    // painting, or with skipPaint only takes that size. A null graphic is the default
    // chrome; a bitmap is named by the id. A colour of -1 is opaque white: no tint.
    VxUI9SliceSprite(Float x, Float y, const VxGraphicAsset& graphic, const platform::Rectangle& rect,
                     std::optional<Slices> slice9 = std::nullopt, Int tile = TILE_NONE, Bool smooth = false,
                     const String& id = String(), Float ratio = -1, const Ref<VxPoint>& resizePoint = nullptr,
                     Int resizeRatioAxis = RESIZE_RATIO_Y, Bool skipPaint = false, Int color = -1);
    ~VxUI9SliceSprite() override;

    // [SECTION] Fields
    // The paint id of the picture this panel painted and counts as a user of.
    String paintScale9_id;

    // The grid, tiling and smoothing every paint uses.
    const std::optional<Slices>& get_slice9() const { return _slice9; }
    Int get_tile() const { return _tile; }
    Bool get_smooth() const { return _smooth; }
    // The source: an asset id, the key of a given graphic, or the caller's id of raw pixels.
    const String& get_asset_id() const { return _asset_id; }
    const Ref<platform::BitmapData>& get_raw_pixels() const { return _raw_pixels; }

private:
    std::optional<Slices> _slice9;
    Int _tile = TILE_NONE;
    Bool _smooth = false;
    String _asset_id;
    Ref<platform::BitmapData> _raw_pixels;

public:
    // [SECTION] Shared caches
    static inline Int bitmapsCreated = 0;
    static inline Bool useSectionCache = true;
    static inline std::unique_ptr<std::unordered_map<String, Ref<platform::BitmapData>>> sectionCache;
    static inline std::unique_ptr<std::unordered_map<String, PaintRecord>> cacheCounter;

private:
    static inline std::unique_ptr<SectionMap> _staticRects;

public:
    // The scratch objects every paint reuses.
    static void init();

    // [SECTION] Operations
    // Loads the picture of the new size from the bitmap cache, or paints it.
    void resize(Float w, Float h) override;
    void destroy() override;
    // One panel less shows the paint; the last one purges its sections.
    static void noLongerUsingCachedID(const String& paintId);
    static void purgeSections(const String& paintId);

    // Four comma-separated integers (a part that is no number counts as 0); null unless
    // there are exactly four parts.
    static std::optional<platform::Rectangle> getRectFromString(const String& text);
    static std::optional<Slices> getRectIntsFromString(const String& text);
    static String makePaintScale9Id(const String& assetId, const Slices& slice9, const VxRect& target);
    // Paints the source's nine sections into the target area of the canvas, records the
    // paint and returns its id; "" for a null slice list, and (with a trace line) for a
    // source that no route finds, painting nothing.
    static String paintScale9(platform::BitmapData& canvas, const String& assetId, const Slices* slice9,
                              VxRect& target, Int tile = TILE_NONE, Bool smooth = false,
                              const Ref<platform::BitmapData>& raw = nullptr);
    // The nine named sections into the target (truncated in place); a name missing from
    // the map paints nothing and counts as an empty section.
    static void paintCompoundBitmap(platform::BitmapData& canvas, const String& assetId,
                                    const SectionMap& sections, VxRect& target, Int tile = TILE_NONE,
                                    Bool smooth = false, const Ref<platform::BitmapData>& raw = nullptr);
    // One section, cut from the source or taken from the section cache, into the destination
    // (both rectangles truncated in place).
    static void paintBitmapSection(platform::BitmapData& canvas, const String& assetId, VxRect& source,
                                   VxRect& destination,
                                   const Ref<platform::BitmapData>& sourceBitmap = nullptr,
                                   Int tile = TILE_NONE, Bool smooth = false,
                                   const Ref<platform::BitmapData>& raw = nullptr);
    // Fills the area with the section, stretched or repeated per axis. A section without
    // width or height paints nothing.
    static void bitmapFillRect(platform::BitmapData& canvas, const platform::Rectangle& area,
                               const platform::BitmapData& section, Int tile = TILE_NONE,
                               Bool smooth = false);

    // [SECTION] Keys
    static String graphicKey(const String& assetId, const Slices& slice9, Int width, Int height, Int tile,
                             Bool smooth);
    static String sectionKey(const String& assetId, const VxRect& rect);

private:
    struct Scratch;
    static std::unique_ptr<Scratch> _scratch;
    static Scratch& scratch();
    // The source while a paint runs, looked up once and only when a section must be cut.
    struct Source;
    static inline Source* _source = nullptr;
    static Ref<platform::BitmapData> sourceOf(const String& assetId, const Ref<platform::BitmapData>& raw);
};

}  // namespace vexel
