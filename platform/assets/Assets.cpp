/*
 * Keeps the table of registered asset libraries and turns an id into bytes, text, a decoded bitmap
 * or a sound. A lookup folds doubled slashes, splits the id at its first colon, finds the library
 * by name and asks it for the path. Bitmaps and sounds try the cache first, and bitmaps then an
 * image handed over earlier, before a file is read and decoded. The static methods share one State
 * object without locking it, so calls from several threads must be ordered by the caller. A name
 * not yet registered needs setLibraryPath before loadLibrary can load it.
 */
#include "platform/assets/Assets.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/media/Sound.h"

namespace platform {

namespace {

struct LibraryPath {
    String manifest;
    String root;
};

struct State {
    // Ordered by name; found by a view of the name too (existence checks allocate nothing).
    std::map<String, Ref<AssetLibrary>, std::less<>> libraries;
    std::map<String, LibraryPath> paths;
    AssetCache cache;
    std::unordered_map<String, Ref<BitmapData>> handedOver;
    Ref<EventDispatcher> events = makeRef<EventDispatcher>();
};

// Built on the first call, so static initialisers in other sources can use Assets whatever the
// link order.
State& state() {
    static State s;
    return s;
}

}  // namespace

// [SECTION] Libraries

void Assets::changed() {
    Event e(Event::CHANGE);
    state().events->dispatchEvent(e);
}

// A null library means unload. Otherwise the entry is added or replaced before the event goes out,
// so a listener that calls getLibrary finds the new one.
void Assets::registerLibrary(const String& name, Ref<AssetLibrary> library) {
    if (!library) {
        unloadLibrary(name);
        return;
    }
    state().libraries[name] = std::move(library);
    changed();
}

void Assets::unloadLibrary(const String& name) {
    State& s = state();
    // An unknown name dispatches nothing and leaves the cache alone.
    if (!s.libraries.erase(name)) return;
    // Cache keys are whole ids, so each is split again to find its library: for "default" both
    // "a.png" and "default:a.png" are dropped.
    s.cache.clearWhere([&](std::string_view id) {
        String library, path;
        splitId(id, library, path);
        return library == name;
    });
    changed();
}

bool Assets::hasLibrary(const String& name) { return state().libraries.count(name) != 0; }

Ref<AssetLibrary> Assets::getLibrary(const String& name) {
    auto& libs = state().libraries;
    auto it = libs.find(name);
    return it == libs.end() ? nullptr : it->second;
}

// Records the place and reads nothing; a bad file shows up in loadLibrary. A second call for the
// name replaces the first.
void Assets::setLibraryPath(const String& name, const String& manifestFile, const String& root) {
    state().paths[name] = LibraryPath{manifestFile, root};
}

bool Assets::hasLibraryPath(const String& name) { return state().paths.count(name) != 0; }

Ref<AssetLibrary> Assets::loadLibrary(const String& name) {
    if (Ref<AssetLibrary> lib = getLibrary(name)) return lib;
    auto it = state().paths.find(name);
    if (it == state().paths.end()) {
        VX_TRACE("Assets", "loadLibrary", "There is no manifest for the library \"" + name + "\"");
        return nullptr;
    }
    const LibraryPath& where = it->second;
    String error;
    std::vector<String> skipped;
    // Entries reported in skipped are traced and the load goes on without them; no manifest at all
    // ends it.
    auto manifest = AssetManifest::fromFile(where.manifest, error, &skipped);
    for (const String& line : skipped)
        VX_TRACE("Assets", "loadLibrary", "Manifest " + where.manifest + ": entry left out: " + line);
    if (!manifest) {
        VX_TRACE("Assets", "loadLibrary", "Cannot load the library \"" + name + "\": " + error);
        return nullptr;
    }
    // The library goes by the name it was asked for, whatever the manifest held.
    manifest->name = name;
    Ref<AssetLibrary> lib = AssetLibrary::fromManifest(*manifest, where.root, error);
    if (!lib) {
        VX_TRACE("Assets", "loadLibrary", "Cannot load the library \"" + name + "\": " + error);
        return nullptr;
    }
    registerLibrary(name, lib);
    return lib;
}

bool Assets::loadManifests(const String& root, const std::vector<String>& names) {
    // An empty root becomes "./", so base.back() has a character to read. Root "game" and name
    // "ui" give the manifest "game/manifest/ui.json" and the asset root "game/".
    String base = root.empty() ? String("./") : root;
    if (base.back() != '/') base += '/';
    bool all = true;
    for (const String& name : names) {
        setLibraryPath(name, base + "manifest/" + name + ".json", base);
        // loadLibrary stands left of && so that it runs for each name; the other way round, the
        // first failure would skip the names after it.
        all = loadLibrary(name) && all;
    }
    return all;
}

// [SECTION] Identifiers

void Assets::splitId(std::string_view id, String& library, String& path) {
    // "ui:a:b" gives "ui" and "a:b", and ":a" gives an empty library name. id must not view
    // library or path, which are written while id is still being read.
    size_t colon = id.find(':');
    if (colon == std::string_view::npos) {
        library = DEFAULT;
        path = String(id);
    } else {
        library = String(id.substr(0, colon));
        path = String(id.substr(colon + 1));
    }
}

namespace {

// 0x80 in each byte of v that is '/', 0 in the others.
uint64_t slashBytes(uint64_t v) {
    constexpr uint64_t LOW7 = 0x7f7f7f7f7f7f7f7fULL;
    // Turns each slash byte into 0 and each other byte into something else.
    v ^= 0x2f2f2f2f2f2f2f2fULL;
    // The sum sets a byte's top bit unless its low seven bits are 0, and is at most 0xfe, so no
    // carry reaches the next byte. A slash gives 0x00 + 0x7f = 0x7f, inverted 0x80. A byte of 0x80
    // also sums to 0x7f, but "| v" restores its top bit and it ends as 0.
    return ~(((v & LOW7) + LOW7) | v | LOW7);
}

// Where the first of two adjacent slashes is, or npos. Eight bytes at a time: ids are
// short and have many single slashes, so a search per slash costs more.
size_t doubledSlash(std::string_view id) {
    const size_t n = id.size();
    size_t i = 0;
    // next starts one byte later, so a round needs nine bytes. It tests the pairs that start at i
    // to i + 7, so a step of 8 misses none at the block edge.
    for (; i + 9 <= n; i += 8) {
        uint64_t here, next;
        std::memcpy(&here, id.data() + i, 8);
        std::memcpy(&next, id.data() + i + 1, 8);
        // A bit left in both words means a slash with another right after it. The loop below finds
        // the exact place from i, so byte order does not matter.
        if (slashBytes(here) & slashBytes(next)) break;
    }
    // Written as i + 1 < n because n - 1 would wrap around for an empty id.
    for (; i + 1 < n; ++i)
        if (id[i] == '/' && id[i + 1] == '/') return i;
    return std::string_view::npos;
}

}  // namespace

bool Assets::hasDoubledSlash(std::string_view id) { return doubledSlash(id) != std::string_view::npos; }

// The result views id or storage, so both must outlive it, and id must not already point into
// storage.
std::string_view Assets::foldSlashes(std::string_view id, String& storage) {
    size_t i = doubledSlash(id);
    if (i == std::string_view::npos) return id;
    // Copies up to and including the pair's first slash, so back() has a character to look at.
    // "a///b" starts as "a/", drops the third slash and ends as "a/b".
    storage.assign(id.data(), i + 1);
    for (i += 2; i < id.size(); ++i)
        if (id[i] != '/' || storage.back() != '/') storage += id[i];
    return storage;
}

// path is filled even when the library is unknown. The pointer is borrowed from the map, so it
// must not be kept past an unload or replacement.
AssetLibrary* Assets::resolve(std::string_view id, String& path) {
    String library, folded;
    splitId(foldSlashes(id, folded), library, path);
    auto& libs = state().libraries;
    auto it = libs.find(library);
    return it == libs.end() ? nullptr : it->second.get();
}

// Splits into views instead of calling splitId, so an id without doubled slashes is looked up with
// no String built here.
bool Assets::exists(std::string_view id, std::string_view type) {
    String folded;
    id = foldSlashes(id, folded);
    const size_t colon = id.find(':');
    const std::string_view library =
        colon == std::string_view::npos ? std::string_view(DEFAULT) : id.substr(0, colon);
    const std::string_view path = colon == std::string_view::npos ? id : id.substr(colon + 1);
    return existsIn(library, path, type);
}

bool Assets::existsIn(std::string_view library, std::string_view path, std::string_view type) {
    auto& libs = state().libraries;
    auto it = libs.find(library);
    return it != libs.end() && it->second->exists(path, type);
}

std::optional<std::vector<uint8_t>> Assets::getBytes(std::string_view id) {
    String path;
    AssetLibrary* lib = resolve(id, path);
    if (!lib || !lib->exists(path)) {
        VX_TRACE("Assets", "getBytes", "There is no asset with the id \"" + String(id) + "\"");
        return std::nullopt;
    }
    return lib->getBytes(path);
}

std::optional<String> Assets::getText(std::string_view id) {
    String path;
    AssetLibrary* lib = resolve(id, path);
    if (!lib || !lib->exists(path, AssetType::TEXT)) {
        VX_TRACE("Assets", "getText", "There is no TEXT asset with the id \"" + String(id) + "\"");
        return std::nullopt;
    }
    return lib->getText(path);
}

// Sources are tried in the order cache, handed-over bitmap, file. A cache hit returns first and
// leaves a handed-over entry waiting.
Ref<BitmapData> Assets::getBitmapData(std::string_view id, bool useCache) {
    String folded;
    // Folded before it serves as a key, so "img//a.png" and "img/a.png" share their entries.
    id = foldSlashes(id, folded);
    AssetCache& cache = state().cache;
    useCache = useCache && cache.enabled;
    if (useCache) {
        if (Ref<BitmapData> cached = cache.getBitmapData(id)) return cached;
    }
    if (!state().handedOver.empty())
        if (auto it = state().handedOver.find(String(id)); it != state().handedOver.end()) {
            // Moved out before erase destroys the entry; a later load of the id no longer finds it
            // here.
            Ref<BitmapData> bitmap = std::move(it->second);
            state().handedOver.erase(it);
            if (useCache) cache.setBitmapData(id, bitmap);
            return bitmap;
        }
    String path;
    AssetLibrary* lib = resolve(id, path);
    if (!lib || !lib->exists(path, AssetType::IMAGE)) {
        VX_TRACE("Assets", "getBitmapData", "There is no IMAGE asset with the id \"" + String(id) + "\"");
        return nullptr;
    }
    auto bytes = lib->getBytes(path);
    if (!bytes) return nullptr;
    Ref<BitmapData> bitmap;
    // Only Error becomes a trace line and null; other exceptions reach the caller. A failed decode
    // caches nothing.
    try {
        bitmap = BitmapData::fromPNG(*bytes);
    } catch (const Error& e) {
        VX_TRACE("Assets", "getBitmapData", "Image " + String(id) + " not decoded: " + e.what());
        return nullptr;
    }
    if (useCache) cache.setBitmapData(id, bitmap);
    return bitmap;
}

// A second bitmap for the id replaces the first. The key is the folded id as spelled, so "a.png"
// and "default:a.png" are separate entries.
void Assets::handOverBitmapData(std::string_view id, Ref<BitmapData> bitmap) {
    String folded;
    id = foldSlashes(id, folded);
    if (!bitmap) {
        withdrawBitmapData(id);
        return;
    }
    state().handedOver[String(id)] = std::move(bitmap);
}

// only is compared by address, so a caller can withdraw its own bitmap without dropping one that
// has replaced it.
bool Assets::withdrawBitmapData(std::string_view id, const BitmapData* only) {
    String folded;
    auto& handed = state().handedOver;
    auto it = handed.find(String(foldSlashes(id, folded)));
    if (it == handed.end() || (only && it->second.get() != only)) return false;
    handed.erase(it);
    return true;
}

// The pointer is borrowed: the entry may be taken, replaced or withdrawn later, so it is for
// immediate use.
const BitmapData* Assets::handedOver(std::string_view id) {
    auto& handed = state().handedOver;
    if (handed.empty()) return nullptr;
    String folded;
    auto it = handed.find(String(foldSlashes(id, folded)));
    return it == handed.end() ? nullptr : it->second.get();
}

size_t Assets::handedOverCount() { return state().handedOver.size(); }

// Works as getBitmapData does, without the hand-over step.
Ref<Sound> Assets::getSound(std::string_view id, bool useCache) {
    String folded;
    id = foldSlashes(id, folded);
    AssetCache& cache = state().cache;
    useCache = useCache && cache.enabled;
    if (useCache) {
        if (Ref<Sound> cached = cache.getAs<Sound>(AssetCache::SOUND, id)) return cached;
    }
    String path;
    AssetLibrary* lib = resolve(id, path);
    if (!lib || !lib->exists(path, AssetType::SOUND)) {
        VX_TRACE("Assets", "getSound", "There is no SOUND asset with the id \"" + String(id) + "\"");
        return nullptr;
    }
    auto bytes = lib->getBytes(path);
    if (!bytes) return nullptr;
    Ref<Sound> sound;
    try {
        sound = Sound::fromBytes(bytes->data(), bytes->size(), String(id));
    } catch (const Error& e) {
        VX_TRACE("Assets", "getSound", "Sound " + String(id) + " not decoded: " + e.what());
        return nullptr;
    }
    if (useCache) cache.set(AssetCache::SOUND, id, sound);
    return sound;
}

// An unregistered library gives no value and no trace line; an unlisted path is left to the
// library to answer.
std::optional<String> Assets::getPath(std::string_view id) {
    String path;
    AssetLibrary* lib = resolve(id, path);
    if (!lib) return std::nullopt;
    return lib->getPath(path);
}

std::vector<String> Assets::list(std::string_view type) {
    std::vector<String> out;
    for (auto& [name, lib] : state().libraries) {
        // Ids of the default library stay bare and others gain a prefix, as in "ui:a.png".
        // Libraries come in name order because the map is sorted.
        for (const String& id : lib->list(type)) out.push_back(name == DEFAULT ? id : name + ":" + id);
    }
    return out;
}

AssetCache& Assets::cache() { return state().cache; }

// [SECTION] Events

EventDispatcher& Assets::dispatcher() { return *state().events; }

EventDispatcher::ListenerId Assets::addEventListener(std::string_view type,
                                                     EventDispatcher::Listener listener, const void* owner) {
    return state().events->addEventListener(type, std::move(listener), 0, owner);
}

void Assets::removeEventListener(EventDispatcher::ListenerId id) { state().events->removeEventListener(id); }

void Assets::removeEventListener(std::string_view type, const void* owner) {
    state().events->removeEventListener(type, owner);
}

// Unlike unloadLibrary this dispatches no change event, so listeners are not told that the
// libraries went.
void Assets::reset() {
    State& s = state();
    s.libraries.clear();
    s.paths.clear();
    s.cache.clear();
    s.handedOver.clear();
}

}  // namespace platform
