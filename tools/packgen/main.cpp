// The asset-pack generator.
//
//   packgen --profile smoke|full --source REPO --out DIR [--jobs N] [--only TEXT] [--scenes DIR]
//   [--update-hashes]
//       writes the pack (assets/, manifest/, the notice, pack-hashes.txt, pack-preview.png and a
//       half-size pack-preview-small.png)
//   packgen install PACK GAME
//       mirrors a written pack into the game folder, leaving unchanged files alone
//
// The output depends on the repository and the profile only: fixed seeds, no clock.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tools/packgen/Modules.h"
#include "tools/packgen/core/Generator.h"

namespace fs = std::filesystem;
using namespace packgen;

namespace {

// Exit code 2 marks a wrong command line; the errors caught in main and install return 1.
int usage() {
    std::fprintf(stderr,
                 "usage: packgen --profile smoke|full --source REPO --out DIR [--jobs N] [--only TEXT] "
                 "[--scenes DIR] [--update-hashes]\n"
                 "       packgen install PACK GAME\n");
    return 2;
}

// The hash list: one "sha256  path" line per file, sorted, as sha256sum reads it.
std::string hashList(std::vector<Generator::Written> files) {
    // Sorting the copy makes the list independent of the order in which the files were written.
    std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.path < b.path; });
    std::string out;
    for (const auto& f : files) out += f.sha256 + "  " + f.path + "\n";
    return out;
}

std::map<std::string, std::string> parseHashList(const std::string& text) {
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    // Fixed columns: 64 hex digits, two spaces, then the path from column 66. Lines too short to
    // hold a path, such as blank ones, are skipped.
    for (std::string line; std::getline(in, line);)
        if (line.size() > 66) out[line.substr(66)] = line.substr(0, 64);
    return out;
}

// Tells which files differ from the committed list: the sign that a library or a recipe
// changed the output.
void reportDrift(const std::string& now, const fs::path& committed) {
    // This only prints to stderr; a difference does not change the exit code.
    std::error_code ec;
    if (!fs::exists(committed, ec)) {
        std::fprintf(stderr, "packgen: no hash list at %s yet (packgen --update-hashes writes it)\n",
                     committed.c_str());
        return;
    }
    auto a = parseHashList(readFile(committed)), b = parseHashList(now);
    std::vector<std::string> changed;
    // Collects files that are new or whose hash changed; the loop after it adds those that only
    // the committed list has. The count test comes first, so a[path] never inserts an entry.
    for (const auto& [path, sum] : b)
        if (!a.count(path) || a[path] != sum) changed.push_back(path);
    for (const auto& [path, sum] : a)
        if (!b.count(path)) changed.push_back(path + " (gone)");
    if (changed.empty()) return;
    std::fprintf(stderr, "packgen: %zu files differ from %s:", changed.size(), committed.c_str());
    for (size_t i = 0; i < changed.size() && i < 8; ++i) std::fprintf(stderr, " %s", changed[i].c_str());
    std::fprintf(stderr, "%s\n", changed.size() > 8 ? " ..." : "");
}

int install(const fs::path& pack, const fs::path& game) {
    std::error_code ec;
    const fs::path marker = game / ".pack";
    std::string hashes;
    try {
        hashes = readFile(pack / "pack-hashes.txt");
    } catch (const std::exception&) {
        std::fprintf(stderr, "packgen: %s holds no written pack\n", pack.c_str());
        return 1;
    }
    // The stamp joins the pack's path with the hash of its hash list. If the marker already holds
    // it, install returns without looking at the single files, so an edit made in the game folder
    // in the meantime stays.
    std::string stamp = pack.string() + "\n" + sha256Hex(hashes) + "\n";
    if (fs::exists(marker, ec) && readFile(marker) == stamp) return 0;
    try {
        std::set<std::string> files;
        for (const auto& [path, sum] : parseHashList(hashes)) {
            files.insert(path);
            writeFileIfChanged(game / path, readFile(pack / path));
        }
        for (const char* top : {"assets", "manifest"}) {
            // Stale files are collected first and removed after the walk, since deleting under a
            // running directory iterator can disturb it. The sweep covers just assets and
            // manifest; other folders of the game keep their extra files.
            std::vector<fs::path> stale;
            for (auto& it : fs::recursive_directory_iterator(game / top, ec))
                if (it.is_regular_file(ec) &&
                    !files.count(it.path().lexically_relative(game).generic_string()))
                    stale.push_back(it.path());
            for (const fs::path& p : stale) fs::remove(p, ec);
        }
        // Written last, so an install that breaks off halfway leaves no matching marker and the
        // next run with this pack does the work again.
        writeFileIfChanged(marker, stamp);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "packgen: install: %s\n", ex.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Takes exactly a pack and a game folder. With any other count the word falls through to the
    // option loop, which answers with the usage text.
    if (argc == 4 && std::strcmp(argv[1], "install") == 0) return install(argv[2], argv[3]);
    Generator::Options options;
    bool updateHashes = false;
    std::string profile;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and steps i past it. At the end of the line it gives an empty
        // string, which the check after the loop catches for --profile, --source and --out.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--profile")
            profile = value();
        else if (a == "--source")
            options.sourceDir = value();
        else if (a == "--out")
            options.outDir = value();
        else if (a == "--jobs")
            options.jobs = std::atoi(value().c_str());
        else if (a == "--only")
            options.only = value();
        else if (a == "--scenes")
            options.scenesDir = fs::absolute(value());
        else if (a == "--update-hashes")
            updateHashes = true;
        else
            return usage();
    }
    if ((profile != "smoke" && profile != "full") || options.sourceDir.empty() || options.outDir.empty())
        return usage();
    options.profile = profile == "full" ? Profile::Full : Profile::Smoke;
    options.sourceDir = fs::weakly_canonical(fs::absolute(options.sourceDir));
    options.outDir = fs::absolute(options.outDir);
    options.contractFile = options.sourceDir / "tools/packgen/contract.json";
    // atoi gives 0 for text that is no number, so that, an empty value and a negative one all come
    // out as 4 jobs.
    if (options.jobs <= 0) options.jobs = 4;

    const auto start = std::chrono::steady_clock::now();
    try {
        Generator g(options);
        addModules(g);
        // A non-zero status leaves before the hash list is written, so a failed run does not
        // replace a good list.
        if (int status = g.run()) return status;
        size_t bytes = 0;
        for (const auto& w : g.written()) bytes += w.size;
        // With --only the written files are just part of the pack. A list of them would report the
        // rest as gone, so it is neither written nor compared.
        if (options.only.empty()) {
            std::string list = hashList(g.written());
            writeFileIfChanged(options.outDir / "pack-hashes.txt", list);
            fs::path committed = options.sourceDir / "tools/packgen/hashes" / (profile + ".txt");
            if (updateHashes)
                writeFileIfChanged(committed, list);
            else
                reportDrift(list, committed);
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("packgen: %s pack, %zu files, %.1f MB, %.1f s\n", profile.c_str(), g.written().size(),
                    bytes / 1e6, seconds);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "packgen: %s\n", ex.what());
        return 1;
    }
    return 0;
}
