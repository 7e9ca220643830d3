/*
 * Turns the JSON inventory into rows that other code can look up by path. load reads the file and
 * hands its text to parse, which checks the rows in order and throws at the first bad one, so a
 * Contract that comes back has passed every check. parse also keeps each row's position in
 * byPath_, and find depends on it: reordering or erasing entries afterwards would make lookups
 * return the wrong row.
 */
#include "tools/packgen/core/Contract.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Dynamic.h"

namespace packgen {

namespace {

const std::set<std::string> kKinds = {"png",  "grid", "sparrow", "text",  "json", "language", "manifest",
                                      "font", "ogg",  "mp4",     "chart", "xml",  "lua",      "notice"};
const std::set<std::string> kReqs = {"S!", "R!", "R", "O"};

// The array and its length are tested before the elements are read. Floating-point numbers such as
// 64.0 are refused too, and the positive result lets parse use a cell as a divisor.
std::pair<int, int> sizeOf(const nlohmann::json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
        v[0].get<int>() <= 0 || v[1].get<int>() <= 0)
        throw std::runtime_error(where + ": a size is [width, height], both positive integers");
    return {v[0].get<int>(), v[1].get<int>()};
}

}  // namespace

const nlohmann::json& Entry::extra() const {
    // One static null value gives the returned reference something lasting to point at when no row
    // was set.
    static const nlohmann::json null;
    return extra_ ? *extra_ : null;
}

void Entry::setExtra(nlohmann::json written) {
    // Points this entry at a new document; copies made earlier keep the one they had.
    extra_ = std::make_shared<const nlohmann::json>(std::move(written));
}

std::vector<std::string> Entry::files() const {
    if (kind != "sparrow") return {path};
    // Cutting four characters relies on parse having required ".png" for this kind: "assets/a.png"
    // gives the stem "assets/a" and then "assets/a.xml".
    std::string stem = path.substr(0, path.size() - 4);
    return {path, stem + ".xml"};
}

Contract Contract::parse(const std::string& text) {
    // The false turns off the parser's exceptions, so a syntax error comes back as a discarded
    // value and gets the same message as a non-object.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error("contract: not a JSON object");
    Contract c;
    if (!doc.contains("libraries") || !doc["libraries"].is_object())
        throw std::runtime_error("contract: no \"libraries\" record");
    for (auto& [name, folder] : doc["libraries"].items()) {
        if (!folder.is_string()) throw std::runtime_error("contract: library " + name + " needs a folder");
        c.libraries[name] = folder.get<std::string>();
    }
    if (doc.contains("languageKeys"))
        for (const auto& k : doc["languageKeys"]) c.languageKeys.push_back(k.get<std::string>());
    if (!doc.contains("entries") || !doc["entries"].is_array())
        throw std::runtime_error("contract: no \"entries\" list");
    for (const auto& e : doc["entries"]) {
        Entry entry;
        if (!e.is_object() || !e.contains("path") || !e["path"].is_string())
            throw std::runtime_error("contract: an entry without a path");
        entry.path = e["path"].get<std::string>();
        const std::string where = "contract: " + entry.path;
        // A missing kind becomes an empty string, which is not in kKinds, so it is refused like an
        // unknown one. req works the same way.
        entry.kind = e.value("kind", "");
        if (!kKinds.count(entry.kind))
            throw std::runtime_error(where + ": unknown kind \"" + entry.kind + "\"");
        if (entry.kind == "sparrow" && !entry.path.ends_with(".png"))
            throw std::runtime_error(where + ": a Sparrow atlas is named by its PNG");
        entry.req = e.value("req", "");
        if (!kReqs.count(entry.req)) throw std::runtime_error(where + ": req is one of S!, R!, R, O");
        entry.use = e.value("use", "");
        if (e.contains("size")) entry.size = sizeOf(e["size"], where);
        if (e.contains("cell")) entry.cell = sizeOf(e["cell"], where);
        if (entry.kind == "grid" && !entry.cell) throw std::runtime_error(where + ": a grid needs its cell");
        // Checked only when the row gives both. A size of 1024 x 512 with cells of 256 x 256
        // leaves no remainder, while a width of 1000 leaves 232 and is refused.
        if (entry.cell && entry.size &&
            (entry.size->first % entry.cell->first || entry.size->second % entry.cell->second))
            throw std::runtime_error(where + ": the size is not a whole number of cells");
        if (e.contains("animations")) {
            for (const auto& a : e["animations"]) {
                Animation anim;
                anim.prefix = a.value("prefix", "");
                if (anim.prefix.empty()) throw std::runtime_error(where + ": an animation without a prefix");
                anim.minFrames = a.value("frames", 1);
                if (a.contains("indices")) anim.indices = a["indices"].get<std::vector<int>>();
                entry.animations.push_back(std::move(anim));
            }
        }
        entry.embedded = e.value("embedded", false);
        entry.pending = e.value("pending", "");
        entry.setExtra(e);
        if (c.byPath_.count(entry.path)) throw std::runtime_error(where + ": listed twice");
        // The size before the push is the index the row is about to get. An index stays right when
        // entries grows and moves its rows, which a pointer would not.
        c.byPath_[entry.path] = c.entries.size();
        c.entries.push_back(std::move(entry));
    }
    return c;
}

Contract Contract::load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("contract: cannot open " + file);
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str());
}

const Entry* Contract::find(const std::string& path) const {
    auto it = byPath_.find(path);
    // The pointer leads into entries, so it lasts only as long as that vector is left unchanged.
    return it == byPath_.end() ? nullptr : &entries[it->second];
}

std::string Contract::libraryOf(const std::string& path) const {
    std::string best;
    size_t bestLength = 0;
    for (const auto& [name, folder] : libraries) {
        // The added slash keeps "assets2/a.png" out of the folder "assets". With folders "assets"
        // and "assets/week1", the path "assets/week1/a.png" matches both, with lengths 7 and 13,
        // and the longer one wins whatever the map's order.
        if ((path.starts_with(folder + "/")) && folder.size() + 1 > bestLength) {
            best = name;
            bestLength = folder.size() + 1;
        }
    }
    return best;
}

}  // namespace packgen
