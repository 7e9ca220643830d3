/*
 * Reads and decodes sounds and images, and fills solid bitmaps, on detached threads, then
 * publishes the results on the main thread. The constructor turns ids into a fixed job list;
 * workers claim jobs from a Shared block and append results to its lists under its mutex.
 * takeImages() and ready() move those results into the asset cache, the hand-over and the prepared
 * fills, while onFrame() spreads the texture uploads over frames. The playScreen functions work
 * out which ids and fills to ask for. Preloads that must outlive their screen sit in a list that
 * counts down state switches.
 */
#include "source/menus/AssetPreload.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/assets/AssetCache.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Ascii.h"
#include "platform/core/Dynamic.h"
#include "platform/display/BitmapData.h"
#include "platform/display/TexturePrefetch.h"
#include "platform/media/Sound.h"
#include "platform/media/VorbisDecoder.h"
#include "source/characters/Character.h"
#include "source/characters/CharacterRoster.h"
#include "source/characters/DeadCharacter.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/NoteSplash.h"
#include "source/data/AssetName.h"
#include "source/data/PlayHandOver.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/data/SongTraits.h"
#include "source/menus/SongLoader.h"
#include "source/play/DialogueBox.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayStage.h"
#include "source/play/SongFlow.h"
#include "source/play/StageScenery.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxPreparedFills.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

namespace game {

using platform::BitmapData;
using platform::Int;
using platform::String;

namespace {

// Counts Shared blocks and not AssetPreload objects, so a dropped preload still counts until its
// last worker lets go. Atomic, because that last release can happen on a worker thread.
std::atomic<size_t> live{0};

// Workers of one preload at most: the tracks of a song decode side by side, the images
// share what is left.
constexpr size_t MAX_WORKERS = 6;

// The pixel count a PNG file's header gives (its first chunk), 0 when it has none.
uint64_t pngPixels(const std::vector<uint8_t>& bytes) {
    // A PNG has an 8-byte signature, then the length and type of its first chunk, 4 bytes each;
    // width and height follow at 16 and 20, so 24 bytes are the least to read.
    if (bytes.size() < 24) return 0;
    auto be32 = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
               uint32_t(bytes[at + 3]);
    };
    // Widened before the multiplication, so that two large 32-bit sides do not overflow. A header
    // of 1280 by 720 gives 921600.
    return uint64_t(be32(16)) * be32(20);
}

}  // namespace

// Owned jointly by the preload and its workers, so it outlives a preload that is destroyed in the
// middle of a decode. The job list is read without further care once the threads run, because
// nothing changes it; the counters, the budget and the result lists need the mutex.
struct AssetPreload::Shared {
    enum class Kind { SOUND, IMAGE, FILL };
    struct Job {
        Kind kind;
        SongLoader::Source source;
        Fill fill;
    };

    Shared() { ++live; }
    ~Shared() { --live; }

    // Fixed before the workers start.
    std::vector<Job> jobs;
    // Set without the mutex by the destructor and read by the workers between jobs, hence atomic.
    std::atomic<bool> dropped{false};

    std::mutex mutex;
    std::condition_variable finished;
    size_t next = 0;
    size_t remaining = 0;
    // Counts down over the life of the preload: handing an image over gives nothing back. At 4
    // bytes a pixel a 1280 by 720 image takes 3686400 bytes, so 72 of them fit and the 73rd does
    // not.
    size_t budgetLeft = IMAGE_BUDGET;
    std::vector<std::pair<String, std::shared_ptr<const platform::PcmBuffer>>> sounds;
    std::vector<std::pair<String, BitmapData::Pixels>> images;
    std::vector<std::pair<uint32_t, BitmapData::Pixels>> fills;

    // Takes `size` bytes of the image budget; false when they do not fit.
    bool spend(size_t size) {
        // The test and the subtraction share one lock, or two workers could both be granted the
        // last bytes.
        std::lock_guard lock(mutex);
        if (size > budgetLeft) return false;
        budgetLeft -= size;
        return true;
    }

