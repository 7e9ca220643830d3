// Asset manifests: a parsed manifest never lists an entry whose file could leave its root.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/assets/AssetManifest.h"

using platform::AssetManifest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::String error;
    std::vector<platform::String> skipped;
    std::optional<AssetManifest> m = AssetManifest::parse(text, error, &skipped);
    if (!m) return 0;
    for (const AssetManifest::Entry& e : m->assets)
        if (!AssetManifest::isSafeFile(e.file)) std::abort();
    return 0;
}
