// Fonts come from Debian font packages; they are copied under the names the game asks for,
// with the packages' licence texts in a notice beside the pack.

#include <map>
#include <set>

#include "platform/text/FontTable.h"
#include "tools/packgen/Modules.h"
#include "tools/packgen/core/Generator.h"

namespace packgen {

namespace {

constexpr const char* kNotice = "THIRD-PARTY-NOTICES.txt";

}  // namespace

// Claims one path per font asset plus the notice, and leaves the reading and writing to a single
// producer that runs later.
void addFonts(Generator& g) {
    std::vector<std::string> paths;
    // Pointers into the table are kept for the producer, so the rows must still exist when it
    // runs.
    std::map<std::string, const platform::FontTable::Row*> byAsset;
    for (const platform::FontTable::Row& row : platform::FontTable::rows()) {
        std::string path = std::string(platform::FontTable::ASSET_FOLDER) + row.asset;
        // If rows share an asset, emplace takes only the first, because a path may be claimed
        // once.
        if (byAsset.emplace(path, &row).second) paths.push_back(path);
    }
    // Claimed along with the fonts, since an Output refuses to write unclaimed files.
    paths.push_back(kNotice);
    g.add("fonts", paths, [byAsset](Output& out) {
        std::set<std::string> packages;
        for (const auto& [path, row] : byAsset) {
            std::string bytes;
            try {
                bytes = readFile(row->system);
            } catch (const std::exception&) {
                // Replaces the read error with one that names the package to install.
                throw std::runtime_error(std::string("missing ") + row->system + " (Debian package " +
                                         row->package + "; scripts/setup installs it)");
            }
            out.write(path, bytes);
            // A set, so a package that supplies several fonts has its licence text printed once.
            packages.insert(row->package);
        }
        std::string notice =
            "Third-party material in this game\n"
            "=================================\n\n"
            "Everything in the game's asset pack is made by the project's own generator, except the\n"
            "font files in assets/fonts/, which are copied unchanged from these Debian packages:\n\n";
        // The map iterates in path order, so the list is sorted whatever order the table has.
        for (const auto& [path, row] : byAsset)
            notice += "  " + path + "  <-  " + row->system + "  (" + row->package + ")\n";
        for (const std::string& p : packages) {
            std::string copyright;
            try {
                copyright = readFile("/usr/share/doc/" + p + "/copyright");
            } catch (const std::exception&) {
                // Throwing here comes before the notice is written, so it never goes out without a
                // licence text.
                throw std::runtime_error("missing the licence text of " + p + " (/usr/share/doc/" + p +
                                         "/copyright)");
            }
            notice += "\n\n----------------------------------------------------------------------\n" + p +
                      "\n----------------------------------------------------------------------\n\n" +
                      copyright;
        }
        out.write(kNotice, notice);
    });
}

}  // namespace packgen
