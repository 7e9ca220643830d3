#pragma once

#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/BitmapData.h"

namespace platform {

// Decoded assets kept by identifier, one table per kind, so that loading an identifier
// twice gives the same object. Nothing is cached while enabled is false.
class AssetCache {
public:
    enum Kind { BITMAP_DATA, SOUND, FONT };

    bool enabled = true;

    bool has(Kind kind, std::string_view id) const;
    Ref<RefCounted> get(Kind kind, std::string_view id) const;
    template <class T>
    Ref<T> getAs(Kind kind, std::string_view id) const {
        return refCast<T>(get(kind, id));
    }
    // Stores value under id (ignored while disabled; a null value removes the entry).
    void set(Kind kind, std::string_view id, Ref<RefCounted> value);
    bool remove(Kind kind, std::string_view id);

    bool hasBitmapData(std::string_view id) const { return has(BITMAP_DATA, id); }
    Ref<BitmapData> getBitmapData(std::string_view id) const { return getAs<BitmapData>(BITMAP_DATA, id); }
    void setBitmapData(std::string_view id, Ref<BitmapData> bitmap) {
        set(BITMAP_DATA, id, std::move(bitmap));
    }
    bool removeBitmapData(std::string_view id) { return remove(BITMAP_DATA, id); }
    bool hasSound(std::string_view id) const { return has(SOUND, id); }
    bool removeSound(std::string_view id) { return remove(SOUND, id); }
    bool hasFont(std::string_view id) const { return has(FONT, id); }
    bool removeFont(std::string_view id) { return remove(FONT, id); }

    // The entries of a kind.
    size_t size(Kind kind) const { return tables_[kind].size(); }

    // Drops every entry whose id starts with prefix (all of them for an empty prefix).
    void clear(std::string_view prefix = "");
    // Drops every entry whose id matches.
    void clearWhere(const std::function<bool(std::string_view id)>& match);

private:
    // Looked up by string_view without making a String of it.
    struct IdHash {
        using is_transparent = void;
        size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
    };
    std::unordered_map<String, Ref<RefCounted>, IdHash, std::equal_to<>> tables_[3];
};

}  // namespace platform
