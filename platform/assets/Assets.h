#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/assets/AssetCache.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Types.h"

namespace platform {

class Sound;

// The asset libraries of the application, by name, and the identifiers that reach into
// them: "library:path", or a bare path for the library "default". The identifier is split
// at its first ':'; an identifier answers only when its library is registered and lists
// the path, so no identifier reaches a file that no manifest lists.
//
// Registering, replacing or unloading a library dispatches "change" (Event::CHANGE).
class Assets {
public:
    static constexpr const char* DEFAULT = "default";

    // [SECTION] Libraries
    static void registerLibrary(const String& name, Ref<AssetLibrary> library);
    static void unloadLibrary(const String& name);
    static bool hasLibrary(const String& name);
    static Ref<AssetLibrary> getLibrary(const String& name);

    // Where loadLibrary finds a library: its manifest file and its asset root.
    static void setLibraryPath(const String& name, const String& manifestFile, const String& root);
    static bool hasLibraryPath(const String& name);
    // Reads the manifest set for name and registers the library (loading is immediate);
    // a library already registered is returned as it is. Null with a trace line when no
    // manifest is set for name or it cannot be read.
    static Ref<AssetLibrary> loadLibrary(const String& name);
    // Sets the manifests "manifest/<name>.json" under root for each name and loads them.
    // Returns whether all loaded.
    static bool loadManifests(const String& root, const std::vector<String>& names);

    // [SECTION] Identifiers
    static bool exists(std::string_view id, std::string_view type = "");
    // exists for an id already split and folded: the library's name and the path in it.
    static bool existsIn(std::string_view library, std::string_view path, std::string_view type = "");
    // A missing asset gives no value and a trace line.
    static std::optional<String> getText(std::string_view id);
    static std::optional<std::vector<uint8_t>> getBytes(std::string_view id);
    // The image asset decoded. With useCache (and the cache enabled) the bitmap is taken
    // from and kept in the cache, so every caller gets the same object; without, a new
    // bitmap that the cache does not hold. A missing asset or an image that does not
    // decode gives null and a trace line.
    static Ref<BitmapData> getBitmapData(std::string_view id, bool useCache = true);
    // An image decoded ahead of its load (off the main thread, during a wait): the next
    // getBitmapData of the id, with or without the cache, takes this bitmap instead of
    // decoding the file. Taken once; a null bitmap withdraws the entry.
    static void handOverBitmapData(std::string_view id, Ref<BitmapData> bitmap);
    // Drops the entry of id if no load took it (only when it holds that bitmap, given one);
    // returns whether there was one.
    static bool withdrawBitmapData(std::string_view id, const BitmapData* only = nullptr);
    // The bitmap the next load of id will take; null when none is handed over.
    static const BitmapData* handedOver(std::string_view id);
    // Bitmaps handed over and not taken yet.
    static size_t handedOverCount();
    // The sound asset decoded (Ogg Vorbis), cached like bitmaps. A missing asset or a file
    // that does not decode gives null and a trace line.
    static Ref<Sound> getSound(std::string_view id, bool useCache = true);
    // The asset's file inside its root, for code that opens files itself (video, scripts).
    static std::optional<String> getPath(std::string_view id);
    // Identifiers of a type in every library, in the form exists takes.
    static std::vector<String> list(std::string_view type = "");

    // Splits an identifier into library name and path inside it.
    static void splitId(std::string_view id, String& library, String& path);
    // The identifier with each run of slashes folded into one ("data//a.json" is
    // "data/a.json"); id itself, without a copy, when it has none. Every lookup folds.
    static std::string_view foldSlashes(std::string_view id, String& storage);
    static bool hasDoubledSlash(std::string_view id);

    static AssetCache& cache();

    // [SECTION] Events
    static EventDispatcher& dispatcher();
    static EventDispatcher::ListenerId addEventListener(std::string_view type,
                                                        EventDispatcher::Listener listener,
                                                        const void* owner = nullptr);
    static void removeEventListener(EventDispatcher::ListenerId id);
    static void removeEventListener(std::string_view type, const void* owner);

    // Forgets every library, manifest path, cached asset and bitmap handed over (listeners
    // stay).
    static void reset();

private:
    // The library of id and the path inside it; null when the library is not registered.
    static AssetLibrary* resolve(std::string_view id, String& path);
    static void changed();
};

}  // namespace platform