    // One decode or fill; its result, if any, lands in the lists.
    void run(const Job& job) {
        if (job.kind == Kind::FILL) {
            const Fill& f = job.fill;
            const size_t count = size_t(f.width) * size_t(f.height);
            // Fills draw on the same budget as images; one that does not fit is simply not made.
            if (!spend(count * 4)) return;
            BitmapData::Pixels pixels{f.width, f.height, std::vector<uint32_t>(count, f.color)};
            std::lock_guard lock(mutex);
            fills.emplace_back(f.color, std::move(pixels));
            return;
        }
        std::vector<uint8_t> bytes;
        String error;
        // A failed read leaves no result, but work() still counts the job as finished.
        if (!SongLoader::read(job.source, bytes, error)) return;
        try {
            if (job.kind == Kind::SOUND) {
                auto pcm = platform::VorbisDecoder::decode(bytes.data(), bytes.size(), job.source.name);
                // Decoding is done by now; the lock covers only the append, so workers do not hold
                // each other up while they decode.
                std::lock_guard lock(mutex);
                sounds.emplace_back(job.source.name, std::move(pcm));
                return;
            }
            // The cap keeps the product by 4 within size_t, whatever sides the header claims. The
            // bytes are taken from the budget before the decode, so an image that does not fit is
            // never unpacked.
            const size_t size = size_t(std::min<uint64_t>(pngPixels(bytes), SIZE_MAX / 8)) * 4;
            if (!spend(size)) return;
            std::optional<BitmapData::Pixels> pixels;
            try {
                pixels = BitmapData::decodePNG(bytes.data(), bytes.size());
            } catch (...) {
                // A failed decode holds no pixels, so its share returns to the budget for later
                // images; the rethrow ends in the outer handler.
                std::lock_guard lock(mutex);
                budgetLeft += size;
                throw;
            }
            std::lock_guard lock(mutex);
            images.emplace_back(job.source.name, std::move(*pixels));
        } catch (const std::exception&) {
            // The screen's own load reports it and falls back.
        }
    }

    static void work(const std::shared_ptr<Shared>& shared) {
        for (;;) {
            const Job* job = nullptr;
            {
                // The lock covers the claim alone. The pointer stays good after it is released,
                // because the job list no longer changes.
                std::lock_guard lock(shared->mutex);
                if (shared->next == shared->jobs.size()) return;
                job = &shared->jobs[shared->next++];
            }
            // After a drop the remaining jobs are claimed and counted down without being run, so
            // the worker soon reaches the end of the list.
            if (!shared->dropped) shared->run(*job);
            std::lock_guard lock(shared->mutex);
            // The result was stored before this count goes down, so whoever reads 0 under the
            // mutex finds every result in the lists.
            if (--shared->remaining == 0) shared->finished.notify_all();
        }
    }
};

// [SECTION] Each frame

namespace {

// The preloads alive, for the frames' share.
std::vector<AssetPreload*>& alive() {
    static std::vector<AssetPreload*> a;
    return a;
}

// A state switch ran in this frame: its create had the frame.
bool switchedThisFrame = false;

void onSwitch() { switchedThisFrame = true; }

// The game's signals this file listens to once it has preloads.
void listen() {
    // Called by each new preload; the checks below keep each listener registered once, however
    // many preloads are made.
    if (!vexel::VxG::signals) return;
    const vexel::VxSignal& draw = vexel::VxG::signals->preDraw;
    if (!draw.has(&AssetPreload::onFrame)) draw.add(&AssetPreload::onFrame);
    const vexel::VxSignal& switched = vexel::VxG::signals->postStateSwitch;
    if (!switched.has(&onSwitch)) switched.add(&onSwitch);
}

}  // namespace

void AssetPreload::onFrame() {
    // The exchange comes first so that the flag is cleared even when no preload is alive;
    // otherwise a later frame would be skipped for an old switch.
    if (std::exchange(switchedThisFrame, false) || alive().empty()) return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Declared outside the loop, so the time is shared by all preloads. Once it is used up, the
    // later ones still hand over their images but upload nothing.
    bool spent = false;
    // By index, without a copy each frame: the list is read afresh should it change under the loop.
    for (size_t i = 0; i < alive().size(); ++i) {
        AssetPreload* p = alive()[i];
        p->takeImages();
        auto& queue = p->_toUpload;
        while (!queue.empty() && !spent) {
            const platform::Ref<BitmapData> bitmap = queue.back().lock();
            // An entry leaves the queue when its bitmap is gone or step() reports false. Until
            // then it stays at the back and goes on next time.
            if (!bitmap || !platform::TexturePrefetch::step(*bitmap)) queue.pop_back();
            // Measured after each step, so a frame with work does at least one step and may run
            // past the limit by the length of the last.
            spent = std::chrono::duration<double, std::milli>(Clock::now() - start).count() >=
                    UPLOAD_MS_PER_FRAME;
        }
    }
}

