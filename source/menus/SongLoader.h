#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/DynamicBox.h"
#include "platform/core/Types.h"
#include "platform/media/PcmBuffer.h"
#include "source/data/SectionNoteLists.h"

namespace game {

// Reads a song's chart and decodes its instrumental on one loader thread, so a menu that
// changes its selection never waits for either. The main thread resolves asset ids to files
// (the asset layer is not thread-safe) and posts requests; the newest request wins, and each
// result carries the generation of its request so stale ones can be dropped. The worker only
// reads files, parses JSON into plain values and decodes Ogg into shared buffers: nothing
// reference-counted crosses the threads. The worker is let go when the loader goes, so a
// screen never waits for a decode in progress; it ends once that work is done.
class SongLoader {
public:
    // Where a file's bytes come from: a file on disk, bytes the asset layer holds in memory,
    // or nothing (the asset is missing).
    struct Source {
        platform::String name;  // the asset id, for messages and the cache
        platform::String path;
        std::shared_ptr<const std::vector<uint8_t>> bytes;
        bool present() const { return !path.empty() || bytes; }
    };

    struct Request {
        uint64_t generation = 0;
        platform::String key;
        platform::Int difficulty = 0;
        Source chart;
        // No audio asked for when its name is empty.
        Source audio;
        // Instrumentals decoded ahead into the cache when the worker is idle.
        std::vector<Source> prefetch;
    };

    struct Result {
        uint64_t generation = 0;
        bool chartDone = false;
        // The chart's "song" record with "validScore" true, its sections' note lists read
        // beside it (Song::fromRecord takes both); null when it failed.
        platform::DynamicBox chart;
        SectionNoteLists chartNotes;
        platform::String chartError;
        bool audioDone = false;
        std::shared_ptr<const platform::PcmBuffer> audio;
        platform::String audioError;
    };

    // Decoded instrumentals kept at once (the selected row and its neighbours).
    static constexpr size_t CACHE_SIZE = 3;

    SongLoader();
    ~SongLoader();
    SongLoader(const SongLoader&) = delete;
    SongLoader& operator=(const SongLoader&) = delete;

    // Main thread: the source of an asset id, or a missing source when no library lists it.
    static Source resolve(const platform::String& id, std::string_view type);
    // Any thread: the bytes of a source, or false with the fault in error.
    static bool read(const Source& source, std::vector<uint8_t>& bytes, platform::String& error);

    // Replaces any request the worker has not started.
    void post(Request request);
    // The results that landed since the last poll, merged per generation (only the newest
    // generation is kept); false when nothing landed.
    bool poll(Result& out);
    // Gives a value the main thread no longer needs to the worker to free (a large chart
    // takes milliseconds to free).
    void retire(platform::Dynamic value, SectionNoteLists notes = {});

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
};

}  // namespace game
