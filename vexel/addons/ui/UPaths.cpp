// U: asset paths, fonts, sounds, JSON and path separators.
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

using namespace utext;

namespace {

// The file-name letter of a font style word.
std::string_view fontSuffix(const std::optional<String>& style) {
    // A missing or unknown style adds nothing to the file name. Case doesn't matter: "Bold-Italic"
    // gives "z".
    if (!style) return "";
    String s = toLower(*style);
    if (s == "b" || s == "bold") return "b";
    static constexpr std::string_view both[] = {"bi",    "bold-italic", "boldi",      "bolditalic", "ib",
                                                "ibold", "italic-bold", "italicbold", "z"};
    for (std::string_view w : both)
        if (s == w) return "z";
    if (s == "i" || s == "italic") return "i";
    return "";
}

constexpr std::string_view kFontFolder = "assets/fonts/";

bool fontExists(const String& id) {
    std::optional<String> safe = U::safeAssetId(id);
    return safe && platform::Assets::exists(*safe, platform::AssetType::FONT);
}

}  // namespace

String U::gfx(std::optional<String> id, const std::optional<String>& dir1, const std::optional<String>& dir2,
              const std::optional<String>& dir3, const std::optional<String>& dir4, Bool) {
    String s = id ? toLower(*id) : String();
    String prefix;
    const std::optional<String>* dirs[] = {&dir1, &dir2, &dir3, &dir4};
    // The first missing or empty folder ends the prefix, so later ones are ignored. The folders
    // keep their case, unlike the id.
    for (const std::optional<String>* d : dirs) {
        if (!*d || (*d)->empty()) break;
        prefix += **d + "/";
    }
    if (!prefix.empty()) s = prefix + s;
    // Dashes become underscores in the folders too, except in a "raw:" id: gfx("Icon-Big", "UI")
    // gives "assets/gfx/UI/icon_big.png".
    if (!startsWith(s, "raw:"))
        for (char& c : s)
            if (c == '-') c = '_';
    return get_gfx(s);
}

String U::get_gfx(std::string_view text) {
    // The extension is taken off here and put back below, so that names with and without it give
    // the same id. Names without ".jpg" become ".png".
    const std::string_view ext = contains(text, ".jpg") ? ".jpg" : ".png";
    String s(text);
    if (s.size() > 4 && contains(s, ext)) s.resize(s.size() - 4);
    String result;
    if (startsWith(s, "raw:") || startsWith(s, "RAW:"))
        result = s.substr(4) + String(ext);
    else if (startsWith(s, "assets/gfx/"))
        result = s + String(ext);
    else
        result = "assets/gfx/" + s + String(ext);
    // Stitch descriptions are text files, so the image extension just added to them is removed
    // again.
    const String stitched = ".stitch.txt" + String(ext);
    if (contains(result, stitched)) result = replaceAll(result, stitched, ".stitch.txt");
    return result;
}

String U::_font(std::string_view name, const std::optional<String>& style) {
    String id = startsWith(name, kFontFolder) ? String(name) : String(kFontFolder) + String(name);
    return id + String(fontSuffix(style));
}

String U::fontStr(std::string_view name, const std::optional<String>& style) { return _font(name, style); }

String U::font(std::string_view name, const std::optional<String>& style,
               const std::optional<String>& extension) {
    const String ext = extension.value_or(".ttf");
    String candidate = _font(name, style);
    if (!contains(candidate, ext)) candidate += ext;
    candidate = FontFixer::add(candidate);
    // The inner call asks for ".otf" and so cannot come back here, which ends the recursion after
    // one step. When neither file exists, the ".ttf" id is returned.
    if (!fontExists(candidate) && ext == ".ttf") {
        String otf = font(name, style, String(".otf"));
        if (fontExists(otf)) return otf;
    }
    return candidate;
}

String U::sfx(std::string_view id) {
    String s = startsWith(id, "RAW:") ? String(id.substr(4)) : "assets/sfx/" + String(id);
    return s + ".ogg";
}

Dynamic U::json(std::string_view id, const std::optional<String>& extension,
                const std::optional<String>& folder) {
    const String requested = folder.value_or("assets/json/") + String(id) + "." + extension.value_or("json");
    std::optional<String> assetId = safeAssetId(requested);
    if (!assetId) {
        VX_TRACE("U", "json", "refused an id that leaves the asset folders: " + requested);
        return nullptr;
    }
    // A missing or empty file gives a null value, while text that cannot be parsed throws, so
    // callers can tell the two apart.
    if (!platform::Assets::exists(*assetId, platform::AssetType::TEXT)) return nullptr;
    std::optional<String> text = platform::Assets::getText(*assetId);
    if (!text || text->empty()) return nullptr;
    try {
        return Dynamic::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        throw Error("U.json: malformed JSON in " + *assetId + ": " + e.what());
    }
}

String U::fixSlash(std::string_view path) {
    String out(path);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

std::optional<String> U::safeAssetId(std::string_view id) {
    // A NUL is refused because code that takes C strings would end the path there and see another
    // id than the one checked.
    if (id.find('\0') != std::string_view::npos) return std::nullopt;
    // "library:path" splits at the first ':' as the asset libraries do.
    std::string_view library, path = id;
    if (size_t colon = id.find(':'); colon != std::string_view::npos) {
        library = id.substr(0, colon + 1);
        path = id.substr(colon + 1);
    }
    // The path must be relative, after the library prefix as well.
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return std::nullopt;
    std::vector<std::string_view> segments;
    size_t start = 0;
    // Segments are resolved from left to right, with both kinds of slash as separators. A ".."
    // removes the segment before it and is refused when there is none: "lib:a//./b\\..\\c" gives
    // "lib:a/c", while "a/../../b" gives nothing.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (seg == "..") {
            if (segments.empty()) return std::nullopt;
            segments.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        start = end + 1;
    }
    // The segments are views into the caller's text, so they are copied into an owned string
    // before returning.
    String out(library);
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i) out += '/';
        out += segments[i];
    }
    return out;
}

}  // namespace vexel
