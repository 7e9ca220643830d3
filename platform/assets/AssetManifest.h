#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"

namespace platform {

// The list of one asset library: each asset's identifier, type and file. Written as JSON:
//
//   {
//     "name": "shared",
//     "assets": [
//       {"id": "assets/shared/images/logo.png", "type": "IMAGE", "file": "assets/shared/images/logo.png"}
//     ]
//   }
//
// Files are relative to the library's asset root, which the code that loads the manifest
// names (the manifest cannot move it).
class AssetManifest {
public:
    struct Entry {
        String id;
        String type;
        String file;
    };

    String name;
    std::vector<Entry> assets;

    // Reads a manifest. A broken document gives no manifest and the reason in error;
    // entries that are malformed, of an unknown type, repeat an id or name an unsafe file
    // (see isSafeFile) are left out, each with a line in skipped.
    static std::optional<AssetManifest> parse(std::string_view text, String& error,
                                              std::vector<String>* skipped = nullptr);
    static std::optional<AssetManifest> fromFile(const String& file, String& error,
                                                 std::vector<String>* skipped = nullptr);
    String toJson() const;

    // Builds the manifest of the files below the given folders of root (relative paths).
    // Identifiers and files are the paths relative to root, so "assets/images/a.png" is
    // both. Hidden entries (names starting with '.') are left out, and so is everything
    // below an excluded folder; symbolic links are taken only when they lead to a file
    // inside root, others go to skipped. Entries come sorted by id.
    static AssetManifest scan(const String& name, const String& root, const std::vector<String>& folders,
                              const std::vector<String>& excluded, std::vector<String>* skipped = nullptr);

    // Scans several libraries at once: a folder of one library that lies inside a folder
    // of another is left out of the other, so default = {"assets"} and shared =
    // {"assets/shared"} keep the shared files out of "default".
    struct Folders {
        String name;
        std::vector<String> folders;
    };
    static std::vector<AssetManifest> scanLibraries(const String& root, const std::vector<Folders>& libraries,
                                                    std::vector<String>* skipped = nullptr);

    // A relative path that stays where it is put: not empty, not absolute, no empty, "."
    // or ".." segment, no backslash and no control character.
    static bool isSafeFile(std::string_view file);
};

}  // namespace platform
