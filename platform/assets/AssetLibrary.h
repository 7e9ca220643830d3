#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetManifest.h"
#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace platform {

// One asset library: identifiers mapped to files below one asset root, or to bytes held
// in memory (assets built into the executable). An identifier is found only when it is
// listed; nothing outside the root can be read, neither through a file path nor through
// a symbolic link.
class AssetLibrary : public RefCounted {
public:
    // A library of the files below root (which must be an existing folder); null with the
    // reason in error otherwise.
    static Ref<AssetLibrary> create(const String& name, const String& root, String& error);
    // A library of the manifest's assets below root. Entries whose file is not a safe
    // relative path are left out with a trace line.
    static Ref<AssetLibrary> fromManifest(const AssetManifest& manifest, const String& root, String& error);

    // Not copied: the index points into the table.
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    const String& get_name() const { return name_; }
    // The asset root, as an absolute path without symbolic links.
    const String& get_root() const { return root_; }

    // Lists a file below the root under id (replacing an earlier entry of that id); false
    // for a type that is not known or a file that is not a safe relative path.
    bool addFile(const String& id, const String& type, const String& file);
    // Lists bytes held in memory under id.
    bool addBytes(const String& id, const String& type, std::vector<uint8_t> bytes);
    bool remove(const String& id);

    bool exists(std::string_view id, std::string_view type = "") const;
    // The listed type of id; empty when not listed.
    String getType(std::string_view id) const;
    // Reads the asset. Not listed, unreadable or leading outside the root: no value, and
    // (except for ids that are not listed) a trace line.
    std::optional<std::vector<uint8_t>> getBytes(std::string_view id) const;
    std::optional<String> getText(std::string_view id) const;
    // The asset's file (absolute, inside the root) for code that opens files itself;
    // none for assets in memory and files that lead outside the root.
    std::optional<String> getPath(std::string_view id) const;
    // The listed ids of a type (see AssetType::matches), in the order they were listed.
    std::vector<String> list(std::string_view type = "") const;

private:
    struct Asset {
        String type;
        String file;  // relative to the root; empty for bytes in memory
        std::vector<uint8_t> bytes;
    };

    AssetLibrary(String name, String root) : name_(std::move(name)), root_(std::move(root)) {}
    const Asset* find(std::string_view id) const;
    // The file's real path when it lies inside the root.
    std::optional<String> resolve(const Asset& asset) const;

    String name_;
    String root_;
    // Found by a view of the id too, so that a look-up allocates nothing.
    struct IdHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const;
    };
    using Table = std::unordered_map<String, Asset, IdHash, std::equal_to<>>;
    Table assets_;
    std::vector<String> order_;
    // An open-addressed index of assets_ (a power of two of slots, at most half full, linear
    // probing): a look-up is one hash, a mask and mostly one comparison, hit or miss.
    struct Slot {
        size_t hash = 0;
        const Table::value_type* entry = nullptr;
    };
    std::vector<Slot> index_;
    void listed(const Table::value_type& entry);
    void reindex(size_t slots);
};

}  // namespace platform
