#pragma once

#include <memory>
#include <vector>

#include "platform/core/Types.h"

namespace game {

// Decodes a song's tracks on threads of their own while a menu runs its confirm timers and
// fades, and puts them into the asset cache under their ids, where the play screen's loads
// find them instead of decoding them in one long frame. Tracks that are not sound assets,
// or are cached already, are skipped; one that does not decode is left for the play screen
// to report. The threads only read files and decode; the cache is filled on the main thread.
// A preload dropped before it is ready lets its threads finish on their own and throws the
// result away.
class TrackPreload {
public:
    explicit TrackPreload(const std::vector<platform::String>& ids);
    // What the play screen decodes as it opens a song of a week: the instrumental, the vocals
    // when asked, the week's pause musics.
    static std::vector<platform::String> playScreenTracks(const platform::String& song, platform::Int week,
                                                          bool voices);
    ~TrackPreload();
    TrackPreload(const TrackPreload&) = delete;
    TrackPreload& operator=(const TrackPreload&) = delete;

    // Main thread: true once every track is decoded or has failed; the decoded ones are in
    // the cache from the first call that returns true.
    bool ready();

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
    bool _ready = false;
};

}  // namespace game
