/*
 * Turns a font name or asset id, a size and a style into a shared GlyphCache. A request is looked
 * up in lookups_ first; on a miss, resolve finds the family, pick chooses a file and what is left
 * to synthesise, and makeCache finds or builds the cache. The constructor fills the families from
 * FontTable, and resolve adds one for a font asset outside it. The maps hand out raw pointers,
 * which stay valid because families, faces and caches are kept until the destructor.
 */
#include "platform/text/FontLibrary.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "platform/text/FontFace.h"
#include "platform/text/FontTable.h"
#include "platform/text/GlyphCache.h"

namespace platform {

namespace {

std::string_view baseName(std::string_view path) {
    size_t cut = path.find_last_of("/\\:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

int styleIndex(FontStyle s) { return static_cast<int>(s); }

}  // namespace

FontLibrary& FontLibrary::get() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&ft_)) {
        ft_ = nullptr;
        VX_TRACE("FontLibrary", "FontLibrary", "FreeType could not be initialised; text is not drawn");
    }
    for (const FontTable::Row& row : FontTable::rows()) {
        // A name seen for the first time yields a null entry here and gets a new family; later
        // rows add their style to it. The two "Monsterrat" rows make one family with two files.
        Family*& fam = byName_[row.name];
        if (!fam) {
            families_.push_back(std::make_unique<Family>());
            fam = families_.back().get();
            fam->name = row.name;
        }
        Source& src = fam->styles[styleIndex(row.style)];
        src.assetId = String(FontTable::ASSET_FOLDER) + row.asset;
        src.path = row.system;
        // Row order matters for an asset used by several names, as the first row keeps it:
        // "vera.ttf" belongs to "Bitstream Vera Sans", not to "_sans".
        byAsset_.try_emplace(row.asset, fam, row.style);
    }
    for (const char* name : FontTable::fallbacks()) {
        auto it = byName_.find(name);
        if (it != byName_.end()) fallbacks_.push_back(it->second);
    }
}

FontLibrary::~FontLibrary() {
    // A cache releases an FT_Size that belongs to a face, and a face needs the FreeType library to
    // close, so the order is caches, faces, library.
    caches_.clear();
    faces_.clear();
    if (ft_) FT_Done_FreeType(ft_);
}

// A face that fails to open is stored as null, so it is tried and traced only once. Families that
// share an asset id share the face.
FontFace* FontLibrary::face(const Source& source) {
    String key = source.assetId.empty() ? source.path : source.assetId;
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    std::unique_ptr<FontFace> f;
    String error;
    if (ft_) {
        if (!source.assetId.empty() && Assets::exists(source.assetId, AssetType::FONT)) {
            if (auto path = Assets::getPath(source.assetId)) {
                f = FontFace::openFile(ft_, *path, error);
            } else if (auto bytes = Assets::getBytes(source.assetId)) {
                f = FontFace::openMemory(ft_, std::move(*bytes), error);
            }
        }
        // The system path is used when the asset is absent or did not open.
        if (!f && !source.path.empty()) f = FontFace::openFile(ft_, source.path, error);
        if (!f)
            VX_TRACE("FontLibrary", "face",
                     "cannot open the font " + key + (error.empty() ? String() : ": " + error) +
                         " (scripts/setup installs the font packages)");
    }
    FontFace* raw = f.get();
    faces_.emplace(std::move(key), std::move(f));
    return raw;
}

FontLibrary::Resolved FontLibrary::resolve(std::string_view font) {
    String name(font);
    if (auto it = byName_.find(name); it != byName_.end()) return {it->second, FontStyle::REGULAR};
    if (auto it = byAsset_.find(String(baseName(font))); it != byAsset_.end())
        return {it->second.first, it->second.second};
    if (!font.empty() && Assets::exists(font, AssetType::FONT)) {
        // The asset becomes a family of its own, named by its id and with only a regular file, so
        // the next request for that id ends at the byName_ lookup.
        families_.push_back(std::make_unique<Family>());
        Family* fam = families_.back().get();
        fam->name = name;
        fam->styles[styleIndex(FontStyle::REGULAR)].assetId = name;
        byName_[name] = fam;
        return {fam, FontStyle::REGULAR};
    }
    if (unknownReported_.insert(name).second)
        VX_TRACE("FontLibrary", "resolve",
                 "no font named \"" + name + "\"; drawing it in " + String(FontTable::DEFAULT_FONT));
    // FontTable must keep a row for DEFAULT_FONT, since at() throws when the name is absent.
    return {byName_.at(String(FontTable::DEFAULT_FONT)), FontStyle::REGULAR};
}

FontFace* FontLibrary::pick(const Family& family, FontStyle style, bool& synthBold, bool& synthItalic) {
    bool bold = isBold(style), italic = isItalic(style);
    // Nearest style first: the exact file, then one that has either half, then regular.
    const FontStyle order[4][4] = {
        {FontStyle::REGULAR, FontStyle::REGULAR, FontStyle::REGULAR, FontStyle::REGULAR},
        {FontStyle::BOLD, FontStyle::REGULAR, FontStyle::REGULAR, FontStyle::REGULAR},
        {FontStyle::ITALIC, FontStyle::REGULAR, FontStyle::REGULAR, FontStyle::REGULAR},
        {FontStyle::BOLD_ITALIC, FontStyle::BOLD, FontStyle::ITALIC, FontStyle::REGULAR},
    };
    // Bold italic in "Monsterrat" has no file of its own, so the bold file is taken and
    // synthItalic is set. A candidate whose file does not open is passed over in the same way.
    for (FontStyle candidate : order[styleIndex(style)]) {
        const Source& src = family.styles[styleIndex(candidate)];
        if (src.empty()) continue;
        FontFace* f = face(src);
        if (!f) continue;
        FontStyle has = f->style();
        // A file in a bold or italic slot counts as that style whatever its own flags say. A file
        // in the regular slot is judged by its flags, so one that already draws bold is not
        // emboldened again.
        if (candidate != FontStyle::REGULAR) has = candidate;
        synthBold = bold && !isBold(has);
        synthItalic = italic && !isItalic(has);
        return f;
    }
    synthBold = synthItalic = false;
    return nullptr;
}

