/*
 * Maps characters to glyphs and gives their advances and grey bitmaps for one face at one size.
 * The glyph that find returns belongs to the cache it returns, so advance and bitmap must be
 * called on that one. Bitmaps sit in a hash table whose entries point by offset into pixels_. The
 * list of caches and the byte count are static, which lets one cache enforce the budget over all.
 * An FT_Face is shared between sizes, so loadOutline activates this cache's own FT_Size first.
 */
#include "platform/text/GlyphCache.h"

#include <limits>

#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/text/FontFace.h"

namespace platform {

namespace {

constexpr Float k26_6 = 64.0;
// The slant of synthesised italics (x shifts by this much per unit of height).
constexpr FT_Fixed kSlant = 0x0366A;  // 0.2126 in 16.16

}  // namespace

GlyphCache::GlyphCache(FontFace* face, Float size, bool synthBold, bool synthItalic)
    : face_(face), size_(size), synthBold_(synthBold), synthItalic_(synthItalic) {
    all().push_back(this);
    // These stand when there is no usable face: size 20 gives ascent 16, descent 4 and an
    // underline 1.25 thick.
    ascent_ = size * 0.8;
    descent_ = size * 0.2;
    underlinePos_ = size * 0.1;
    underlineThickness_ = std::max(1.0, size / 16);
    if (!face_) return;
    FT_Face f = face_->face();
    // At 72 dpi a point is a pixel, so size 12.5 is passed as 800 in 26.6 units. On failure the
    // cache drops its face and goes on as one without.
    if (FT_New_Size(f, &ftSize_) || FT_Activate_Size(ftSize_) ||
        FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(size * k26_6)), 72, 72)) {
        if (ftSize_) FT_Done_Size(ftSize_);
        ftSize_ = nullptr;
        face_ = nullptr;
        return;
    }
    // Unrounded metrics from the font units, so that layout does not depend on hinting.
    Float scale = size / f->units_per_EM;
    ascent_ = f->ascender * scale;
    descent_ = -f->descender * scale;
    if (f->underline_thickness > 0) underlineThickness_ = std::max(1.0, f->underline_thickness * scale);
    // FreeType gives the middle of the underline, negative below the baseline. With 1000 units per
    // em, position -100 and thickness 50, size 20 gives 2 - 0.5 = 1.5 to its top.
    underlinePos_ = -f->underline_position * scale - underlineThickness_ / 2;
    // One 24th of the size: at 24 pixels the strength is 64, a whole pixel.
    if (synthBold_) emboldenStrength_ = std::max<FT_Pos>(1, std::lround(size * k26_6 / 24));
}

GlyphCache::~GlyphCache() {
    // Gives this cache's bytes back to the shared count before it leaves the list. The face must
    // still be open for FT_Done_Size below.
    forgetBitmaps();
    auto& caches = all();
    caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
    if (ftSize_) FT_Done_Size(ftSize_);
}

std::vector<GlyphCache*>& GlyphCache::all() {
    // Never destroyed: caches owned by other statics may outlive it otherwise.
    static auto* caches = new std::vector<GlyphCache*>();
    return *caches;
}

size_t& GlyphCache::bitmapBytes() {
    static size_t bytes = 0;
    return bytes;
}

void GlyphCache::forgetBitmaps() {
    // Must come before pixels_ is cleared, as its size is what this cache has added to the total.
    bitmapBytes() -= pixels_.size();
    bitmaps_ = {};
    bitmapCount_ = 0;
    pixels_ = {};
    extents_ = {};
}

bool GlyphCache::activate() { return face_ && FT_Activate_Size(ftSize_) == 0; }

GlyphCache* GlyphCache::find(char32_t cp, uint32_t& glyph) {
    if (cp < ascii_.size()) {
        AsciiGlyph& a = ascii_[cp];
        // findUncached never returns null, so an ASCII character is searched once, even one that
        // no font has, until setFallbacks clears the table.
        if (!a.cache) a.cache = findUncached(cp, a.glyph);
        glyph = a.glyph;
        return a.cache;
    }
    return findUncached(cp, glyph);
}

GlyphCache* GlyphCache::findUncached(char32_t cp, uint32_t& glyph) {
    if (face_) {
        glyph = face_->glyphIndex(cp);
        if (glyph) return this;
    }
    for (GlyphCache* fb : fallbacks_) {
        if (!fb->face_) continue;
        uint32_t g = fb->face_->glyphIndex(cp);
        if (g) {
            glyph = g;
            return fb;
        }
    }
    glyph = 0;
    return this;
}

