/*
 * Resolves a document id to an asset id, loads the text behind it and keeps the parse result, root
 * element or parse error, in one process-wide map under that asset id. A request first computes
 * the key, then checks that a stored entry still belongs to the library now registered, and only
 * otherwise reads and parses. Missing and oversized documents leave no entry, so they are looked
 * up afresh on the next request. Callers that want to edit go through the copying functions, since
 * the plain lookup hands out the stored element itself.
 */
#include "vexel/addons/ui/VxUIDocumentCache.h"

#include <filesystem>
#include <optional>
#include <unordered_map>

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "vexel/addons/ui/U.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

struct Entry {
    // Held weakly, so an entry does not keep a replaced library alive.
    WeakRef<platform::AssetLibrary> library;
    size_t size = 0;
    XmlNode root;
    // The parser's report of a malformed text.
    std::optional<String> error;
};

struct Cache {
    std::unordered_map<String, Entry> entries;
    Int parses = 0;
};

// Made on first use and never freed: the entries hold shared objects, which must not be
// released after the engine's heap has gone at exit.
Cache& cache() {
    static Cache* c = new Cache();
    return *c;
}

Ref<platform::AssetLibrary> libraryOf(const String& assetId) {
    String library, path;
    platform::Assets::splitId(assetId, library, path);
    return platform::Assets::getLibrary(library);
}

// The size of the asset's file, when it is one.
std::optional<uintmax_t> fileSize(const String& assetId) {
    std::optional<String> path = platform::Assets::getPath(assetId);
    if (!path) return std::nullopt;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(*path, ec);
    if (ec) return std::nullopt;
    return size;
}

// The asset id of a document id; none (with a trace line) when it would leave the roots.
std::optional<String> documentAssetId(std::string_view id, std::string_view extension,
                                      std::string_view folder) {
    // With the default folder and extension, "menu" becomes "assets/xml/menu.xml", while
    // "raw:data/menu" becomes "data/menu.xml".
    std::string_view name = id;
    std::string_view dir = folder;
    if (name.starts_with("raw:") || name.starts_with("RAW:")) {
        name.remove_prefix(4);
        dir = {};
    }
    std::optional<String> assetId = U::safeAssetId(String(dir) + String(name) + "." + String(extension));
    if (!assetId)
        VX_TRACE("VxUIDocumentCache", "get",
                 "refused a document id that leaves the asset folders: " + String(id));
    return assetId;
}

}  // namespace

XmlNode VxUIDocumentCache::get(std::string_view id, std::string_view extension, std::string_view folder) {
    std::optional<String> assetId = documentAssetId(id, extension, folder);
    if (!assetId) return {};
    Ref<platform::AssetLibrary> library = libraryOf(*assetId);
    if (!library) return {};
    Cache& c = cache();
    if (auto it = c.entries.find(*assetId); it != c.entries.end()) {
        // library is not null here, so an expired weak reference (lock gives null) counts as a
        // mismatch too and the entry is dropped.
        if (it->second.library.lock() == library) {
            if (it->second.error) throw Error(*it->second.error);
            return it->second.root;
        }
        c.entries.erase(it);
    }
    if (!platform::Assets::exists(*assetId, platform::AssetType::TEXT)) return {};
    // Checked before reading, so that an oversized file is not loaded into memory. An asset
    // without a file path gives no size here and is caught by the check on the text below.
    if (std::optional<uintmax_t> size = fileSize(*assetId); size && *size > MAX_SIZE) {
        VX_TRACE("VxUIDocumentCache", "get",
                 *assetId + " is too large for a layout document (" + std::to_string(*size) + " bytes)");
        return {};
    }
    std::optional<String> text = platform::Assets::getText(*assetId);
    if (!text) return {};
    if (text->size() > MAX_SIZE) {
        VX_TRACE(
            "VxUIDocumentCache", "get",
            *assetId + " is too large for a layout document (" + std::to_string(text->size()) + " bytes)");
        return {};
    }
    Entry entry;
    entry.library = library;
    entry.size = text->size();
    ++c.parses;
    // A parse error is kept in the entry instead of leaving at once: the entry has to be in the
    // map before the throw below, or the next request would parse the same text again.
    try {
        entry.root = XmlNode::parse(*text);
    } catch (const Error& e) {
        entry.error = *assetId + ": " + e.what();
    }
    Entry& stored = c.entries[*assetId] = std::move(entry);
    if (stored.error) throw Error(*stored.error);
    if (!stored.root) VX_TRACE("VxUIDocumentCache", "get", *assetId + " holds no element");
    return stored.root;
}

XmlNode VxUIDocumentCache::copy(std::string_view id, std::string_view extension, std::string_view folder) {
    // A parse error thrown by get passes through to the caller.
    XmlNode root = get(id, extension, folder);
    return root ? U::copyXml(root) : XmlNode();
}

size_t VxUIDocumentCache::sizeOf(std::string_view id, std::string_view extension, std::string_view folder) {
    std::optional<String> assetId = documentAssetId(id, extension, folder);
    if (!assetId) return 0;
    // Looks only at the map: nothing is loaded, and a malformed document still reports its size
    // because its entry is kept.
    auto it = cache().entries.find(*assetId);
    return it == cache().entries.end() ? 0 : it->second.size;
}

XmlNode VxUIDocumentCache::copyElement(const XmlNode& element) {
    if (!element) return {};
    // The copy gets a new document, and the returned node carries it along, so it does not depend
    // on the source document.
    auto document = makeRef<XmlDocument>();
    pugi::xml_node copy = document->doc.append_copy(element.node());
    return XmlNode(document, copy);
}

void VxUIDocumentCache::clear() {
    Cache& c = cache();
    c.entries.clear();
    c.parses = 0;
}

Int VxUIDocumentCache::get_parseCount() { return cache().parses; }

}  // namespace vexel