AssetPreload::AssetPreload(const Ids& ids, const std::vector<Fill>& fills)
    : _shared(std::make_shared<Shared>()) {
    alive().push_back(this);
    listen();
    std::vector<String> seen;
    auto add = [&](Shared::Kind kind, const String& id, std::initializer_list<std::string_view> types) {
        // One list of seen ids serves both kinds, so an id named twice, even as a sound and as an
        // image, makes one job at most.
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) return;
        seen.push_back(id);
        platform::AssetCache& cache = platform::Assets::cache();
        if (kind == Shared::Kind::SOUND ? cache.hasSound(id)
                                        : cache.hasBitmapData(id) || platform::Assets::handedOver(id))
            return;
        // The first type under which the id exists settles it: if no source can be resolved for
        // that type, the others are not tried.
        for (std::string_view type : types)
            if (platform::Assets::exists(id, type)) {
                if (SongLoader::Source s = SongLoader::resolve(id, type); s.present())
                    _shared->jobs.push_back({kind, std::move(s), {}});
                return;
            }
    };
    for (const String& id : ids.sounds)
        add(Shared::Kind::SOUND, id, {platform::AssetType::SOUND, platform::AssetType::MUSIC});
    for (const String& id : ids.images) add(Shared::Kind::IMAGE, id, {platform::AssetType::IMAGE});
    for (const Fill& f : fills)
        if (f.width > 0 && f.height > 0 && f.width <= BitmapData::MAX_SIZE &&
            f.height <= BitmapData::MAX_SIZE)
            _shared->jobs.push_back({Shared::Kind::FILL, {}, f});

    // Held until the constructor ends, so workers that start early wait at their first claim until
    // the setup is complete.
    std::lock_guard lock(_shared->mutex);
    _shared->remaining = _shared->jobs.size();
    const size_t workers = std::min(_shared->jobs.size(), MAX_WORKERS);
    size_t started = 0;
    for (; started < workers; ++started) {
        try {
            // The thread gets its own reference to the shared block and never the preload itself,
            // so nobody has to join it.
            std::thread([shared = _shared] { Shared::work(shared); }).detach();
        } catch (const std::system_error&) {
            // The threads already started share out all the jobs; fewer of them only take longer.
            break;
        }
    }
    if (started == 0) {
        // Not one thread to be had: the screen decodes everything itself.
        _shared->next = _shared->jobs.size();
        // Without this, ready() would stay false and wait() would block for good. An empty job
        // list comes through here too.
        _shared->remaining = 0;
    }
}

AssetPreload::~AssetPreload() {
    // Removed from the list first, so that onFrame() does not meet a dead pointer.
    std::erase(alive(), this);
    _shared->dropped = true;
    // The stored pointers are only passed along here to tell which bitmap is meant; this object
    // does not keep the bitmaps alive.
    for (const auto& [id, bitmap] : _handed) platform::Assets::withdrawBitmapData(id, bitmap);
    for (const BitmapData* fill : _fills) vexel::VxPreparedFills::withdraw(fill);
}

std::vector<String> AssetPreload::playScreenTracks(const String& song, Int week, bool voices) {
    std::vector<String> ids{Paths::inst(song)};
    if (voices) ids.push_back(Paths::voices(song));
    // The pause musics, resolved in the week's level as the play screen will resolve them.
    const std::optional<String> level = Paths::currentLevel;
    Paths::setCurrentLevel("week" + std::to_string(week));
    for (String& id : PauseSubState::musicIds(week)) ids.push_back(std::move(id));
    Paths::currentLevel = level;
    return ids;
}

