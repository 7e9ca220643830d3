/*
 * Produces asset lists in two ways, by reading JSON and by walking folders, and writes them back
 * as JSON. Both ways put every file name through the same path check, so a scanned list holds only
 * names that the parser's check also accepts. Problems with single entries are collected as text
 * for the caller and do not stop the work, whereas a document that cannot be used as a whole gives
 * no list. Scanning several libraries first works out which nested folders belong to another
 * library, then runs one scan for each.
 */
#include "platform/assets/AssetManifest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/assets/AssetType.h"
#include "platform/core/Dynamic.h"

namespace platform {

namespace fs = std::filesystem;

bool AssetManifest::isSafeFile(std::string_view file) {
    if (file.empty() || file.front() == '/') return false;
    size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: for "a/" the second round
    // starts at 2, finds an empty segment and refuses the name. Without a trailing slash, start
    // ends at size() + 1.
    while (start <= file.size()) {
        size_t end = file.find('/', start);
        if (end == std::string_view::npos) end = file.size();
        std::string_view seg = file.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        start = end + 1;
    }
    for (unsigned char c : file)
        if (c < 0x20 || c == 0x7F || c == '\\') return false;
    return true;
}

std::optional<AssetManifest> AssetManifest::parse(std::string_view text, String& error,
                                                  std::vector<String>* skipped) {
    // With the last argument false, a syntax error gives a discarded value instead of an
    // exception.
    Dynamic doc = Dynamic::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("assets") || !doc["assets"].is_array()) {
        error = "no \"assets\" list";
        return std::nullopt;
    }
    AssetManifest m;
    if (doc.contains("name") && doc["name"].is_string()) m.name = doc["name"].get<String>();
    std::set<String> seen;
    auto skip = [&](const String& why) {
        if (skipped) skipped->push_back(why);
    };
    size_t index = 0;
    for (const Dynamic& e : doc["assets"]) {
        // Counted from 0 and advanced for skipped entries too, so the number is the position in
        // the document's list.
        String where = "entry " + std::to_string(index++);
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("file") ||
            !e["file"].is_string() || !e.contains("type") || !e["type"].is_string()) {
            skip(where + ": needs the texts id, type and file");
            continue;
        }
        Entry entry{e["id"].get<String>(), e["type"].get<String>(), e["file"].get<String>()};
        if (entry.id.empty()) {
            skip(where + ": empty id");
        } else if (!AssetType::isKnown(entry.type)) {
            skip(where + " (" + entry.id + "): unknown type " + entry.type);
        } else if (!isSafeFile(entry.file)) {
            // The duplicate test comes last because it records the id: an entry refused for its
            // type or file does not block a later valid one with the same id.
            skip(where + " (" + entry.id + "): file outside the asset root: " + entry.file);
        } else if (!seen.insert(entry.id).second) {
            skip(where + ": id listed twice: " + entry.id);
        } else {
            m.assets.push_back(std::move(entry));
        }
    }
    return m;
}

std::optional<AssetManifest> AssetManifest::fromFile(const String& file, String& error,
                                                     std::vector<String>* skipped) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file;
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    auto m = parse(ss.str(), error, skipped);
    // parse() knows only the text, so the file's name is put in front of its reason here.
    if (!m) error = file + ": " + error;
    return m;
}

