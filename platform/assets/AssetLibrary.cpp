/*
 * Serves assets by id from files below a root folder or from bytes in memory. Three structures
 * describe the same entries: the table owns them, the order list keeps the sequence of listing,
 * and the slot index holds pointers into the table for fast look-ups. Adding and removing must
 * keep all three in step. A read goes from the index to the entry, then through a fresh resolution
 * of the file's real path against the root, and only then to the file itself.
 */
#include "platform/assets/AssetLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/assets/AssetType.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

// Follows each link and removes "." and ".." segments; gives no value when a part of the path does
// not exist. The buffer comes from malloc, hence the free.
std::optional<String> realPath(const String& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return std::nullopt;
    String out(resolved);
    std::free(resolved);
    return out;
}

}  // namespace

Ref<AssetLibrary> AssetLibrary::create(const String& name, const String& root, String& error) {
    // An empty root means the current folder. Keeping the resolved form lets resolve() test
    // containment by comparing path prefixes.
    auto real = realPath(root.empty() ? "." : root);
    struct stat st;
    if (!real || ::stat(real->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "asset root " + root + " is not a folder";
        return nullptr;
    }
    return Ref<AssetLibrary>(new AssetLibrary(name, *real));
}

Ref<AssetLibrary> AssetLibrary::fromManifest(const AssetManifest& manifest, const String& root,
                                             String& error) {
    Ref<AssetLibrary> lib = create(manifest.name, root, error);
    if (!lib) return nullptr;
    for (const AssetManifest::Entry& e : manifest.assets) {
        if (!lib->addFile(e.id, e.type, e.file))
            VX_TRACE(
                "AssetLibrary", "fromManifest",
                "Asset " + e.id + " of library " + manifest.name + " left out: unsafe file or unknown type");
    }
    return lib;
}

bool AssetLibrary::addFile(const String& id, const String& type, const String& file) {
    if (id.empty() || !AssetType::isKnown(type) || !AssetManifest::isSafeFile(file)) return false;
    // Replacing an id assigns into the existing table node, so its slot pointer stays valid and it
    // keeps its old place in the listing order; only a new id goes to listed().
    auto [it, added] = assets_.insert_or_assign(id, Asset{type, file, {}});
    if (added) listed(*it);
    return true;
}

bool AssetLibrary::addBytes(const String& id, const String& type, std::vector<uint8_t> bytes) {
    if (id.empty() || !AssetType::isKnown(type)) return false;
    // The empty file name marks an asset held in memory. It cannot collide with a file entry,
    // because addFile refuses empty file names.
    auto [it, added] = assets_.insert_or_assign(id, Asset{type, String(), std::move(bytes)});
    if (added) listed(*it);
    return true;
}

bool AssetLibrary::remove(const String& id) {
    if (!assets_.erase(id)) return false;
    order_.erase(std::find(order_.begin(), order_.end(), id));
    // Rebuilt at the same size instead of emptying one slot: a gap would end the probing early for
    // ids stored behind it, and the old pointer would refer to a destroyed node.
    reindex(index_.size());
    return true;
}

void AssetLibrary::listed(const Table::value_type& entry) {
    order_.push_back(entry.first);
    // The table already holds the new entry here, so rebuilding places it too. The first entry
    // makes 16 slots; the ninth gives 18 > 16 and doubles them to 32.
    if (assets_.size() * 2 > index_.size()) {
        reindex(std::max<size_t>(16, index_.size() * 2));
        return;
    }
    const size_t hash = IdHash()(entry.first);
    const size_t mask = index_.size() - 1;
    size_t i = hash & mask;
    while (index_[i].entry) i = (i + 1) & mask;
    index_[i] = {hash, &entry};
}

void AssetLibrary::reindex(size_t slots) {
    index_.assign(slots, Slot{});
    // The mask replaces a modulo, which works only while the number of slots is a power of two.
    const size_t mask = slots - 1;
    for (const auto& entry : assets_) {
        const size_t hash = IdHash()(entry.first);
        size_t i = hash & mask;
        while (index_[i].entry) i = (i + 1) & mask;
        index_[i] = {hash, &entry};
    }
}

// Eight bytes per step, inline: a look-up hashes an id of some fifty bytes, and the
// library's general byte hash is a call that costs more than the rest of the look-up.
size_t AssetLibrary::IdHash::operator()(std::string_view s) const {
    constexpr uint64_t K = 0x9e3779b97f4a7c15ULL;
    uint64_t h = s.size() * K;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * K;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    // Takes the bytes left over by the loop. With 13 bytes the loop covers 0 to 7 and the tail
    // loads 5 to 12; with 3 bytes they are assembled one by one, so nothing is read past the
    // view's end.
    if (i < s.size()) {
        if (s.size() >= 8)
            std::memcpy(&tail, s.data() + s.size() - 8, 8);  // the last eight, overlapping
        else
            for (size_t j = s.size(); j > i; --j) tail = (tail << 8) | static_cast<unsigned char>(s[j - 1]);
    }
    h = (h ^ tail) * K;
    // Slots are chosen by the low bits, so the high half is folded into them.
    h ^= h >> 32;
    return static_cast<size_t>(h);
}

const AssetLibrary::Asset* AssetLibrary::find(std::string_view id) const {
    if (index_.empty()) return nullptr;
    const size_t hash = IdHash()(id);
    const size_t mask = index_.size() - 1;
    // Ends without a counter because at least half of the slots are empty. Comparing the stored
    // hash first spares most string comparisons on a collision.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = index_[i];
        if (!slot.entry) return nullptr;
        if (slot.hash == hash && slot.entry->first == id) return &slot.entry->second;
    }
}

