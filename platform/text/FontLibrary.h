#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Types.h"
#include "platform/text/FontStyle.h"

namespace platform {

class FontFace;
class GlyphCache;

// Finds the glyph cache for a font name (or font asset id), a size and a style. Fonts come
// from FontTable; a font asset id outside the table is opened from the asset store; any
// other name draws in FontTable::DEFAULT_FONT, with one trace line per name. A style the
// font has no file for is synthesised from its regular file.
//
// Faces and caches live as long as the library: a text field may keep the caches it uses.
class FontLibrary {
public:
    static FontLibrary& get();

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    // Never null. Sizes are clamped to MIN_SIZE .. MAX_SIZE.
    GlyphCache* cache(std::string_view font, Float size, bool bold, bool italic);

    // The registered font name of a font asset id ("assets/fonts/vcr.ttf" gives
    // "VCR OSD Mono"); for a font asset outside the table, its family name. Empty when
    // the id names no font.
    String fontNameOfAsset(std::string_view id);
    // The style the asset's file draws ("verab.ttf" is bold).
    FontStyle styleOfAsset(std::string_view id);

    static constexpr Float MIN_SIZE = 1;
    static constexpr Float MAX_SIZE = 1000;

private:
    FontLibrary();

    // Where a face comes from: a file path, or an asset id read through the asset store.
    struct Source {
        String path;
        String assetId;
        bool empty() const { return path.empty() && assetId.empty(); }
        String key() const { return path.empty() ? "asset:" + assetId : path; }
    };
    struct Family {
        String name;
        std::array<Source, 4> styles;  // by FontStyle
    };
    struct Resolved {
        Family* family;
        FontStyle inherent;  // the style the name itself selects (a bold file's asset id)
    };

    Resolved resolve(std::string_view font);
    FontFace* face(const Source& source);
    // The face for style within family and what is left to synthesise.
    FontFace* pick(const Family& family, FontStyle style, bool& synthBold, bool& synthItalic);
    GlyphCache* makeCache(FontFace* face, Float size, bool synthBold, bool synthItalic, bool withFallbacks);

    FT_Library ft_ = nullptr;
    std::vector<std::unique_ptr<Family>> families_;
    std::unordered_map<String, Family*> byName_;
    std::unordered_map<String, std::pair<Family*, FontStyle>> byAsset_;  // asset file name
    std::unordered_map<String, std::unique_ptr<FontFace>> faces_;        // null: could not be opened
    std::unordered_map<String, std::unique_ptr<GlyphCache>> caches_;
    // Finds without building a key string, so that a hit allocates nothing.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Lookup {
        long size64;
        FontStyle style;
        GlyphCache* cache;
    };
    std::unordered_map<String, std::vector<Lookup>, NameHash, std::equal_to<>> lookups_;
    std::unordered_set<String> unknownReported_;
    std::vector<Family*> fallbacks_;
};

}  // namespace platform
