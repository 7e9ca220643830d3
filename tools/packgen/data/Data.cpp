// Hand-written data (language files, text lists) lives in the repository's assets/ folder at
// the path it takes in the pack, and is copied after a check of its form.

#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "tools/packgen/Modules.h"
#include "tools/packgen/core/Generator.h"

namespace packgen {

namespace fs = std::filesystem;

namespace {

// Lists are read line by line with LF endings: a CR would stay at the end of a line.
void checkText(const std::string& path, const std::string& text, bool mayBeEmpty) {
    if (text.find('\r') != std::string::npos) throw std::runtime_error(path + ": has CR line ends");
    if (text.empty() && !mayBeEmpty) throw std::runtime_error(path + ": is empty");
}

}  // namespace

void addData(Generator& g) {
    const fs::path root = g.options().sourceDir;
    std::error_code ec;
    std::vector<std::string> files;
    for (auto& it : fs::recursive_directory_iterator(root / "assets", ec)) {
        if (!it.is_regular_file(ec)) continue;
        std::string rel = it.path().lexically_relative(root).generic_string();
        if (it.path().filename().string().starts_with(".")) continue;
        files.push_back(rel);
    }
    std::sort(files.begin(), files.end());
    for (const std::string& rel : files) {
        g.add("data", rel, [rel](Output& out) {
            std::string bytes = readFile(out.sourceDir() / rel);
            const std::string& kind = out.entry().kind;
            if (kind == "text") checkText(rel, bytes, out.entry().extra().value("empty", false));
            if (kind == "json" || kind == "language") {
                auto doc = nlohmann::json::parse(bytes, nullptr, false);
                if (doc.is_discarded()) throw std::runtime_error(rel + ": not valid JSON");
            }
            out.write(rel, bytes);
        });
    }
}

}  // namespace packgen
