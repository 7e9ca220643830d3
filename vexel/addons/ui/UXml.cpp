// U: XML attribute readers, conditions and XML documents.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Regex.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

using namespace utext;

namespace {

// Both colour readers pass the lower-cased text here, so the message shows lower case even where
// the attribute had capitals.
String parseHexError(std::string_view text) {
    return "U.parseHex() unable to parse hex String " + String(text);
}

// Gives 0 to 15 for a hex digit of either case and -1 for any other character; colorOf relies on
// the negative value to reject the text.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// VxColor::fromString for the usual "0x"/"#" forms with six or eight digits, read without a
// regular expression or a copy; anything else goes to fromString itself.
std::optional<VxColor> colorOf(std::string_view text) {
    // Only the view t is trimmed; text keeps its spaces, because the fallback at the end hands it
    // on untouched.
    std::string_view t = text;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    // Stays empty when there is no prefix, so a bare "FF8000" skips the quick path and goes to
    // fromString.
    std::string_view digits;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        digits = t.substr(2);
    else if (t.size() > 1 && t[0] == '#')
        digits = t.substr(1);
    if (digits.size() == 6 || digits.size() == 8) {
        uint32_t v = 0;
        bool ok = true;
        for (char c : digits) {
            int d = hexDigit(c);
            ok = ok && d >= 0;
            // Masking turns the -1 of a bad character into harmless low bits; ok is already false
            // by then, so the value is never used.
            v = v << 4 | static_cast<uint32_t>(d & 0xF);
        }
        // Six digits carry no alpha, so the colour is made opaque: "#FF8000" gives v = 0x00FF8000
        // and returns 0xFFFF8000. With eight digits the first two are the alpha and v is used as
        // it stands.
        if (ok) return VxColor(digits.size() == 6 ? (v | 0xFF000000u) : v);
    }
    return VxColor::fromString(text);
}

// Calls f on each comma-separated piece of text, empty ones included.
template <class F>
void forEachPiece(std::string_view text, F&& f) {
    // "a,,b" yields "a", "" and "b", and an empty text yields one empty piece, so f runs at least
    // once. The pieces are views into text and last no longer than it does.
    size_t start = 0;
    while (true) {
        size_t at = text.find(',', start);
        f(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return;
        start = at + 1;
    }
}

const platform::Regex& betweenTagsPattern() {
    // Compiled once, on the first call. It matches from a '>' to the next '<' as long as no
    // backtick lies between them.
    static const platform::Regex re(">[^`<]*<");
    return re;
}

XmlNode checkAccess(XmlNode node) {
    // An empty node passes through unchanged, so a document that could not be read reaches the
    // caller as an empty node and not as an exception. Any other node must be an element or a
    // document.
    if (node && node.type() != pugi::node_element && node.type() != pugi::node_document)
        throw Error(String("Invalid nodeType ") + XmlNode::typeName(node.type()));
    return node;
}

// Lets pugixml print into a String. The library may deliver the text in several chunks, hence the
// append; the string is held by reference and must outlive the writer.
struct StringWriter : pugi::xml_writer {
    String& out;
    explicit StringWriter(String& o) : out(o) {}
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// Writes all of text to fd; false on a failure (errno set).
bool writeAll(int fd, const String& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write() may take fewer bytes than it was offered, so the loop moves on by what was
        // accepted until nothing is left.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal came in before anything was written; the same bytes are offered again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The results of the calls are dropped. The first one compiles the static pattern here, so that
// the first formatXml does not have to.
void U::init() {
    betweenTagsPattern();
    isStrNum(String("0"));
    isStrInt("0");
    isStrFloat("0");
    perc_to_float("0%");
    FontFixer::init();
    VxUI9SliceSprite::init();
}

// [SECTION] Attribute readers

std::optional<std::string_view> U::xml_attr(pugi::xml_node data, std::string_view att) {
    // The parser's own search (one call, no per-attribute calls into the library) takes a
    // terminated name: short names are copied onto the stack.
    char name[64];
    // The strict comparison leaves room for the terminator: a name of 63 characters fits, one of
    // 64 takes the loop below.
    if (att.size() < sizeof name) {
        bool terminated = true;
        for (size_t i = 0; i < att.size(); ++i) {
            name[i] = att[i];
            // A zero byte inside the name would end it early for the parser and could find a
            // different, shorter attribute. Such a name goes to the loop below, where it matches
            // nothing.
            terminated = terminated && att[i] != '\0';
        }
        name[att.size()] = '\0';
        if (terminated) {
            pugi::xml_attribute a = data.attribute(name);
            if (!a) return std::nullopt;
            // The view points into the document's own storage, so it must not be kept after the
            // document is gone or the attribute has changed.
            return std::string_view(a.value());
        }
    }
    // Slow path for long names and names with a zero byte: lengths are compared first, then the
    // bytes, so att needs no terminator.
    for (pugi::xml_attribute a = data.first_attribute(); a; a = a.next_attribute()) {
        const char* n = a.name();
        if (std::strlen(n) == att.size() && std::memcmp(n, att.data(), att.size()) == 0)
            return std::string_view(a.value());
    }
    return std::nullopt;
}

String U::xml_str(pugi::xml_node data, std::string_view att, Bool lowerCase,
                  const std::optional<String>& defaultValue) {
    std::optional<std::string_view> v = xml_attr(data, att);
    // The default stands in only for a missing attribute and is not lower-cased; an attribute that
    // is present but empty gives an empty string.
    if (!v) return defaultValue.value_or(String());
    return lowerCase ? toLower(*v) : String(*v);
}

Bool U::xml_bool(pugi::xml_node data, std::string_view att, Bool defaultValue) {
    std::optional<std::string_view> v = xml_attr(data, att);
    // A present attribute overrides the default even when its text is not a boolean: with a
    // default of true, "yes" still gives false.
    if (!v) return defaultValue;
    return boolify(*v);
}

Int U::xml_i(pugi::xml_node data, std::string_view att, Int defaultValue) {
    std::optional<std::string_view> v = xml_attr(data, att);
    if (!v) return defaultValue;
    // A present value that does not parse gives 0, not the default.
    return num::parseInt(*v).value_or(0);
}

Float U::xml_f(pugi::xml_node data, std::string_view att, Float defaultValue) {
    std::optional<std::string_view> v = xml_attr(data, att);
    // As with the other number readers, the default covers a missing attribute and not one whose
    // text is bad.
    if (!v) return defaultValue;
    return num::parseFloat(*v);
}

Ref<VxPoint> U::xml_pt(pugi::xml_node data, std::string_view att, Ref<VxPoint> defaultValue) {
    std::optional<std::string_view> v = xml_attr(data, att);
    // The default is handed back as the same object, not as a copy, so the caller shares it.
    if (!v) return defaultValue;
    return pointify(String(*v));
}

std::optional<VxColor> U::xml_color(pugi::xml_node data, std::string_view att, Bool,
                                    std::optional<VxColor> defaultValue) {
    // Missing and empty attributes are treated alike here, and both give the default; text that is
    // present but is no colour throws.
    std::string_view text = xml_attr(data, att).value_or(std::string_view());
    if (text.empty()) return defaultValue;
    // Colours are read without regard to case, so the lower-cased text the reader works on
    // is only needed for the error.
    std::optional<VxColor> color = colorOf(text);
    if (!color) throw Error(parseHexError(toLower(text)));
    return color;
}

std::optional<std::vector<String>> U::xml_strArray(pugi::xml_node data, std::string_view att, Bool lowerCase,
                                                   std::optional<std::vector<String>> defaultValue) {
    std::optional<std::string_view> v = xml_attr(data, att);
    // An empty attribute counts as missing, so the caller gets the default rather than a list
    // holding one empty string.
    if (!v || v->empty()) return defaultValue;
    if (lowerCase) return split(toLower(*v), ",");
    return split(*v, ",");
}

// The number and colour lists read the pieces of the text in place: lower-casing, which the
// string list does first, changes none of their values.
std::optional<std::vector<Int>> U::xml_iArray(pugi::xml_node data, std::string_view att) {
    std::optional<std::string_view> v = xml_attr(data, att);
    if (!v || v->empty()) return std::nullopt;
    std::vector<Int> out;
    // A piece that does not parse becomes 0 instead of being skipped, so the list has one entry
    // per piece and the positions stay aligned: "1,x,3" gives 1, 0, 3.
    forEachPiece(*v, [&out](std::string_view s) { out.push_back(num::parseInt(s).value_or(0)); });
    return out;
}

std::optional<std::vector<Float>> U::xml_fArray(pugi::xml_node data, std::string_view att) {
    std::optional<std::string_view> v = xml_attr(data, att);
    if (!v || v->empty()) return std::nullopt;
    std::vector<Float> out;
    // One entry per piece here too, so an index in the list matches the position in the text.
    forEachPiece(*v, [&out](std::string_view s) { out.push_back(num::parseFloat(s)); });
    return out;
}

std::optional<std::vector<VxColor>> U::xml_colorArray(pugi::xml_node data, std::string_view att, Bool) {
    std::optional<std::string_view> v = xml_attr(data, att);
    if (!v || v->empty()) return std::nullopt;
    std::vector<VxColor> out;
    // One piece that is no colour throws and the whole list is lost; no partial list reaches the
    // caller.
    forEachPiece(*v, [&out](std::string_view s) {
        std::optional<VxColor> c = colorOf(s);
        if (!c) throw Error(parseHexError(toLower(s)));
        out.push_back(*c);
    });
    return out;
}

String U::xml_name(pugi::xml_node data) {
    String name = xml_str(data, "name", true);
    // "id" is the fallback both for a missing "name" and for an empty one. With neither, the
    // result is empty.
    if (name.empty()) name = xml_str(data, "id", true);
    return name;
}

platform::BlendMode U::xml_blend(pugi::xml_node data, std::string_view att) {
    std::optional<std::string_view> v = xml_attr(data, att);
    // A missing attribute is looked up as "normal"; an empty one goes through the table, matches
    // nothing and ends as NORMAL as well.
    return blendModeFromString(v ? *v : std::string_view("normal"));
}

String U::xml_gfx(pugi::xml_node data, std::string_view att, Bool) {
    std::optional<std::string_view> v = xml_attr(data, att);
    // Returns before gfx() is called, so a missing or empty attribute never turns into an asset
    // path.
    if (!v || v->empty()) return String();
    return gfx(String(*v));
}

// [SECTION] Conditions

platform::BlendMode U::blendModeFromString(std::string_view text) {
    using platform::BlendMode;
    static constexpr std::pair<std::string_view, BlendMode> table[] = {
        {"add", BlendMode::ADD},         {"alpha", BlendMode::ALPHA},
        {"darken", BlendMode::DARKEN},   {"difference", BlendMode::DIFFERENCE},
        {"erase", BlendMode::ERASE},     {"hardlight", BlendMode::HARDLIGHT},
        {"invert", BlendMode::INVERT},   {"layer", BlendMode::LAYER},
        {"lighten", BlendMode::LIGHTEN}, {"multiply", BlendMode::MULTIPLY},
        {"normal", BlendMode::NORMAL},   {"overlay", BlendMode::OVERLAY},
        {"screen", BlendMode::SCREEN},   {"subtract", BlendMode::SUBTRACT},
    };
    // A linear search that ignores the case of text. A name outside the table is no error and
    // falls through to NORMAL.
    for (const auto& [name, mode] : table)
        if (equalsLower(text, name)) return mode;
    return BlendMode::NORMAL;
}

// Only "true" in any case and exactly "1" count as true; everything else, "yes" and the empty text
// included, is false.
Bool U::boolify(std::string_view text) { return equalsLower(text, "true") || text == "1"; }

Bool U::checkVorndef(std::string_view name) {
    // The one table of build conditions, for widgets and layouts alike: a fixed 64-bit
    // Windows desktop build, whatever the host. "cpp" and "natv" both name its native target.
    static constexpr std::string_view defined[] = {"cpp",  "desktop", "loam_next", "natv",
                                                   "next", "sys",     "windows"};
    // A name outside the table counts as not defined, so a misspelt condition reads as false
    // without an error.
    for (std::string_view d : defined)
        if (equalsLower(name, d)) return true;
    return false;
}

Bool U::compareStringVars(const std::optional<String>& a, const std::optional<String>& b,
                          std::string_view type, const std::optional<String>& op) {
    // A missing operator means equality. "=" and "!==" are accepted as second spellings here,
    // since test_int and test_float do not know them.
    const String o = op.value_or("==");
    const bool eq = o == "==" || o == "=";
    const bool ne = o == "!=" || o == "!==";
    if (type == "bool") {
        // A missing side counts as false, so it equals "false" and "no" alike. The ordering
        // operators have no meaning for booleans and give false.
        bool x = a && boolify(*a), y = b && boolify(*b);
        return eq ? x == y : ne ? x != y : false;
    }
    // The optionals themselves are compared: two missing values are equal, but a missing one
    // differs from an empty string.
    if (type == "string") return eq ? a == b : ne ? a != b : false;
    if (type == "float") {
        // A missing side becomes NaN, which equals nothing, itself included. So with a side
        // missing "==" and the ordering operators give false and "!=" gives true, even when both
        // are missing.
        Float x = a ? num::parseFloat(*a) : std::nan("");
        Float y = b ? num::parseFloat(*b) : std::nan("");
        if (eq) return x == y;
        if (ne) return x != y;
        return test_float(x, o, y);
    }
    if (type == "int") {
        // Unlike floats, a missing or unreadable integer becomes 0, so two missing sides are equal
        // and a missing one equals "0".
        Int x = a ? num::parseInt(*a).value_or(0) : 0;
        Int y = b ? num::parseInt(*b).value_or(0) : 0;
        if (eq) return x == y;
        if (ne) return x != y;
        return test_int(x, o, y);
    }
    return false;
}

// An operator outside the list gives false, the same answer as a failed comparison, so a typing
// error in a condition goes unreported.
Bool U::test_int(Int a, std::string_view op, Int b) {
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == "==") return a == b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    return false;
}

// With NaN on either side only "!=" is true. The comparison is exact, with no tolerance.
Bool U::test_float(Float a, std::string_view op, Float b) {
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == "==") return a == b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    return false;
}

// [SECTION] Documents

XmlNode U::xml(std::string_view id, const std::optional<String>& extension, Bool getAccess,
               const std::optional<String>& folder) {
    String ext = extension.value_or("xml");
    String dir = folder.value_or("assets/xml/");
    String name(id);
    if (startsWith(name, "raw:") || startsWith(name, "RAW:")) {
        // Drops the four characters of the prefix together with the default folder, while the
        // extension is still added: "raw:mods/menu" reads "mods/menu.xml", where "menu" reads
        // "assets/xml/menu.xml". Mixed case such as "Raw:" is not recognised.
        name.erase(0, 4);
        dir.clear();
    }
    // The joined path is checked, not the id alone, so a folder or an extension that leads out of
    // the asset folders is refused too.
    std::optional<String> assetId = safeAssetId(dir + name + "." + ext);
    if (!assetId) {
        VX_TRACE("U", "xml", "refused an id that leaves the asset folders: " + String(id));
        return {};
    }
    if (!platform::Assets::exists(*assetId, platform::AssetType::TEXT)) return {};
    std::optional<String> text = platform::Assets::getText(*assetId);
    if (!text) return {};
    XmlNode root = XmlNode::parse(*text);
    if (!root) {
        VX_TRACE("U", "xml", *assetId + " holds no element");
        return {};
    }
    // Both branches return the same node; getAccess only adds the node type check, which can
    // throw.
    return getAccess ? checkAccess(root) : root;
}

XmlNode U::getXML(std::string_view id, const std::optional<String>& folder) {
    // The folder becomes part of the id, so it is relative to xml()'s default folder: "ui" and
    // "menu" read "assets/xml/ui/menu.xml". A folder that starts with "raw:" replaces the default
    // one instead.
    if (folder && !folder->empty()) return xml(*folder + "/" + String(id));
    return xml(id);
}

XmlNode U::readXml(const String& path) {
    std::error_code ec;
    // The overload with an error code does not throw, so a missing path, a directory or an
    // unreadable parent all end as an empty node.
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return XmlNode::parse(text.str());
}

// A file that cannot be read gives an empty node, which checkAccess lets through.
XmlNode U::readAccess(const String& path) { return checkAccess(readXml(path)); }

void U::writeXml(pugi::xml_node data, const String& path, Bool dataTag, Bool header) {
    String text;
    if (header) text += "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
    if (dataTag) text += "<data>\n";
    text += printXml(data);
    if (dataTag) text += "</data>";

    // Written beside the path and renamed over it: the old file stays whole until the new
    // one is complete on disk.
    const String temp = path + ".tmp";
    // Does not return: it removes the temporary file and throws, so the code after a call runs
    // only on success.
    auto fail = [&](const char* step) {
        // Taken before unlink(), which may overwrite errno and hide the real cause.
        int err = errno;
        ::unlink(temp.c_str());
        throw Error("U.writeXml: cannot " + String(step) + " " + path + ": " + std::strerror(err));
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("create");
    // The data must be on disk before the rename. Otherwise a crash could leave the final name
    // pointing at a file whose contents were never written.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // Saved because close() may change errno.
    int err = errno;
    // A close error counts only if nothing failed earlier, so the message names the first cause.
    // The descriptor is closed on either path.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        // fail() reads errno, so the saved cause is put back first.
        errno = err;
        fail("write");
    }
    // The temporary file lies in the same directory, as rename() cannot cross file systems.
    if (::rename(temp.c_str(), path.c_str()) != 0) fail("replace");
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    // The rename is an entry in the directory, so the directory is synced as well to make it last
    // through a crash. A bare file name has an empty parent, which means the current directory.
    // The new file is already in place, so a failure here is not reported.
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

String U::printXml(pugi::xml_node data) {
    String out;
    StringWriter writer(out);
    // The raw format adds no indentation or line breaks, which formatXml counts on when it looks
    // for the places where tags meet.
    data.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return out;
}

XmlNode U::copyXml(pugi::xml_node data) {
    if (!data) return {};
    // Printing and parsing again gives a tree of its own, so changes to the copy do not reach
    // data.
    return XmlNode::parse(printXml(data));
}

XmlNode U::copyAccess(pugi::xml_node data) { return checkAccess(copyXml(data)); }

String U::formatXml(pugi::xml_node data) {
    const String compact = printXml(data);
    String marked;
    size_t pos = 0;
    while (std::optional<platform::RegexMatch> m = betweenTagsPattern().match(compact, pos)) {
        marked.append(compact, pos, m->start() - pos);
        marked += ">___SPLITHERE___<";
        // The search goes on after the '<' of the match; the '>' that closes this next tag is
        // still ahead and can start the next match.
        pos = m->end();
    }
    marked.append(compact, pos, String::npos);

    String result;
    Int level = 0;
    for (const String& piece : split(marked, "___SPLITHERE___")) {
        // Each piece is indented for the level reached so far. "<a><b/></a>" splits into "<a>",
        // "<b/>" and "</a>": the first raises the level to 1, the second is written after one tab,
        // and the third drops back to 0.
        for (Int i = 0; i < level; ++i) result += '\t';
        if (startsWith(piece, "</")) {
            // The tabs for the current level are already written, so a closing tag takes one back
            // to line up with its opening tag.
            if (!result.empty()) result.pop_back();
            --level;
        } else if (piece.size() >= 2 && piece.back() == '>') {
            // The character before '>' tells an opening tag from "/>", which closes itself, and
            // from "-->", which ends a comment; neither of those raises the level.
            char before = piece[piece.size() - 2];
            if (before != '/' && before != '-') ++level;
        }
        result += piece;
        result += '\n';
    }
    return result;
}

XmlNode U::unparentXML(XmlNode data) {
    data.unparent();
    return data;
}

}  // namespace vexel
