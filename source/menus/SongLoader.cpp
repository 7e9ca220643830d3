/*
 * Takes chart reading and Ogg decoding off the main thread with one detached worker. The main
 * thread resolves asset ids to sources and posts a request; the worker publishes the chart first
 * and the audio after it, and poll hands over what has landed. The two sides meet only in Shared,
 * which both hold by shared_ptr, so it outlives whichever goes first. The generation number in a
 * request decides whether its results are kept or dropped.
 */
#include "source/menus/SongLoader.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <fstream>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/media/VorbisDecoder.h"
#include "source/data/Song.h"

namespace game {

using platform::Dynamic;
using platform::String;

// Bytes held in memory win over the path, and a source with neither is reported as missing. After
// a failure bytes may hold partial data.
bool SongLoader::read(const Source& source, std::vector<uint8_t>& bytes, String& error) {
    if (source.bytes) {
        bytes = *source.bytes;
        return true;
    }
    if (source.path.empty()) {
        error = source.name + " is missing";
        return false;
    }
    std::ifstream in(source.path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = source.name + " could not be read: " + std::strerror(errno);
        return false;
    }
    // One read of the whole file (a byte-wise copy of a 2 MB chart costs milliseconds).
    const std::streamoff size = in.tellg();
    in.seekg(0);
    // tellg gives -1 on failure; without this test the cast below would turn it into a huge size
    // for resize.
    if (size < 0 || !in) {
        error = source.name + " could not be read: " + std::strerror(errno);
        return false;
    }
    bytes.resize(size_t(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A file that shrank since its size was taken gives fewer bytes. The buffer is cut to what
    // arrived, and such a short read still succeeds because only badbit fails it.
    bytes.resize(size_t(in.gcount()));
    if (in.bad()) {
        error = source.name + " could not be read: " + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

using Cache = std::list<std::pair<String, std::shared_ptr<const platform::PcmBuffer>>>;

// The list runs from most to least recently used. After decoding A, B and C it holds C, B, A;
// asking for A gives A, C, B, and decoding D then drops B. Failures are not stored, so a later
// call tries again.
std::shared_ptr<const platform::PcmBuffer> decodeSource(Cache& cache, const SongLoader::Source& source,
                                                        String& error) {
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->first == source.name) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().second;
        }
    std::vector<uint8_t> bytes;
    if (!SongLoader::read(source, bytes, error)) return nullptr;
    std::shared_ptr<const platform::PcmBuffer> pcm;
    // An exception that left the thread function would end the process, so a decode error becomes
    // text.
    try {
        pcm = platform::VorbisDecoder::decode(bytes.data(), bytes.size(), source.name);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    cache.emplace_front(source.name, pcm);
    if (cache.size() > SongLoader::CACHE_SIZE) cache.pop_back();
    return pcm;
}

}  // namespace

struct SongLoader::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::optional<Request> request;
    std::optional<Result> result;
    std::vector<Dynamic> garbage;
    std::vector<SectionNoteLists> garbageNotes;
    uint64_t latest = 0;

    void publish(Result r);
    static void run(std::shared_ptr<Shared> self);
};

SongLoader::SongLoader() : _shared(std::make_shared<Shared>()) {
    std::thread(&Shared::run, _shared).detach();
}

SongLoader::~SongLoader() {
    {
        std::lock_guard lock(_shared->mutex);
        // Set under the lock so the worker cannot test its wait condition, miss the flag and then
        // sleep through the notify.
        _shared->stop = true;
    }
    _shared->wake.notify_all();
}

SongLoader::Source SongLoader::resolve(const String& id, std::string_view type) {
    Source s;
    s.name = id;
    if (!platform::Assets::exists(id, type)) return s;
    if (std::optional<String> path = platform::Assets::getPath(id)) {
        s.path = *path;
        return s;
    }
    // Assets held in memory (built in, or made by tests) are copied once for the worker.
    if (std::optional<std::vector<uint8_t>> bytes = platform::Assets::getBytes(id))
        s.bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
    return s;
}

void SongLoader::post(Request request) {
    {
        std::lock_guard lock(_shared->mutex);
        // From here on publish refuses results of older requests. One that already landed stays in
        // the slot, so callers of poll still compare generations.
        _shared->latest = request.generation;
        _shared->request = std::move(request);
    }
    _shared->wake.notify_all();
}

bool SongLoader::poll(Result& out) {
    std::lock_guard lock(_shared->mutex);
    if (!_shared->result) return false;
    out = std::move(*_shared->result);
    _shared->result.reset();
    return true;
}

void SongLoader::retire(Dynamic value, SectionNoteLists notes) {
    if (value.is_null() && notes.empty()) return;
    {
        std::lock_guard lock(_shared->mutex);
        // Both lists grow together even if one half is empty, because the worker's wait condition
        // looks only at garbage.
        _shared->garbage.push_back(std::move(value));
        _shared->garbageNotes.push_back(std::move(notes));
    }
    _shared->wake.notify_all();
}

// [SECTION] Worker

void SongLoader::Shared::publish(Result r) {
    std::lock_guard lock(mutex);
    if (r.generation != latest) return;
    if (result && result->generation == r.generation) {
        // The chart half may still wait for the main thread; add the audio half to it.
        if (r.chartDone) {
            result->chartDone = true;
            result->chart = std::move(r.chart);
            result->chartNotes = std::move(r.chartNotes);
            result->chartError = std::move(r.chartError);
        }
        if (r.audioDone) {
            result->audioDone = true;
            result->audio = std::move(r.audio);
            result->audioError = std::move(r.audioError);
        }
        return;
    }
    result = std::move(r);
}

void SongLoader::Shared::run(std::shared_ptr<Shared> self) {
    Shared& s = *self;
    Cache cache;
    std::vector<Source> prefetch;
    while (true) {
        std::optional<Request> request;
        // What the main thread gave back is freed at the end of the turn, after the request is
        // answered: freeing a 2 MB chart takes milliseconds.
        std::vector<Dynamic> garbage;
        std::vector<SectionNoteLists> garbageNotes;
        {
            std::unique_lock lock(s.mutex);
            // Leftover prefetch entries keep the condition true, so an idle worker decodes one per
            // turn and looks for a new request in between.
            s.wake.wait(lock, [&] { return s.stop || s.request || !s.garbage.empty() || !prefetch.empty(); });
            if (s.stop) return;
            request.swap(s.request);
            garbage.swap(s.garbage);
            garbageNotes.swap(s.garbageNotes);
        }
        if (!request) {
            if (!prefetch.empty()) {
                String ignored;
                // Taken from the back, so [a, b] decodes b first. The error can be dropped: a
                // failed source is not cached and reports its fault when it is requested as audio.
                decodeSource(cache, prefetch.back(), ignored);
                prefetch.pop_back();
            }
            continue;
        }
        prefetch = std::move(request->prefetch);

        if (!request->chart.name.empty()) {
            Result chart;
            chart.generation = request->generation;
            chart.chartDone = true;
            std::vector<uint8_t> bytes;
            if (SongLoader::read(request->chart, bytes, chart.chartError)) {
                std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                if (!Song::parseRecord(text, request->chart.name, *chart.chart, chart.chartNotes,
                                       chart.chartError))
                    chart.chart = nullptr;
            }
            s.publish(std::move(chart));
        }
        if (!request->audio.name.empty()) {
            {
                std::lock_guard lock(s.mutex);
                // A newer post during the chart work makes this audio useless, so its long decode
                // is skipped.
                if (s.latest != request->generation) continue;
            }
            Result audio;
            audio.generation = request->generation;
            audio.audioDone = true;
            audio.audio = decodeSource(cache, request->audio, audio.audioError);
            s.publish(std::move(audio));
        }
    }
}

}  // namespace game