String AssetManifest::toJson() const {
    // One asset per line keeps manifests readable and their diffs small.
    String out = "{\n  \"name\": " + Dynamic(name).dump(-1, ' ', false, Dynamic::error_handler_t::replace) +
                 ",\n  \"assets\": [";
    for (size_t i = 0; i < assets.size(); ++i) {
        const Entry& e = assets[i];
        Dynamic line = Dynamic::object();
        line["id"] = e.id;
        line["type"] = e.type;
        line["file"] = e.file;
        // The replace handler writes a replacement character for bytes that are not valid UTF-8,
        // where the default would throw; file names on disk can contain such bytes.
        out += (i ? ",\n    " : "\n    ") + line.dump(-1, ' ', false, Dynamic::error_handler_t::replace);
    }
    out += assets.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

AssetManifest AssetManifest::scan(const String& name, const String& root, const std::vector<String>& folders,
                                  const std::vector<String>& excluded, std::vector<String>* skipped) {
    AssetManifest m;
    m.name = name;
    std::error_code ec;
    // Made absolute and free of links, so that it can be compared with link targets resolved the
    // same way.
    fs::path rootPath = fs::weakly_canonical(fs::absolute(root, ec), ec);
    auto inside = [&](const fs::path& p) {
        // Compares the path text alone: a path outside the root needs ".." as its first step from
        // there.
        fs::path rel = p.lexically_relative(rootPath);
        return !rel.empty() && *rel.begin() != "..";
    };
    auto isExcluded = [&](const String& rel) {
        for (const String& ex : excluded) {
            String e = ex;
            while (!e.empty() && e.back() == '/') e.pop_back();
            // The added slash limits the match to whole segments: "assets/shared" excludes
            // "assets/shared/a.png" but not "assets/shared2/a.png".
            if (rel == e || rel.starts_with(e + "/")) return true;
        }
        return false;
    };
    std::set<String> seen;
    for (const String& folder : folders) {
        fs::path base = rootPath / folder;
        if (!fs::is_directory(base, ec)) continue;
        for (auto it =
                 fs::recursive_directory_iterator(base, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            const fs::path& p = it->path();
            String rel = p.lexically_relative(rootPath).generic_string();
            String leaf = p.filename().string();
            if (leaf.starts_with(".") || isExcluded(rel)) {
                // Skipping the entry alone would still descend into it, so the pending recursion
                // is cancelled for a hidden or excluded folder. Links are left alone because the
                // iterator does not follow them.
                if (it->is_directory(ec) && !it->is_symlink(ec)) it.disable_recursion_pending();
                continue;
            }
            // Tested before is_regular_file, which follows links and would accept one leading
            // outside the root. An accepted link is listed under its own path, not its target's.
            if (it->is_symlink(ec)) {
                fs::path target = fs::weakly_canonical(p, ec);
                if (ec || !inside(target) || !fs::is_regular_file(target, ec)) {
                    if (skipped)
                        skipped->push_back(rel + ": link that does not lead to a file inside the root");
                    continue;
                }
            } else if (!it->is_regular_file(ec)) {
                continue;
            }
            if (!isSafeFile(rel)) {
                if (skipped) skipped->push_back(rel + ": name not usable as an asset path");
                continue;
            }
            // Overlapping folders, such as "assets" and "assets/images", reach the same file
            // twice.
            if (!seen.insert(rel).second) continue;
            m.assets.push_back(Entry{rel, AssetType::ofFile(rel), rel});
        }
    }
    // Directory iteration has no specified order; sorting makes the result the same for the same
    // files.
    std::sort(m.assets.begin(), m.assets.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    return m;
}

std::vector<AssetManifest> AssetManifest::scanLibraries(const String& root,
                                                        const std::vector<Folders>& libraries,
                                                        std::vector<String>* skipped) {
    auto trimmed = [](String s) {
        while (!s.empty() && s.back() == '/') s.pop_back();
        return s;
    };
    std::vector<AssetManifest> out;
    for (const Folders& lib : libraries) {
        std::vector<String> folders, excluded;
        for (const String& f : lib.folders) folders.push_back(trimmed(f));
        for (const Folders& other : libraries) {
            // Compared by address, so two libraries of the same name still count as different
            // ones.
            if (&other == &lib) continue;
            for (const String& raw : other.folders) {
                String of = trimmed(raw);
                // Only strictly nested folders are excluded. For "assets" against "assets/shared"
                // the inner one is dropped from the outer library, while the reverse comparison
                // matches nothing. A folder named by both libraries stays in both, and an empty
                // name stands for the root, which contains every other folder.
                for (const String& f : folders)
                    if (of != f && (f.empty() || of.starts_with(f + "/"))) excluded.push_back(of);
            }
        }
        std::vector<String> libSkipped;
        out.push_back(scan(lib.name, root, folders, excluded, &libSkipped));
        if (skipped)
            for (const String& s : libSkipped) skipped->push_back(lib.name + ": " + s);
    }
    return out;
}

}  // namespace platform
