/*
 * Turns atlas descriptions in five formats (Sparrow XML, sprite sheet packer text, TexturePacker
 * JSON and XML, LibGDX text) into named frames over one graphic. The public readers share
 * readAtlas(), which resolves the graphic, hands back its unbordered atlas if it has one, and
 * otherwise fills a new collection through the format's own reader. Each format brings its region,
 * untrimmed size, offset from the top left and turn into the one form that addAtlasFrame() takes.
 * Broken structure, such as malformed XML or a missing required field, throws an Error, while
 * integers that cannot be parsed count as 0.
 */
#include "vexel/graphics/frames/VxAtlasFrames.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxXml.h"

namespace vexel {

namespace {

// [SECTION] Text helpers

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result is a view into the caller's text, as with the other helpers here, so that text must
// outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Empty parts are kept, so n separators give n + 1 parts: "a,,b" gives "a", "" and "b", and an
// empty text gives one empty part. Callers can therefore read parts[0] without a test.
std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Runs one step past the last character, so that the end of the text closes the final part
    // like a separator does.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == separator) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The lines of a text file: each ends at "\n", "\r\n" or a lone "\r", so no line keeps a
// line end whichever convention the file was written with.
std::vector<std::string_view> splitLines(std::string_view s) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\n' && s[i] != '\r') continue;
        out.push_back(s.substr(start, i - start));
        // Steps over the "\n" of a "\r\n" pair; otherwise each such line end would add an empty
        // line, which LibGDX text would take for the end of a page.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // The rest after the last line end, which is an empty line when the text ends with one.
    out.push_back(s.substr(start));
    return out;
}

// The substring rule of the line readers: negative bounds count as 0, bounds past the end
// as the end, and the two are exchanged when the first passes the second.
std::string_view between(std::string_view s, long start, long end) {
    // Signed bounds let callers pass on a -1 from indexOf(). With "abcdef", (4, 1) gives "bcd" and
    // (2, 99) gives "cdef". After the clamping both casts to size_t are in range.
    long len = static_cast<long>(s.size());
    start = std::clamp(start, 0L, len);
    end = std::clamp(end, 0L, len);
    if (start > end) std::swap(start, end);
    return s.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// Gives -1 when the character is absent, so that adding 1 to the result means the start of the
// text.
long indexOf(std::string_view s, char c) {
    size_t at = s.find(c);
    return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

// Missing attributes and unreadable numbers become 0 here rather than an error; callers that need
// a field to exist must test for it themselves.
Int intOf(std::string_view text) { return num::parseInt(text).value_or(0); }

// [SECTION] Description text

// The asset's text when a loaded library has an asset with that id, else the string itself.
String descriptionText(const String& description) {
    String text;
    // The asset lookup comes first, so a string that is also an asset id is never parsed as a
    // description. An asset that exists but gives no text throws, because falling back to the id
    // would only lead to a misleading parse error.
    if (platform::Assets::exists(description)) {
        std::optional<String> asset = platform::Assets::getText(description);
        if (!asset) throw Error("The atlas description \"" + description + "\" could not be read");
        text = std::move(*asset);
    } else {
        text = description;
    }
    // Checked once for both origins, before any parser sees the text.
    if (text.size() > VxAtlasFrames::MAX_DESCRIPTION_SIZE) {
        throw Error("The atlas description is too large (" + std::to_string(text.size()) +
                    " bytes, at most " + std::to_string(VxAtlasFrames::MAX_DESCRIPTION_SIZE) + ")");
    }
    return text;
}

// The root element of an XML text.
pugi::xml_node parseXml(pugi::xml_document& doc, const String& text, const char* format) {
    // The returned node is a handle into `doc`, so the caller has to keep the document alive while
    // it reads nodes.
    pugi::xml_parse_result result = VxXml::parse(doc, text);
    if (result.status == pugi::status_no_document_element)
        throw Error(String(format) + " atlas: the XML has no root element");
    if (!result) throw Error(String(format) + " atlas: malformed XML: " + VxXml::describe(result));
    pugi::xml_node root = doc.document_element();
    if (!root) throw Error(String(format) + " atlas: the XML has no root element");
    return root;
}

// Text that is only white space counts as empty too.
void requireText(const String& text, const char* format) {
    if (trim(text).empty()) throw Error(String(format) + " atlas: the description is empty");
}

// Resolves the graphic, reuses its atlas, then reads a new collection with `loop`. A failing
// read leaves no collection behind on the graphic.
template <class Loop>
Ref<VxAtlasFrames> readAtlas(const VxGraphicAsset& source, bool hasDescription, Loop&& loop) {
    // The graphic is resolved before the description is looked at, so it can be cached even when
    // the reading later fails or there is no description.
    Ref<VxGraphic> graphic = VxG::bitmap->add(source, false);
    if (!graphic) return nullptr;
    // An atlas already on the graphic wins over the description, which is then not read or
    // compared. Reading a different description for the same graphic needs the old collection gone
    // first.
    if (Ref<VxAtlasFrames> existing = VxAtlasFrames::findFrame(graphic)) return existing;
    // Tested only after the search, so a call without a description still finds an atlas read
    // earlier. It also guards the readers' `*description`, which `loop` evaluates.
    if (!hasDescription) return nullptr;
    auto frames = makeRef<VxAtlasFrames>(graphic.get());
    try {
        // Frames are added one by one, so an error at the tenth frame leaves nine behind;
        // destroying the collection keeps a later call from finding that half-read atlas.
        loop(*graphic, frames);
    } catch (...) {
        frames->destroy();
        throw;
    }
    return frames;
}

// [SECTION] Page names

// Whether the graphic's asset id (or key) names the page image: the whole id, or its last
// part after a "/" or ":".
bool namesImage(const VxGraphic& graphic, std::string_view image) {
    // The character before the match must be a separator: for the image "hero.png", "img/hero.png"
    // matches but "superhero.png" does not. An empty image name matches nothing.
    const String& id = graphic.assetsKey ? *graphic.assetsKey : graphic.key.value_or("");
    if (image.empty() || id.size() < image.size() || !id.ends_with(image)) return false;
    if (id.size() == image.size()) return true;
    char before = id[id.size() - image.size() - 1];
    return before == '/' || before == ':';
}

String graphicName(const VxGraphic& graphic) {
    return graphic.assetsKey ? *graphic.assetsKey : graphic.key.value_or("(no key)");
}

// [SECTION] Sparrow

void readSparrow(const String& text, const Ref<VxAtlasFrames>& frames) {
    pugi::xml_document doc;
    pugi::xml_node root = parseXml(doc, text, "Sparrow");
    for (pugi::xml_node texture : root.children("SubTexture")) {
        // Fetches an attribute that the format cannot do without; the error names the element and
        // the attribute.
        auto required = [&](const char* name) {
            pugi::xml_attribute a = texture.attribute(name);
            if (!a) throw Error(String(texture.name()) + " is missing attribute " + name);
            return a;
        };
        String name = required("name").value();
        Float x = num::parseFloat(required("x").value());
        Float y = num::parseFloat(required("y").value());
        Float width = num::parseFloat(required("width").value());
        Float height = num::parseFloat(required("height").value());

        // frameX alone marks a trimmed sprite. Once it is there, the other three frame attributes
        // are required, so a partly written trim throws instead of giving a wrong size.
        bool trimmed = bool(texture.attribute("frameX"));
        Float bx = 0, by = 0, bw = width, bh = height;
        if (trimmed) {
            bx = intOf(texture.attribute("frameX").value());
            by = intOf(required("frameY").value());
            bw = intOf(required("frameWidth").value());
            bh = intOf(required("frameHeight").value());
        }
        bool rotated = std::string_view(texture.attribute("rotated").value()) == "true";
        bool flipX = std::string_view(texture.attribute("flipX").value()) == "true";
        bool flipY = std::string_view(texture.attribute("flipY").value()) == "true";

        // Width and height describe the region as it lies on the sheet. An untrimmed turned sprite
        // stored as 20 by 50 is therefore 50 by 20 upright, while a trimmed one already gives its
        // upright size in frameWidth and frameHeight.
        Ref<VxPoint> sourceSize = rotated && !trimmed ? VxPoint::get(bh, bw) : VxPoint::get(bw, bh);
        // frameX and frameY place the untrimmed picture relative to the region, so the sign is
        // turned round: frameX="-5" puts the region 5 pixels from the picture's left edge.
        frames->addAtlasFrame(VxRect::get(x, y, width, height), sourceSize, VxPoint::get(-bx, -by), name,
                              rotated ? FrameAngle::ANGLE_COUNTERCLOCKWISE : FrameAngle::ANGLE_NONE, flipX,
                              flipY);
    }
}

// [SECTION] Sprite-sheet packer text

void readSpriteSheetPacker(const String& text, const Ref<VxAtlasFrames>& frames) {
    requireText(text, "Sprite sheet packer");
    std::vector<std::string_view> lines = splitLines(trim(text));
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (trim(line).empty()) continue;
        // A line such as "hero = 10 20 30 40" gives the frame "hero" at (10, 20), 30 wide and 40
        // high. This format knows no trimming or turning, so the source size equals the region.
        std::vector<std::string_view> parts = split(line, '=');
        if (parts.size() < 2) {
            throw Error("Sprite sheet packer atlas: line " + std::to_string(i + 1) +
                        " has no \"=\": " + String(trim(line)));
        }
        String name(trim(parts[0]));
        std::vector<std::string_view> items = split(trim(parts[1]), ' ');
        // Numbers missing at the end of the line count as 0.
        auto item = [&](size_t k) { return k < items.size() ? intOf(items[k]) : 0; };
        Int x = item(0), y = item(1), w = item(2), h = item(3);
        frames->addAtlasFrame(VxRect::get(x, y, w, h), VxPoint::get(w, h), VxPoint::get(0, 0), name);
    }
}

// [SECTION] TexturePacker JSON

Dynamic parseJson(const String& text) {
    try {
        // The JSON library's exception is turned into Error, so callers meet one error type for
        // all formats.
        return Dynamic::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw Error(String("TexturePacker JSON atlas: malformed JSON: ") + e.what());
    }
}

void readTexturePackerFrames(const Dynamic& list, const Ref<VxAtlasFrames>& frames) {
    // The array form carries each name in "filename", the object form uses its keys as names. An
    // array element that is not an object is still passed on, so that the helper reports it.
    if (list.is_array()) {
        for (const Dynamic& element : list) {
            std::optional<String> name;
            if (element.is_object()) {
                auto f = element.find("filename");
                if (f != element.end() && !f->is_null()) name = platform::dynamicToString(*f);
            }
            VxAtlasFrames::texturePackerHelper(name, element, frames);
        }
    } else if (list.is_object()) {
        for (const auto& [name, value] : list.items())
            VxAtlasFrames::texturePackerHelper(name, value, frames);
    }
}

// A multi-atlas file lists its pages under "textures", each with its "image" and "frames":
// the page the graphic names is read, the only one when there is one.
void readTexturePackerJson(const Dynamic& doc, const VxGraphic& graphic, const Ref<VxAtlasFrames>& frames) {
    if (!doc.is_object()) return;
    // A "frames" field at the top level settles it: the document is a single page and "textures"
    // is not looked at.
    if (auto it = doc.find("frames"); it != doc.end()) return readTexturePackerFrames(*it, frames);
    auto textures = doc.find("textures");
    if (textures == doc.end() || !textures->is_array() || textures->empty()) return;
    auto imageOf = [](const Dynamic& page) -> String {
        if (!page.is_object()) return "";
        auto image = page.find("image");
        return image != page.end() && image->is_string() ? image->get<String>() : "";
    };
    // A single page is taken whatever its image is called. With several, the graphic has to name
    // one; if more than one matches, the last match is kept.
    const Dynamic* chosen = textures->size() == 1 ? &(*textures)[0] : nullptr;
    for (const Dynamic& page : *textures)
        if (namesImage(graphic, imageOf(page))) chosen = &page;
    // Guessing a page would cut frames out of the wrong picture, so the error lists the images
    // that would have matched.
    if (!chosen) {
        String images;
        for (const Dynamic& page : *textures)
            images += (images.empty() ? "\"" : ", \"") + imageOf(page) + "\"";
        throw Error("TexturePacker JSON atlas: the graphic \"" + graphicName(graphic) +
                    "\" is none of its pages (" + images + ")");
    }
    if (!chosen->is_object())
        throw Error("TexturePacker JSON atlas: a page of \"textures\" is not an object");
    if (auto it = chosen->find("frames"); it != chosen->end()) readTexturePackerFrames(*it, frames);
}

// [SECTION] TexturePacker XML

void readTexturePackerXml(const String& text, const Ref<VxAtlasFrames>& frames) {
    pugi::xml_document doc;
    pugi::xml_node root = parseXml(doc, text, "TexturePacker XML");
    for (pugi::xml_node sprite = root.first_child(); sprite; sprite = sprite.next_sibling()) {
        // The children can also be comments or text, which carry no sprite.
        if (sprite.type() != pugi::node_element) continue;
        pugi::xml_attribute n = sprite.attribute("n");
        std::optional<String> name = n ? std::optional<String>(n.value()) : std::nullopt;
        Int x = intOf(sprite.attribute("x").value()), y = intOf(sprite.attribute("y").value());
        Int w = intOf(sprite.attribute("w").value()), h = intOf(sprite.attribute("h").value());
        bool rotated = std::string_view(sprite.attribute("r").value()) == "y";
        // Either offset attribute marks the sprite as trimmed, and then the size comes from oW and
        // oH. An offset that is left out reads as 0.
        bool trimmed = sprite.attribute("oX") || sprite.attribute("oY");
        Ref<VxPoint> offset = trimmed ? VxPoint::get(intOf(sprite.attribute("oX").value()),
                                                     intOf(sprite.attribute("oY").value()))
                                      : VxPoint::get(0, 0);
        // w and h give the region as it lies on the sheet (unlike the JSON form's upright
        // size), so an untrimmed turned sprite is h by w upright.
        Ref<VxPoint> sourceSize = trimmed ? VxPoint::get(intOf(sprite.attribute("oW").value()),
                                                         intOf(sprite.attribute("oH").value()))
                                          : (rotated ? VxPoint::get(h, w) : VxPoint::get(w, h));
        frames->addAtlasFrame(VxRect::get(x, y, w, h), sourceSize, offset, name,
                              rotated ? FrameAngle::ANGLE_COUNTERCLOCKWISE : FrameAngle::ANGLE_NONE);
    }
}

// [SECTION] LibGDX text

// One region as its field lines give it; numbers the lines leave out take libGDX's defaults.
struct GdxRegion {
    String name;
    // Line of the region's name, kept for the check after reading, when the current line has moved
    // on.
    size_t line = 0;
    bool rotated = false;
    // Left empty when the field is absent, so that a missing field can be told from one that is 0.
    std::optional<std::array<Int, 4>> bounds;  // x, y, width, height
    std::optional<std::array<Int, 2>> xy, size, orig, offset;
    std::optional<std::array<Int, 4>> offsets;  // offset x, offset y, orig width, orig height
    // -1 means no index; other values become part of the frame name.
    Int index = -1;
};

// The regions keep the order of the text, which is also the order in which their frames are added.
struct GdxPage {
    String image;
    std::vector<GdxRegion> regions;
};

[[noreturn]] void gdxError(size_t line, const String& message) {
    throw Error("LibGDX atlas: line " + std::to_string(line) + ": " + message);
}

template <size_t N>
std::array<Int, N> gdxNumbers(std::string_view key, std::string_view value, size_t line) {
    // The count must match exactly, while each number is read leniently: for two numbers, "4, x"
    // gives 4 and 0, but "4" alone throws.
    std::vector<std::string_view> parts = split(value, ',');
    if (parts.size() != N) {
        gdxError(line, "\"" + String(key) + "\" needs " + std::to_string(N) + " numbers, not \"" +
                           String(value) + "\"");
    }
    std::array<Int, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = intOf(parts[i]);
    return out;
}

// Pages are separated by blank lines; a page is its image name, its header fields, then
// its regions: a name line followed by "key: value" lines. Fields are read by name, in any
// order and indentation (the older layout's "xy", "size", "orig", "offset" or the newer
// "bounds", "offsets", "rotate: 90"); the ones frames do not use ("split", "pad", "pma", ...)
// are skipped.
std::vector<GdxPage> readGdxPages(const String& text) {
    std::vector<GdxPage> pages;
    // Two flags drive the reading. `inPage` goes off at a blank line, so the next text line is an
    // image name; `inHeader` stays on until the first line without a colon, which names a region.
    bool inPage = false, inHeader = false;
    size_t number = 0;
    for (std::string_view raw : splitLines(text)) {
        ++number;
        std::string_view line = trim(raw);
        if (line.empty()) {
            inPage = false;
            continue;
        }
        if (!inPage) {
            pages.push_back({String(line), {}});
            inPage = inHeader = true;
            continue;
        }
        size_t colon = line.find(':');
        // The lack of a colon is the only mark of a region name, since indentation is not looked
        // at.
        if (colon == std::string_view::npos) {
            pages.back().regions.push_back({});
            pages.back().regions.back().name = String(line);
            pages.back().regions.back().line = number;
            inHeader = false;
            continue;
        }
        // Header fields can share names with region fields, as "size" does. Skipping them also
        // means that past this point the page has at least one region, which back() needs.
        if (inHeader) continue;
        GdxRegion& r = pages.back().regions.back();
        std::string_view key = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
        if (key == "rotate") {
            if (value == "true" || value == "90") {
                r.rotated = true;
            } else if (value == "false" || value == "0") {
                r.rotated = false;
            } else {
                // Other angles throw, because a frame can only be stored upright or in quarter
                // turns and the picture would come out wrong.
                gdxError(number, "the region \"" + r.name + "\" is turned by \"" + String(value) +
                                     "\"; only 0 and 90 degrees can be read");
            }
        } else if (key == "bounds") {
            r.bounds = gdxNumbers<4>(key, value, number);
        } else if (key == "offsets") {
            r.offsets = gdxNumbers<4>(key, value, number);
        } else if (key == "xy") {
            r.xy = gdxNumbers<2>(key, value, number);
        } else if (key == "size") {
            r.size = gdxNumbers<2>(key, value, number);
        } else if (key == "orig") {
            r.orig = gdxNumbers<2>(key, value, number);
        } else if (key == "offset") {
            r.offset = gdxNumbers<2>(key, value, number);
        } else if (key == "index") {
            r.index = gdxNumbers<1>(key, value, number)[0];
        }
    }
    // Checked only after the whole text is read, because a region's fields may come in any order.
    // It covers every page, not just the one used later, and readLibGdxPage() relies on it when it
    // dereferences `xy` and `size`.
    for (const GdxPage& page : pages) {
        for (const GdxRegion& r : page.regions) {
            if (!r.bounds && !(r.xy && r.size))
                gdxError(r.line,
                         "the region \"" + r.name + "\" has neither \"bounds\" nor \"xy\" and \"size\"");
        }
    }
    return pages;
}

void readLibGdxPage(const GdxPage& page, const Ref<VxAtlasFrames>& frames) {
    for (const GdxRegion& r : page.regions) {
        // "bounds" takes precedence over "xy" and "size" when a region has both.
        Int x = r.bounds ? (*r.bounds)[0] : (*r.xy)[0], y = r.bounds ? (*r.bounds)[1] : (*r.xy)[1];
        Int w = r.bounds ? (*r.bounds)[2] : (*r.size)[0], h = r.bounds ? (*r.bounds)[3] : (*r.size)[1];
        // The defaults describe an untrimmed region. As an example of the vertical offset passed
        // below, an original height of 40, a stored height of 30 and an offset of 4 from the
        // bottom give 40 - 4 - 30 = 6 pixels from the top; the defaults give 0.
        Int offX = 0, offY = 0, origW = w, origH = h;
        if (r.offsets) {
            offX = (*r.offsets)[0];
            offY = (*r.offsets)[1];
            origW = (*r.offsets)[2];
            origH = (*r.offsets)[3];
        } else {
            if (r.offset) offX = (*r.offset)[0], offY = (*r.offset)[1];
            if (r.orig) origW = (*r.orig)[0], origH = (*r.orig)[1];
        }
        // The index keeps frames of one animation apart, as they share a name: "walk" with index 3
        // becomes "walk_3".
        String name = r.index != -1 ? r.name + "_" + num::toString(r.index) : r.name;
        // libGDX writes a turned region's upright size and exchanges it when reading.
        Ref<VxRect> rect = r.rotated ? VxRect::get(x, y, h, w) : VxRect::get(x, y, w, h);
        // The offset counts from the bottom of the untrimmed picture.
        frames->addAtlasFrame(rect, VxPoint::get(origW, origH), VxPoint::get(offX, Float(origH) - offY - h),
                              name, r.rotated ? FrameAngle::ANGLE_CLOCKWISE : FrameAngle::ANGLE_NONE);
    }
}

// Reads the page whose image the graphic names; the first, with a trace line, when it names
// none of several.
void readLibGdx(const String& text, const VxGraphic& graphic, const Ref<VxAtlasFrames>& frames) {
    // Text that passes this has at least one line that is not blank, and that line opens a page,
    // so pages.front() below exists.
    requireText(text, "LibGDX");
    std::vector<GdxPage> pages = readGdxPages(text);
    const GdxPage* chosen = &pages.front();
    if (pages.size() > 1) {
        auto named = std::find_if(pages.begin(), pages.end(),
                                  [&](const GdxPage& p) { return namesImage(graphic, p.image); });
        if (named != pages.end()) {
            chosen = &*named;
        } else {
            VX_TRACE("VxAtlasFrames", "fromLibGdx",
                     "the graphic \"" + graphicName(graphic) + "\" names none of the " +
                         std::to_string(pages.size()) + " pages of its LibGDX atlas; reading the first, \"" +
                         pages.front().image + "\"");
        }
    }
    readLibGdxPage(*chosen, frames);
}

// A missing field counts as 0 and a boolean as 1 or 0; for other values the conversion is given 0
// as its fallback.
Float jsonNumber(const Dynamic& record, const char* field) {
    auto it = record.find(field);
    if (it == record.end()) return 0;
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return platform::dynamicToFloat(*it, 0);
}

}  // namespace

// [SECTION] Readers

VxAtlasFrames::VxAtlasFrames(VxGraphic* parent_, Ref<VxPoint> border_)
    : VxFramesCollection(parent_, VxFrameCollectionType::ATLAS, std::move(border_)) {}

Ref<VxAtlasFrames> VxAtlasFrames::fromSparrow(const VxGraphicAsset& source,
                                              const std::optional<String>& description) {
    // The description is fetched inside the callback, so a reused atlas costs no asset loading or
    // parsing.
    return readAtlas(source, description.has_value(), [&](VxGraphic&, const Ref<VxAtlasFrames>& frames) {
        readSparrow(descriptionText(*description), frames);
    });
}

Ref<VxAtlasFrames> VxAtlasFrames::fromSpriteSheetPacker(const VxGraphicAsset& source,
                                                        const std::optional<String>& description) {
    return readAtlas(source, description.has_value(), [&](VxGraphic&, const Ref<VxAtlasFrames>& frames) {
        readSpriteSheetPacker(descriptionText(*description), frames);
    });
}

Ref<VxAtlasFrames> VxAtlasFrames::fromTexturePackerJson(const VxGraphicAsset& source,
                                                        const Dynamic& description) {
    return readAtlas(
        source, !description.is_null(), [&](VxGraphic& graphic, const Ref<VxAtlasFrames>& frames) {
            // A string is an asset id or JSON text and is parsed first; other values are taken as
            // a document that is already parsed. A null never gets here, as readAtlas() returns
            // before calling back.
            if (description.is_string())
                readTexturePackerJson(parseJson(descriptionText(description.get<String>())), graphic, frames);
            else
                readTexturePackerJson(description, graphic, frames);
        });
}

Ref<VxAtlasFrames> VxAtlasFrames::fromTexturePackerXml(const VxGraphicAsset& source,
                                                       const std::optional<String>& description) {
    return readAtlas(source, description.has_value(), [&](VxGraphic&, const Ref<VxAtlasFrames>& frames) {
        readTexturePackerXml(descriptionText(*description), frames);
    });
}

Ref<VxAtlasFrames> VxAtlasFrames::fromLibGdx(const VxGraphicAsset& source,
                                             const std::optional<String>& description) {
    return readAtlas(source, description.has_value(),
                     [&](VxGraphic& graphic, const Ref<VxAtlasFrames>& frames) {
                         readLibGdx(descriptionText(*description), graphic, frames);
                     });
}

void VxAtlasFrames::texturePackerHelper(const std::optional<String>& frameName, const Dynamic& frameData,
                                        const Ref<VxAtlasFrames>& frames) {
    // Only for error messages, so that a fault in a long list can be traced to its frame.
    String label = frameName ? "\"" + *frameName + "\"" : String("without a name");
    if (!frameData.is_object())
        throw Error("TexturePacker JSON atlas: the frame " + label + " is not an object");
    // Fetches a nested object or throws. The reference points into `frameData` and copies nothing.
    auto record = [&](const char* field) -> const Dynamic& {
        auto it = frameData.find(field);
        if (it == frameData.end() || !it->is_object()) {
            throw Error("TexturePacker JSON atlas: the frame " + label + " is missing \"" + field + "\"");
        }
        return *it;
    };
    const Dynamic& frame = record("frame");
    const Dynamic& sourceSize = record("sourceSize");
    const Dynamic& spriteSourceSize = record("spriteSourceSize");
    auto rotatedField = frameData.find("rotated");
    // Needs a real boolean: a "rotated" of "true" as a string or 1 as a number leaves the frame
    // upright.
    bool rotated = rotatedField != frameData.end() && rotatedField->is_boolean() && rotatedField->get<bool>();

    Float w = jsonNumber(frame, "w"), h = jsonNumber(frame, "h");
    // The size in the JSON is upright, so a turned region has its sides exchanged on the sheet: w
    // 30 and h 50 cover 50 by 30 pixels there. The source size and offset are upright already and
    // stay as they are.
    Ref<VxRect> region = rotated ? VxRect::get(jsonNumber(frame, "x"), jsonNumber(frame, "y"), h, w)
                                 : VxRect::get(jsonNumber(frame, "x"), jsonNumber(frame, "y"), w, h);
    frames->addAtlasFrame(region, VxPoint::get(jsonNumber(sourceSize, "w"), jsonNumber(sourceSize, "h")),
                          VxPoint::get(jsonNumber(spriteSourceSize, "x"), jsonNumber(spriteSourceSize, "y")),
                          frameName, rotated ? FrameAngle::ANGLE_COUNTERCLOCKWISE : FrameAngle::ANGLE_NONE);
}

VxAtlasFrames::Dimensions VxAtlasFrames::getDimensions(std::string_view line) {
    // For "xy:12,34" the colon is at 2 and the comma at 5, so x is read from "12" and y from "34".
    // Without a comma, y is read from the start of the line, as -1 + 1 is 0.
    long colon = indexOf(line, ':');
    long comma = indexOf(line, ',');
    Dimensions d;
    d.x = num::parseInt(between(line, colon + 1, comma));
    d.y = num::parseInt(line.substr(static_cast<size_t>(comma + 1)));
    return d;
}

// [SECTION] Finding and borders

Ref<VxAtlasFrames> VxAtlasFrames::findFrame(const Ref<VxGraphic>& graphic, const Ref<VxPoint>& border_) {
    if (!graphic) return nullptr;
    // No border means a border of (0, 0), which is how readAtlas() finds the plain atlas and
    // passes over the bordered ones.
    Float bx = border_ ? border_->x : 0, by = border_ ? border_->y : 0;
    for (const Ref<VxFramesCollection>& c : graphic->getFramesCollections(VxFrameCollectionType::ATLAS)) {
        auto* atlas = dynamic_cast<VxAtlasFrames*>(c.get());
        // Compared within a tolerance, since borders are floating-point sums; a collection without
        // a border is skipped.
        if (atlas && atlas->border && std::abs(atlas->border->x - bx) <= num::EPSILON &&
            std::abs(atlas->border->y - by) <= num::EPSILON)
            return Ref<VxAtlasFrames>(atlas);
    }
    return nullptr;
}

Ref<VxFramesCollection> VxAtlasFrames::addBorder(const Ref<VxPoint>& border_) {
    Ref<VxGraphic> graphic = parent.lock();
    if (!graphic || !border || !border_) return nullptr;
    // Borders add up: a collection with border 1 given 2 more is looked for, or made, as border 3.
    // This collection itself is left unchanged.
    Ref<VxPoint> total = VxPoint::get(border->x + border_->x, border->y + border_->y);
    if (Ref<VxAtlasFrames> found = findFrame(graphic, total)) {
        // Only this path gives the point back; otherwise the new collection is built with it.
        total->put();
        return found;
    }
    auto result = makeRef<VxAtlasFrames>(graphic.get(), total);
    // Frames are handed the added border, not the total that the collection is created with.
    for (const Ref<VxFrame>& frame : frames) result->pushFrame(frame->setBorderTo(border_));
    return result;
}

// [SECTION] Members by name

const VxPropertyRegistry& VxAtlasFrames::staticProperties() {
    // Built on the first call and kept for the rest of the program; it is given the base class's
    // registry and the conversion to that base.
    static const VxPropertyRegistry r("vexel.graphics.frames.VxAtlasFrames",
                                      &VxFramesCollection::staticProperties(),
                                      &vxToParent<VxAtlasFrames, VxFramesCollection>);
    return r;
}

}  // namespace vexel
