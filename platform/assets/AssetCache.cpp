/*
 * Keeps references to assets in one hash table per kind, where storing an id again replaces its
 * value and a clear sweeps the tables of every kind.
 */
#include "platform/assets/AssetCache.h"

namespace platform {

bool AssetCache::has(Kind kind, std::string_view id) const {
    return tables_[kind].find(id) != tables_[kind].end();
}

Ref<RefCounted> AssetCache::get(Kind kind, std::string_view id) const {
    auto it = tables_[kind].find(id);
    return it == tables_[kind].end() ? nullptr : it->second;
}

void AssetCache::set(Kind kind, std::string_view id, Ref<RefCounted> value) {
    // Tested before the enabled flag, so a null value still removes an entry while caching is off.
    if (!value) {
        remove(kind, id);
        return;
    }
    if (!enabled) return;
    tables_[kind][String(id)] = std::move(value);
}

bool AssetCache::remove(Kind kind, std::string_view id) { return tables_[kind].erase(String(id)) != 0; }

void AssetCache::clear(std::string_view prefix) {
    clearWhere([&](std::string_view id) { return id.starts_with(prefix); });
}

void AssetCache::clearWhere(const std::function<bool(std::string_view id)>& match) {
    for (auto& table : tables_) {
        // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
        for (auto it = table.begin(); it != table.end();) {
            if (match(it->first))
                it = table.erase(it);
            else
                ++it;
        }
    }
}

}  // namespace platform