bool AssetLibrary::exists(std::string_view id, std::string_view type) const {
    const Asset* a = find(id);
    return a && AssetType::matches(a->type, type);
}

String AssetLibrary::getType(std::string_view id) const {
    const Asset* a = find(id);
    return a ? a->type : String();
}

std::optional<String> AssetLibrary::resolve(const Asset& asset) const {
    if (asset.file.empty()) return std::nullopt;
    // Listed files are relative paths without ".." (see addFile); the real path settles
    // where symbolic links lead.
    auto real = realPath(root_ + "/" + asset.file);
    if (!real) return std::nullopt;
    // The closing slash makes the prefix end at a segment: with root "/data/a", the path
    // "/data/ab/x" does not match. Root "/" already ends in one.
    String prefix = root_ == "/" ? root_ : root_ + "/";
    if (!real->starts_with(prefix) || real->size() == prefix.size()) return std::nullopt;
    return real;
}

std::optional<std::vector<uint8_t>> AssetLibrary::getBytes(std::string_view id) const {
    const Asset* a = find(id);
    if (!a) return std::nullopt;
    if (a->file.empty()) return a->bytes;
    auto path = resolve(*a);
    if (!path) {
        VX_TRACE("AssetLibrary", "getBytes",
                 "Asset " + String(id) + " not read: " + a->file + " is missing or leads outside " + root_);
        return std::nullopt;
    }
    // O_NOFOLLOW: the real path has no links left, so a link appearing now is refused.
    auto fail = [&](const String& why) {
        VX_TRACE("AssetLibrary", "getBytes", "Asset " + String(id) + " not read from " + *path + ": " + why);
        return std::nullopt;
    };
    // O_NONBLOCK keeps the open from waiting for a writer if the path names a FIFO; the fstat
    // below then turns down whatever is not a regular file.
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a file");
    }
    std::vector<uint8_t> out;
    // The size is only a hint for the allocation. Reading goes on until read returns 0, so a file
    // that changes length meanwhile gives what was actually read.
    out.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Taken before the close, which may overwrite errno.
            String why = std::strerror(errno);
            ::close(fd);
            return fail(why);
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return out;
}

std::optional<String> AssetLibrary::getText(std::string_view id) const {
    auto bytes = getBytes(id);
    if (!bytes) return std::nullopt;
    return String(bytes->begin(), bytes->end());
}

std::optional<String> AssetLibrary::getPath(std::string_view id) const {
    const Asset* a = find(id);
    if (!a) return std::nullopt;
    return resolve(*a);
}

std::vector<String> AssetLibrary::list(std::string_view type) const {
    std::vector<String> out;
    // Walks the order list because the hash table has no useful order; at() relies on both holding
    // the same ids.
    for (const String& id : order_)
        if (AssetType::matches(assets_.at(id).type, type)) out.push_back(id);
    return out;
}

}  // namespace platform
