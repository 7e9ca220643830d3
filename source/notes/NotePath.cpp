/*
 * Gives note images by key, keeping a single graphic per asset id that later requests share. The
 * image and atlas functions both go through returnGraphic, which fills two static containers: the
 * map of loaded graphics and the list of hand-outs. clearStoredMemory compares the engine's bitmap
 * cache with that map to decide what to drop, so the cache keys and the map keys have to agree.
 * staticProperties offers the same functions and both containers by name, turning them into value
 * lists and back.
 */
#include "source/notes/NotePath.h"

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {
Paths::Library libraryOf(const std::optional<String>& library) {
    return library ? Paths::Library(*library) : Paths::Library();
}
}  // namespace

Ref<vexel::VxGraphic> NotePath::returnGraphic(const String& key, const std::optional<String>& library) {
    const String id =
        Paths::getPath("images/" + key + ".png", platform::AssetType::IMAGE, libraryOf(library));
    // This test comes before the map lookup, so an image that no library has any more gives null
    // even while its graphic is still tracked.
    if (!platform::Assets::exists(id, platform::AssetType::IMAGE)) {
        VX_TRACE("NotePath", "returnGraphic", "oh no its returning null NOOOO");
        return nullptr;
    }
    auto it = currentTrackedAssets.find(id);
    // An entry that holds null counts as absent and is loaded again.
    if (it == currentTrackedAssets.end() || !it->second) {
        // The id is also the cache key, which is what clearStoredMemory looks up in the map; a
        // different key here would get the graphic dropped.
        Ref<vexel::VxGraphic> graphic = vexel::VxG::bitmap ? vexel::VxG::bitmap->add(id, false, id) : nullptr;
        if (!graphic) {
            VX_TRACE("NotePath", "returnGraphic", "oh no its returning null NOOOO");
            return nullptr;
        }
        graphic->persist = true;
        // A null entry may already sit under this id; emplace would leave it there, while this
        // replaces it.
        it = currentTrackedAssets.insert_or_assign(id, std::move(graphic)).first;
    }
    // Reached on a hit as well, so asking twice for one image records its id twice.
    localTrackedAssets.push_back(id);
    return it->second;
}

Ref<vexel::VxAtlasFrames> NotePath::getSparrowAtlas(const String& key, const std::optional<String>& library) {
    Ref<vexel::VxGraphic> graphic = returnGraphic(key, library);
    // A missing image ends here, before the XML path is worked out.
    if (!graphic) return nullptr;
    return vexel::VxAtlasFrames::fromSparrow(
        graphic, Paths::getPath("images/" + key + ".xml", platform::AssetType::TEXT, libraryOf(library)));
}

void NotePath::clearStoredMemory(bool) {
    // Without a bitmap cache nothing is dropped, but the hand-outs are still forgotten below.
    if (vexel::BitmapFrontEnd* cache = vexel::VxG::bitmap.get()) {
        // The keys first: removing while walking the cache would invalidate the walk.
        std::vector<String> dropped;
        for (const auto& [key, graphic] : cache->get_cache())
            if (graphic && !currentTrackedAssets.count(key)) dropped.push_back(key);
        for (const String& key : dropped) {
            // This reference is taken before removeKey, so the graphic can still be destroyed once
            // the cache has let go of it.
            Ref<vexel::VxGraphic> graphic = cache->get(key);
            cache->removeKey(key);
            if (graphic) graphic->destroy();
        }
    }
    localTrackedAssets = {};
}

const vexel::VxPropertyRegistry& NotePath::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("NotePath");
        struct S {};
        using Opt = std::optional<String>;
        vexel::VxPropertyRegistry::Builder<S>(reg)
            .staticMethod("image", [](String key, Opt library) { return image(key, library); })
            .staticMethod("returnGraphic",
                          [](String key, Opt library) { return returnGraphic(key, library); })
            .staticMethod("getSparrowAtlas",
                          [](String key, Opt library) { return getSparrowAtlas(key, library); })
            .staticMethod("clearStoredMemory",
                          [](std::optional<bool> unused) { clearStoredMemory(unused.value_or(false)); });
        vexel::VxProperty ids;
        ids.name = "localTrackedAssets";
        ids.type = vexel::VxPropertyType::LIST;
        ids.getList = [](void*) {
            std::vector<vexel::VxValue> out;
            for (const String& id : localTrackedAssets) out.emplace_back(platform::Dynamic(id));
            return out;
        };
        // The new list is built in full before it replaces the old one, so an item that fails to
        // convert leaves the old list as it was. A null list empties it.
        ids.setList = [](void*, const std::vector<vexel::VxValue>* items) {
            std::vector<String> ids;
            if (items)
                for (size_t i = 0; i < items->size(); ++i)
                    ids.push_back(vexel::detail::MethodArg<String>::from((*items)[i], i));
            localTrackedAssets = std::move(ids);
        };
        reg.add(std::move(ids));
        // By id: a list of [id, graphic] pairs; a write keeps the graphics it is given.
        vexel::VxProperty tracked;
        tracked.name = "currentTrackedAssets";
        tracked.type = vexel::VxPropertyType::LIST;
        tracked.getList = [](void*) {
            std::vector<vexel::VxValue> out;
            for (const auto& [id, graphic] : currentTrackedAssets) {
                vexel::VxValue graphicValue = vexel::detail::methodResult(graphic);
                out.push_back(vexel::VxValue::list({vexel::VxValue(platform::Dynamic(id)), graphicValue}));
            }
            return out;
        };
        tracked.setList = [](void*, const std::vector<vexel::VxValue>* items) {
            std::map<String, Ref<vexel::VxGraphic>> entries;
            if (items) {
                for (size_t i = 0; i < items->size(); ++i) {
                    const vexel::VxValue& pair = (*items)[i];
                    // The mismatch carries the position of the pair in the outer list; errors in
                    // converting either half use the same position.
                    if (!pair.isList || pair.items.size() != 2)
                        throw vexel::VxArgMismatch{i, "an [id, graphic] pair"};
                    // When an id comes twice, the later pair wins.
                    entries.insert_or_assign(
                        vexel::detail::MethodArg<String>::from(pair.items[0], i),
                        vexel::detail::MethodArg<Ref<vexel::VxGraphic>>::from(pair.items[1], i));
                }
            }
            // A graphic left out of the new map is no longer protected from the next
            // clearStoredMemory.
            currentTrackedAssets = std::move(entries);
        };
        reg.add(std::move(tracked));
        return reg;
    }();
    return r;
}

}  // namespace game
