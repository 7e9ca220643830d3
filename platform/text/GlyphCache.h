#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <vector>

#include "platform/core/Types.h"

namespace platform {

class FontFace;

// The glyphs of one face at one size and style: advances, line metrics and coverage
// bitmaps (8-bit), rasterised on first use at each of SUBPIXELS × SUBPIXELS sub-pixel
// offsets so that text drawn at fractional positions stays sharp and exact. Everything
// rasterised stays cached, so drawing the same text again allocates nothing.
//
// A cache without a face (no font file could be opened) still lays text out, with
// advances of half the size, and draws nothing.
//
// The bitmaps of all caches together stay under BITMAP_BUDGET bytes: past it, every cache
// forgets its bitmaps and rasterises again what is drawn next.
class GlyphCache {
public:
    static constexpr int SUBPIXELS = 4;
    static constexpr size_t BITMAP_BUDGET = 64u << 20;

    struct Bitmap {
        Int left = 0;  // from the pen position to the first column
        Int top = 0;   // from the baseline up to the first row
        Int width = 0;
        Int height = 0;
        uint32_t offset = 0;  // into pixels()
    };

    // size in pixels; synthBold and synthItalic embolden and slant the outlines of a face
    // that has no such style of its own.
    GlyphCache(FontFace* face, Float size, bool synthBold, bool synthItalic);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    FontFace* face() const { return face_; }
    Float size() const { return size_; }
    Float ascent() const { return ascent_; }
    Float descent() const { return descent_; }
    // Below the baseline, to the top of the underline.
    Float underlinePosition() const { return underlinePos_; }
    Float underlineThickness() const { return underlineThickness_; }

    // The caches tried, in order, for characters this face lacks.
    void setFallbacks(std::vector<GlyphCache*> fallbacks) {
        fallbacks_ = std::move(fallbacks);
        ascii_ = {};
    }
    // The cache that draws cp and its glyph there: this cache when its face has the
    // character, else the first fallback that has it, else this cache's missing-glyph box.
    GlyphCache* find(char32_t cp, uint32_t& glyph);

    Float advance(uint32_t glyph);
    // The coverage of glyph with its pen at sub-pixel offset (binX, binY) / SUBPIXELS.
    const Bitmap& bitmap(uint32_t glyph, int binX, int binY);
    const uint8_t* pixels() const { return pixels_.data(); }
    // The columns, from the pen's whole pixel, that the bitmaps of glyph made so far cover
    // ([left, right)); false when none with pixels was made. A bitmap at another offset
    // lies at most one column further out on each side.
    bool madeExtent(uint32_t glyph, Int& left, Int& right) const {
        if (glyph >= extents_.size() || extents_[glyph].left > extents_[glyph].right) return false;
        left = extents_[glyph].left;
        right = extents_[glyph].right;
        return true;
    }

private:
    GlyphCache* findUncached(char32_t cp, uint32_t& glyph);
    bool activate();
    bool loadOutline(uint32_t glyph);
    void forgetBitmaps();

    static std::vector<GlyphCache*>& all();
    static size_t& bitmapBytes();

    FontFace* face_;
    FT_Size ftSize_ = nullptr;
    Float size_;
    bool synthBold_;
    bool synthItalic_;
    FT_Pos emboldenStrength_ = 0;  // 26.6
    Float ascent_ = 0;
    Float descent_ = 0;
    Float underlinePos_ = 0;
    Float underlineThickness_ = 1;
    std::vector<GlyphCache*> fallbacks_;
    // Advances by glyph index (NaN: not looked up yet), and the glyph of each ASCII code
    // point (null cache: not looked up yet): layout asks for them once per character.
    std::vector<Float> advances_;
    struct AsciiGlyph {
        GlyphCache* cache = nullptr;
        uint32_t glyph = 0;
    };
    std::array<AsciiGlyph, 128> ascii_{};
    // The bitmaps by key (glyph << 8 | sub-pixel bins): open addressing with linear probing,
    // at most half full, so a new bitmap costs no allocation until the table doubles.
    struct BitmapSlot {
        uint64_t key = NO_KEY;
        Bitmap bitmap;
    };
    static constexpr uint64_t NO_KEY = ~uint64_t(0);
    const Bitmap* findBitmap(uint64_t key) const;
    const Bitmap& addBitmap(uint64_t key, const Bitmap& bitmap);
    std::vector<BitmapSlot> bitmaps_;
    size_t bitmapCount_ = 0;
    std::vector<uint8_t> pixels_;
    struct Extent {
        Int left = 1, right = 0;  // none yet
    };
    std::vector<Extent> extents_;  // by glyph
};

}  // namespace platform