namespace {

// The images of a chart's stage and cast, resolved in the current asset level. `field`
// reads a text field of the chart ("" when it has none).
template <class Field>
std::vector<String> imagesOf(const Field& field) {
    // The order is a priority: workers claim jobs in list order, so the stage's images and the
    // singers draw on the budget before the icons and bars at the end.
    std::vector<String> ids;
    const String stage = field("stage");
    for (std::string_view key : StageScenery::imageKeys(stage)) ids.push_back(Paths::image(key));
    auto singer = [&](const String& name) {
        CharacterRoster::Info info;
        // An empty name, or one the roster does not describe, adds nothing. A gfVersion of "none"
        // is turned into an empty name below for this reason.
        if (name.empty() || !CharacterRoster::describe(name, info)) return;
        ids.push_back(
            Paths::image(info.atlas, info.library.empty() ? Paths::Library() : Paths::Library(info.library)));
    };
    const String gf = field("gfVersion");
    const String player1 = field("player1");
    for (const String& name : {gf == "none" ? String() : gf, field("player2"), player1}) singer(name);
    const StageScenery::SpareSingers& spare =
        StageScenery::spareSingers(PlayStage::kindOf(StageScenery::stageName(stage)));
    for (const auto* list : {&spare.players, &spare.opponents})
        for (std::string_view name : *list) singer(String(name));
    // The health icons of the two singers.
    for (const String& name : {player1, field("player2")})
        ids.push_back(HealthIcon::imageOf(name, Character::getIconPath(name)));
    const auto [atlas, library] = DeadCharacter::atlasOf(player1);
    ids.push_back(Paths::image(atlas, library.empty() ? Paths::Library() : Paths::Library(library)));
    // The splashes of the player's hits, in the player's skin.
    if (SaveValue::flag("splash")) {
        CharacterRoster::Info info;
        const String skin =
            CharacterRoster::describe(player1, info) ? info.splashSkin : String("noteSplashes");
        if (AssetName::isSafe(skin))
            ids.push_back(Paths::image(NoteSplash::atlasOf(skin), Paths::Library("shared")));
    }
    // The bars and combo pictures of every song.
    for (const char* key : {"hudassets/blackLow", "hudassets/blackTop", "hudassets/awesome_combo"})
        ids.push_back(Paths::image(key));
    return ids;
}

}  // namespace

std::vector<String> AssetPreload::playScreenImages(const platform::Dynamic& chart, Int week) {
    // In the week's level, as the play screen will resolve them.
    const std::optional<String> level = Paths::currentLevel;
    Paths::setCurrentLevel("week" + std::to_string(week));
    std::vector<String> ids = imagesOf([&](const char* key) {
        // A chart that is no object, or a field that is missing or not a string, reads as empty
        // text instead of throwing.
        if (!chart.is_object()) return String();
        auto it = chart.find(key);
        return it != chart.end() && it->is_string() ? it->get<String>() : String();
    });
    Paths::currentLevel = level;
    return ids;
}

std::vector<String> AssetPreload::playScreenImages(const Song& song) {
    // Unlike the chart overload, this one leaves the asset level as it finds it.
    return imagesOf([&](const char* key) { return song.getString(key); });
}

std::vector<AssetPreload::Fill> AssetPreload::playScreenFills(const platform::Dynamic& chart) {
    auto field = [&](const char* key) {
        if (!chart.is_object()) return String();
        auto it = chart.find(key);
        return it != chart.end() && it->is_string() ? it->get<String>() : String();
    };
    const StageKind stage = PlayStage::kindOf(StageScenery::stageName(field("stage")));
    const Int w = vexel::VxG::width, h = vexel::VxG::height;
    std::vector<Fill> fills{{w, h, StageScenery::BLACK_OVERLAY}};
    if (stage != StageKind::PIGO) fills.push_back({w, h, StageScenery::WHITE_OVERLAY});
    fills.push_back({DialogueBox::fadeWidth(), DialogueBox::fadeHeight(), DialogueBox::FADE_COLOR});
    // The graphic of the screen's video sprites (they share it): the nether stage's fall
    // video and the opening cutscene's video, when it plays.
    const String song = platform::ascii::lower(field("song"));
    // The cutscene counts only while it has not been seen; the nether stage needs the fill in
    // either case. One entry is enough for both.
    if (stage == StageKind::NETHER ||
        (SongFlow::opensWithCutscene(SongTraits::of(song)) && !PlayHandOver::game.seenCutscene))
        fills.push_back({w, h, StageScenery::VIDEO_FILL});
    return fills;
}

