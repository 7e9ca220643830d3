/*
 * Decodes on detached threads that share one locked record with the preload object, then moves the
 * finished sounds into the asset cache. The constructor picks the sources and starts the threads,
 * and the owner polls ready() until it returns true. Both sides hold the record by shared pointer,
 * so a thread may outlive the object that started it.
 */
#include "source/menus/TrackPreload.h"

#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/assets/AssetCache.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/media/Sound.h"
#include "platform/media/VorbisDecoder.h"
#include "source/menus/SongLoader.h"
#include "source/play/PauseSubState.h"
#include "source/shell/Paths.h"

namespace game {

using platform::Int;
using platform::String;

struct TrackPreload::Shared {
    std::mutex mutex;
    size_t remaining = 0;
    std::vector<std::pair<String, std::shared_ptr<const platform::PcmBuffer>>> decoded;
};

TrackPreload::TrackPreload(const std::vector<String>& ids) : _shared(std::make_shared<Shared>()) {
    std::vector<SongLoader::Source> sources;
    for (const String& id : ids) {
        if (platform::Assets::cache().hasSound(id)) continue;
        // SOUND is tried before MUSIC, and the first type under which the id exists decides, even
        // when its source turns out not to be present.
        for (std::string_view type : {platform::AssetType::SOUND, platform::AssetType::MUSIC})
            if (platform::Assets::exists(id, type)) {
                if (SongLoader::Source s = SongLoader::resolve(id, type); s.present())
                    sources.push_back(std::move(s));
                break;
            }
    }
    // Held until the loop has started its threads, so a thread that finishes early waits to
    // deliver, and the decrement in the catch below cannot race with one.
    std::lock_guard lock(_shared->mutex);
    _shared->remaining = sources.size();
    // One thread a track: the vocals and the pause musics decode beside the instrumental.
    for (SongLoader::Source& source : sources) {
        auto decode = [shared = _shared, s = std::move(source)] {
            std::shared_ptr<const platform::PcmBuffer> pcm;
            std::vector<uint8_t> bytes;
            String error;
            if (SongLoader::read(s, bytes, error)) {
                try {
                    pcm = platform::VorbisDecoder::decode(bytes.data(), bytes.size(), s.name);
                } catch (const std::exception&) {
                    // The play screen's own load reports it.
                }
            }
            // Reading and decoding are done by now, so the lock is held briefly. The count drops
            // after a failure too, or ready() would keep returning false.
            std::lock_guard lock(shared->mutex);
            if (pcm) shared->decoded.emplace_back(s.name, std::move(pcm));
            --shared->remaining;
        };
        try {
            std::thread(std::move(decode)).detach();
        } catch (const std::system_error&) {
            // No thread to be had: the play screen decodes this one itself.
            --_shared->remaining;
        }
    }
}

TrackPreload::~TrackPreload() = default;

std::vector<String> TrackPreload::playScreenTracks(const String& song, Int week, bool voices) {
    std::vector<String> ids{Paths::inst(song)};
    if (voices) ids.push_back(Paths::voices(song));
    // The pause musics, resolved in the week's level as the play screen will resolve them.
    const std::optional<String> level = Paths::currentLevel;
    // The current level is shared state, so it is put back once the ids are made; week 3 resolves
    // them under "week3".
    Paths::setCurrentLevel("week" + std::to_string(week));
    for (String& id : PauseSubState::musicIds(week)) ids.push_back(std::move(id));
    Paths::currentLevel = level;
    return ids;
}

bool TrackPreload::ready() {
    if (_ready) return true;
    std::vector<std::pair<String, std::shared_ptr<const platform::PcmBuffer>>> decoded;
    {
        std::lock_guard lock(_shared->mutex);
        if (_shared->remaining != 0) return false;
        decoded = std::move(_shared->decoded);
    }
    // The lock is released by now. An id that was cached in the meantime keeps its sound, and this
    // copy is dropped.
    for (auto& [id, pcm] : decoded)
        if (!platform::Assets::cache().hasSound(id))
            platform::Assets::cache().set(platform::AssetCache::SOUND, id,
                                          platform::Sound::fromPcm(std::move(pcm)));
    _ready = true;
    return true;
}

}  // namespace game
