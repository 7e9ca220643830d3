// Writes the manifests of the asset libraries.
//
//   asset_manifest ROOT OUTDIR NAME=FOLDER[,FOLDER...] ...
//
// For each library NAME, every file below its FOLDERs (relative to ROOT) is listed with the
// path relative to ROOT as both its identifier and its file, into OUTDIR/NAME.json. A
// folder that belongs to another library is left out of the library whose folder holds it,
// so "default=assets shared=assets/shared" keeps the shared files out of "default".
// Manifests whose content did not change are not rewritten.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/AssetManifest.h"

namespace {

bool writeIfChanged(const std::filesystem::path& file, const std::string& text) {
    {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::ostringstream ss;
            ss << in.rdbuf();
            if (ss.str() == text) return true;
        }
    }
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ROOT OUTDIR NAME=FOLDER[,FOLDER...] ...\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    std::filesystem::path outDir = argv[2];
    std::vector<platform::AssetManifest::Folders> libraries;
    for (int i = 3; i < argc; ++i) {
        std::string arg = argv[i];
        size_t eq = arg.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size()) {
            std::fprintf(stderr, "asset_manifest: expected NAME=FOLDER, got %s\n", arg.c_str());
            return 2;
        }
        platform::AssetManifest::Folders lib{arg.substr(0, eq), {}};
        std::stringstream folders(arg.substr(eq + 1));
        for (std::string f; std::getline(folders, f, ',');)
            if (!f.empty()) lib.folders.push_back(f);
        libraries.push_back(std::move(lib));
    }

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    std::vector<std::string> skipped;
    std::vector<platform::AssetManifest> manifests =
        platform::AssetManifest::scanLibraries(root, libraries, &skipped);
    for (const std::string& s : skipped) std::fprintf(stderr, "asset_manifest: left out %s\n", s.c_str());
    int status = 0;
    for (const platform::AssetManifest& m : manifests) {
        std::filesystem::path file = outDir / (m.name + ".json");
        if (!writeIfChanged(file, m.toJson())) {
            std::fprintf(stderr, "asset_manifest: cannot write %s\n", file.c_str());
            status = 1;
        }
    }
    return status;
}