void AssetPreload::takeImages() {
    std::vector<std::pair<String, BitmapData::Pixels>> images;
    std::vector<std::pair<uint32_t, BitmapData::Pixels>> fills;
    {
        // The lists are moved out under the lock and worked through after it, so workers can go on
        // storing results meanwhile. The clear() calls put the moved-from vectors into a known
        // empty state.
        std::lock_guard lock(_shared->mutex);
        images = std::move(_shared->images);
        _shared->images.clear();
        fills = std::move(_shared->fills);
        _shared->fills.clear();
    }
    for (auto& [color, pixels] : fills) {
        platform::Ref<BitmapData> bitmap = BitmapData::fromPixels(std::move(pixels));
        // The bare pointer and the weak reference are taken before the move below, which leaves
        // bitmap empty.
        _fills.push_back(bitmap.get());
        _toUpload.emplace_back(bitmap);
        vexel::VxPreparedFills::add(std::move(bitmap), color);
    }
    platform::AssetCache& cache = platform::Assets::cache();
    for (auto& [id, pixels] : images) {
        // The id may have been loaded, or handed over by another preload, since the job was made.
        // These pixels are then dropped and stay out of _handed, so the destructor withdraws only
        // what this preload gave.
        if (cache.hasBitmapData(id) || platform::Assets::handedOver(id)) continue;
        platform::Ref<BitmapData> bitmap = BitmapData::fromPixels(std::move(pixels));
        _handed.emplace_back(id, bitmap.get());
        _toUpload.emplace_back(bitmap);
        platform::Assets::handOverBitmapData(id, std::move(bitmap));
    }
}

bool AssetPreload::ready() {
    if (_ready) return true;
    std::vector<std::pair<String, std::shared_ptr<const platform::PcmBuffer>>> sounds;
    {
        std::lock_guard lock(_shared->mutex);
        // Sounds are published together, after the last job; images may have gone out earlier
        // through takeImages(). The lock is released before the cache is touched.
        if (_shared->remaining != 0) return false;
        sounds = std::move(_shared->sounds);
    }
    platform::AssetCache& cache = platform::Assets::cache();
    // A sound the cache has gained in the meantime is kept, and the decoded one is dropped.
    for (auto& [id, pcm] : sounds)
        if (!cache.hasSound(id))
            cache.set(platform::AssetCache::SOUND, id, platform::Sound::fromPcm(std::move(pcm)));
    // Collects what the workers finished since the last frame took its share.
    takeImages();
    _ready = true;
    return true;
}

void AssetPreload::wait() {
    {
        std::unique_lock lock(_shared->mutex);
        // The condition is tested before sleeping and after each wake, so workers that finished
        // earlier, or a spurious wake, do no harm.
        _shared->finished.wait(lock, [&] { return _shared->remaining == 0; });
    }
    ready();
}

// [SECTION] Carried past a switch

namespace {

struct Carried {
    std::unique_ptr<AssetPreload> preload;
    int switchesLeft = 0;
};

// Made on the first carry, after the asset state they withdraw from, so they go first at exit.
std::vector<Carried>& carried() {
    static std::vector<Carried> c;
    return c;
}

void onStateSwitched() {
    std::vector<Carried>& all = carried();
    // With 2 switches asked for, the first leaves 1 and the preload stays; the second leaves 0 and
    // erasing the entry runs its destructor, which withdraws what was not taken.
    for (Carried& c : all) --c.switchesLeft;
    std::erase_if(all, [](const Carried& c) { return c.switchesLeft <= 0; });
}

}  // namespace

void AssetPreload::carry(std::unique_ptr<AssetPreload> preload, int switches) {
    if (!preload) return;
    // The parameter owns the preload, so returning here destroys it. Without signals nothing would
    // ever count the switches down.
    if (!vexel::VxG::signals || switches <= 0) return;
    carried().push_back({std::move(preload), switches});
    const vexel::VxSignal& signal = vexel::VxG::signals->postStateSwitch;
    if (!signal.has(&onStateSwitched)) signal.add(&onStateSwitched);
}

void AssetPreload::dropCarried() { carried().clear(); }

size_t AssetPreload::liveCount() { return live; }

}  // namespace game
