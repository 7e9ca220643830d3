/*
 * Lets scripts create a FilterMap and work on it by method name. Each registered method acts
 * directly on entries, so C++ code holding the same object sees a change at once.
 */
#include "source/play/FilterMap.h"

#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace game {

using platform::Bool;
using platform::Ref;
using platform::String;

const vexel::VxPropertyRegistry& FilterMap::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("FilterMap");
        vexel::VxPropertyRegistry::Builder<FilterMap>(reg)
            .constructor([] { return platform::makeRef<FilterMap>(); })
            .method("get",
                    [](FilterMap& m, const String& key) -> platform::BitmapFilter* {
                        // Uses find because indexing would add an empty entry for a name that was
                        // only asked about; an unknown name gives null.
                        auto it = m.entries.find(key);
                        return it == m.entries.end() ? nullptr : it->second.get();
                    })
            .method("set", [](FilterMap& m, const String& key,
                              Ref<platform::BitmapFilter> filter) { m.entries[key] = std::move(filter); })
            .method("exists",
                    [](FilterMap& m, const String& key) -> Bool { return m.entries.count(key) > 0; })
            .method("remove",
                    [](FilterMap& m, const String& key) -> Bool { return m.entries.erase(key) > 0; })
            .method("keys", [](FilterMap& m) {
                // The names are copied out in the map's sorted order, so a caller can remove
                // entries while walking through them.
                std::vector<String> keys;
                keys.reserve(m.entries.size());
                for (const auto& [key, filter] : m.entries) keys.push_back(key);
                return keys;
            });
        return reg;
    }();
    return r;
}

}  // namespace game
