/*
 * Sets the asset root, points the asset store at each library's manifest and sorts the libraries
 * into those already held and those still to load by name. Fonts are checked and opened by a
 * separate call that uses none of that state.
 */
#include "source/shell/ManifestResources.h"

#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/FontTable.h"
#include "platform/text/GlyphCache.h"

namespace game {

void ManifestResources::init(const platform::Dynamic* config) {
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    rootPath.reset();
    if (config && config->is_object() && config->contains("rootPath")) {
        const platform::Dynamic& v = (*config)["rootPath"];
        rootPath = v.is_string() ? v.get<String>() : platform::dynamicToString(v);
        // The empty test comes first because back() needs at least one character; an empty setting
        // becomes "/", and "data" becomes "data/".
        if (rootPath->empty() || rootPath->back() != '/') *rootPath += "/";
    }
    if (!rootPath) rootPath = "./";
    for (const char* name : LIBRARIES)
        platform::Assets::setLibraryPath(name, *rootPath + "manifest/" + name + ".json", *rootPath);
    // Each library lands in exactly one list: the object if the store returns one, otherwise its
    // name.
    for (const char* name : LIBRARIES) {
        if (Ref<platform::AssetLibrary> lib = platform::Assets::getLibrary(name))
            preloadLibraries.push_back(lib);
        else
            preloadLibraryNames.emplace_back(name);
    }
}

std::vector<String> ManifestResources::registerFonts() {
    std::vector<String> missing;
    for (const char* name : FONTS) {
        bool known = false;
        for (const platform::FontTable::Row& row : platform::FontTable::rows())
            known = known || String(row.name) == name;
        // A font counts as available only if the table lists it and a cache comes back.
        platform::GlyphCache* cache = platform::FontLibrary::get().cache(name, 16, false, false);
        if (!known || !cache) {
            VX_TRACE("ManifestResources", "registerFonts", String("The font ") + name + " is not available");
            missing.emplace_back(name);
        }
    }
    return missing;
}

}  // namespace game
