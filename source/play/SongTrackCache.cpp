#include "source/play/SongTrackCache.h"

#include <string_view>

#include "platform/assets/Assets.h"
#include "source/shell/Paths.h"

namespace game {

namespace {

// The folder of a song's tracks ("songs:assets/songs/<song>/") and the one of all songs.
struct Folders {
    platform::String own, songs;
};

Folders foldersOf(const platform::String& song) {
    const platform::String inst = Paths::inst(song);
    Folders f;
    f.own = inst.substr(0, inst.rfind('/') + 1);
    if (f.own.size() >= 2) f.songs = f.own.substr(0, f.own.rfind('/', f.own.size() - 2) + 1);
    return f;
}

}  // namespace

void SongTrackCache::dropAllBut(const platform::String& song) {
    const Folders f = foldersOf(song);
    if (f.songs.empty()) return;
    platform::Assets::cache().clearWhere(
        [&](std::string_view id) { return id.starts_with(f.songs) && !id.starts_with(f.own); });
}

void SongTrackCache::dropAll() {
    // Any name gives the folder of all songs.
    const Folders f = foldersOf("tutorial");
    if (f.songs.empty()) return;
    platform::Assets::cache().clearWhere([&](std::string_view id) { return id.starts_with(f.songs); });
}

}  // namespace game
