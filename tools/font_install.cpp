// Copies the font files of the font table into a folder under their asset names.
//
//   font_install OUTDIR
//
// A copy that already holds the same bytes is left alone. A missing font file fails the
// build with the package that installs it.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/text/FontTable.h"

namespace {

bool readAll(const std::filesystem::path& file, std::vector<char>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: font_install OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "font_install: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    std::set<std::string> done;
    int failed = 0;
    for (const platform::FontTable::Row& row : platform::FontTable::rows()) {
        if (!done.insert(row.asset).second) continue;
        std::vector<char> source, existing;
        if (!readAll(row.system, source)) {
            std::fprintf(stderr, "font_install: missing %s (Debian package %s; scripts/setup installs it)\n",
                         row.system, row.package);
            ++failed;
            continue;
        }
        const std::filesystem::path dest = out / row.asset;
        if (readAll(dest, existing) && existing == source) continue;
        std::filesystem::path temp = dest;
        temp += ".tmp";
        {
            std::ofstream o(temp, std::ios::binary | std::ios::trunc);
            o.write(source.data(), static_cast<std::streamsize>(source.size()));
            if (!o.flush()) {
                std::fprintf(stderr, "font_install: cannot write %s\n", temp.c_str());
                ++failed;
                continue;
            }
        }
        std::filesystem::rename(temp, dest, ec);
        if (ec) {
            std::fprintf(stderr, "font_install: cannot write %s: %s\n", dest.c_str(), ec.message().c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