GlyphCache* FontLibrary::makeCache(FontFace* f, Float size, bool synthBold, bool synthItalic,
                                   bool withFallbacks) {
    // The face address identifies the face, null included, and the size counts in 64ths of a
    // pixel, so 12.5 gives 800. The "+" keeps a cache with fallbacks apart from the bare one that
    // serves as a fallback, which ends the chain after one level.
    String key = std::to_string(reinterpret_cast<uintptr_t>(f)) + '/' +
                 std::to_string(std::lround(size * 64)) + (synthBold ? "b" : "") + (synthItalic ? "i" : "") +
                 (withFallbacks ? "+" : "");
    auto it = caches_.find(key);
    if (it != caches_.end()) return it->second.get();
    auto cache = std::make_unique<GlyphCache>(f, size, synthBold, synthItalic);
    GlyphCache* raw = cache.get();
    caches_.emplace(std::move(key), std::move(cache));
    if (withFallbacks) {
        std::vector<GlyphCache*> fallbacks;
        FontStyle style = fontStyleOf(synthBold, synthItalic);
        // Fallbacks should match what is seen: a bold file with a synthesised slant asks them for
        // bold italic.
        if (f) style = fontStyleOf(synthBold || isBold(f->style()), synthItalic || isItalic(f->style()));
        for (Family* fam : fallbacks_) {
            bool b, i;
            FontFace* ff = pick(*fam, style, b, i);
            if (!ff || ff == f) continue;
            GlyphCache* fc = makeCache(ff, size, b, i, false);
            if (std::find(fallbacks.begin(), fallbacks.end(), fc) == fallbacks.end()) fallbacks.push_back(fc);
        }
        raw->setFallbacks(std::move(fallbacks));
    }
    return raw;
}

GlyphCache* FontLibrary::cache(std::string_view font, Float size, bool bold, bool italic) {
    // Written as a negation so that NaN also becomes MIN_SIZE.
    if (!(size >= MIN_SIZE)) size = MIN_SIZE;
    if (size > MAX_SIZE) size = MAX_SIZE;
    const long size64 = std::lround(size * 64);
    const FontStyle requested = fontStyleOf(bold, italic);
    auto it = lookups_.find(font);
    if (it != lookups_.end())
        for (const Lookup& l : it->second)
            if (l.size64 == size64 && l.style == requested) return l.cache;

    Resolved r = resolve(font);
    // The style of the asset is added to the request: "verab.ttf" asked for in italic gives bold
    // italic.
    FontStyle style = fontStyleOf(bold || isBold(r.inherent), italic || isItalic(r.inherent));
    bool synthBold = false, synthItalic = false;
    FontFace* f = pick(*r.family, style, synthBold, synthItalic);
    if (!f) {
        // The family's files are all missing: fall back to any font that opens.
        for (Family* fam : fallbacks_)
            if ((f = pick(*fam, style, synthBold, synthItalic))) break;
    }
    // The rounded size is passed on, so that requests sharing a cache do not depend on which came
    // first: 12.51 becomes 801 / 64 = 12.515625.
    GlyphCache* c = makeCache(f, size64 / 64.0, synthBold, synthItalic, true);
    if (it == lookups_.end()) it = lookups_.emplace(String(font), std::vector<Lookup>()).first;
    it->second.push_back({size64, requested, c});
    return c;
}

String FontLibrary::fontNameOfAsset(std::string_view id) {
    if (id.empty()) return {};
    if (auto it = byAsset_.find(String(baseName(id))); it != byAsset_.end()) return it->second.first->name;
    if (!Assets::exists(id, AssetType::FONT)) return {};
    Resolved r = resolve(id);
    FontFace* f = face(r.family->styles[styleIndex(FontStyle::REGULAR)]);
    // The id itself serves as the name here, because resolve accepts it too.
    if (!f || f->familyName().empty()) return String(id);
    // Registers the family name as well, so that a later request by that name finds this asset. A
    // name already taken keeps its family.
    byName_.try_emplace(f->familyName(), r.family);
    return f->familyName();
}

FontStyle FontLibrary::styleOfAsset(std::string_view id) {
    // For a file in the table the row decides, without opening it; other assets are opened and
    // judged by their style flags.
    if (auto it = byAsset_.find(String(baseName(id))); it != byAsset_.end()) return it->second.second;
    if (!Assets::exists(id, AssetType::FONT)) return FontStyle::REGULAR;
    Resolved r = resolve(id);
    FontFace* f = face(r.family->styles[styleIndex(FontStyle::REGULAR)]);
    return f ? f->style() : FontStyle::REGULAR;
}

}  // namespace platform