bool GlyphCache::loadOutline(uint32_t glyph) {
    if (!activate()) return false;
    FT_Face f = face_->face();
    // Embedded bitmaps are refused because the steps below need an outline. Loading refills the
    // face's glyph slot, so emboldening and slanting do not add up over calls.
    if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
    if (f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Outline& o = f->glyph->outline;
    if (synthBold_) FT_Outline_Embolden(&o, emboldenStrength_);
    if (synthItalic_) {
        FT_Matrix m{0x10000, kSlant, 0, 0x10000};
        FT_Outline_Transform(&o, &m);
    }
    return true;
}

Float GlyphCache::advance(uint32_t glyph) {
    if (glyph < advances_.size() && !std::isnan(advances_[glyph])) return advances_[glyph];
    Float adv = size_ * 0.5;
    FT_Fixed units = 0;
    // Unscaled units need no active size. An advance of 1024 in a 2048-unit em at size 20 is 10
    // pixels.
    if (face_ && FT_Get_Advance(face_->face(), glyph, FT_LOAD_NO_SCALE, &units) == 0) {
        // From the font units, unhinted: the same at every position and exact at every size.
        adv = static_cast<Float>(units) * size_ / face_->face()->units_per_EM;
        if (synthBold_) adv += emboldenStrength_ / k26_6;
    }
    if (glyph >= advances_.size())
        advances_.resize(size_t(glyph) + 1, std::numeric_limits<Float>::quiet_NaN());
    advances_[glyph] = adv;
    return adv;
}

// The reference holds only until a later miss, on this cache or another, which may grow the table
// or drop the bitmaps.
const GlyphCache::Bitmap& GlyphCache::bitmap(uint32_t glyph, int binX, int binY) {
    // Both bins must lie in 0 to SUBPIXELS - 1. Glyph 65 at bins 2 and 1 gives 65 * 256 + 33 =
    // 16673.
    uint64_t key = (static_cast<uint64_t>(glyph) << 8) | static_cast<uint64_t>(binX << 4 | binY);
    if (const Bitmap* known = findBitmap(key)) return *known;
    Bitmap bm;
    if (loadOutline(glyph)) {
        FT_GlyphSlot slot = face_->face()->glyph;
        // y grows upwards in the outline: a pen lower on screen moves the outline down.
        FT_Outline_Translate(&slot->outline, binX * 64 / SUBPIXELS, -binY * 64 / SUBPIXELS);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
            slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_Bitmap& src = slot->bitmap;
            bm.left = slot->bitmap_left;
            bm.top = slot->bitmap_top;
            bm.width = static_cast<Int>(src.width);
            bm.height = static_cast<Int>(src.rows);
            const size_t bytes = static_cast<size_t>(bm.width) * bm.height;
            // The sweep includes this cache, so it must run before the offset is taken from
            // pixels_.size(). The rendered source lies in FreeType's slot and is not touched.
            if (bitmapBytes() + bytes > BITMAP_BUDGET)
                for (GlyphCache* c : all()) c->forgetBitmaps();
            bm.offset = static_cast<uint32_t>(pixels_.size());
            pixels_.resize(pixels_.size() + bytes);
            bitmapBytes() += bytes;
            for (Int y = 0; y < bm.height; ++y) {
                // Source rows are pitch bytes apart and may be padded; the copy packs them to
                // exactly width bytes.
                const unsigned char* row = src.buffer + static_cast<ptrdiff_t>(y) * src.pitch;
                std::copy(row, row + bm.width,
                          pixels_.begin() + bm.offset + static_cast<size_t>(y) * bm.width);
            }
            if (bm.width > 0 && bm.height > 0) {
                if (glyph >= extents_.size()) extents_.resize(size_t(glyph) + 1);
                Extent& e = extents_[glyph];
                // A fresh extent is 1 to 0, which marks it unset. Bitmaps at left 1 with widths 7
                // and 8 widen it to [1, 9).
                const bool first = e.left > e.right;
                e.left = first ? bm.left : std::min(e.left, bm.left);
                e.right = first ? bm.left + bm.width : std::max(e.right, bm.left + bm.width);
            }
        }
    }
    // A glyph that could not be rendered is stored as an empty bitmap, so it is not tried again on
    // each draw.
    return addBitmap(key, bm);
}

namespace {

// The mask needs a power-of-two table, which starting at 512 and doubling provides.
size_t slotOf(uint64_t key, size_t mask) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

const GlyphCache::Bitmap* GlyphCache::findBitmap(uint64_t key) const {
    if (bitmaps_.empty()) return nullptr;
    const size_t mask = bitmaps_.size() - 1;
    // The probe ends because addBitmap leaves at least half of the slots empty.
    for (size_t i = slotOf(key, mask);; i = (i + 1) & mask) {
        const BitmapSlot& slot = bitmaps_[i];
        if (slot.key == key) return &slot.bitmap;
        if (slot.key == NO_KEY) return nullptr;
    }
}

// Does not look for duplicates: the caller must know that the key is absent.
const GlyphCache::Bitmap& GlyphCache::addBitmap(uint64_t key, const Bitmap& bitmap) {
    // 512 slots take 256 bitmaps, and the 257th doubles the table. Re-adding the old entries
    // counts them anew and cannot trigger another growth; their pixel offsets stay as they were.
    if ((bitmapCount_ + 1) * 2 > bitmaps_.size()) {
        // A text's characters at their four by four pen offsets fit in the first table.
        const size_t slots = std::max<size_t>(512, bitmaps_.size() * 2);
        std::vector<BitmapSlot> old = std::exchange(bitmaps_, std::vector<BitmapSlot>(slots));
        bitmapCount_ = 0;
        for (const BitmapSlot& slot : old)
            if (slot.key != NO_KEY) addBitmap(slot.key, slot.bitmap);
    }
    const size_t mask = bitmaps_.size() - 1;
    size_t i = slotOf(key, mask);
    while (bitmaps_[i].key != NO_KEY) i = (i + 1) & mask;
    bitmaps_[i] = {key, bitmap};
    ++bitmapCount_;
    return bitmaps_[i].bitmap;
}

}  // namespace platform
