#include "platform/media/VideoPlayer.h"

#include <vlc/vlc.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/app/MainThread.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

// [SECTION] The libvlc instance

std::atomic<bool> audioEnabled{true};
std::atomic<bool> eventsHeld{false};
// A decoder published a frame that waitForEvents has not reported yet.
std::atomic<bool> frameWaiting{false};

// Tasks posted to the main thread and not yet run, for waitForEvents.
std::mutex waitMutex;
std::condition_variable waitCondition;
int pendingPosts = 0;

void postToMain(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(waitMutex);
        ++pendingPosts;
    }
    MainThread::post([task = std::move(task)] {
        {
            std::lock_guard<std::mutex> lock(waitMutex);
            --pendingPosts;
        }
        task();
    });
    waitCondition.notify_all();
}

libvlc_instance_t* instance() {
    static libvlc_instance_t* vlc = [] {
        std::vector<const char*> args = {"--quiet", "--no-video-title-show", "--no-stats",
                                         "--no-snapshot-preview", "--no-sub-autodetect-file", "--no-xlib",
                                         "--no-osd",
                                         // Its Lua plugin is built for Lua 5.2 and would bind to the
                                         // LuaJIT functions of the same names that this process exports.
                                         "--no-lua"};
        const char* headless = std::getenv("PELLOX_HEADLESS");
        if (!audioEnabled || (headless && *headless && std::strcmp(headless, "0") != 0))
            args.push_back("--no-audio");
        libvlc_instance_t* made = libvlc_new(int(args.size()), args.data());
        if (!made) {
            const char* why = libvlc_errmsg();
            VX_TRACE("VideoPlayer", "create",
                     String("libvlc could not start: ") + (why ? why : "unknown reason"));
        }
        return made;
    }();
    return vlc;
}

// Players being stopped and released on threads of their own, and the spare player being
// made on one. The process waits for them when it ends (statics go in reverse order, and this
// one is made after the libvlc instance and the heap's first use): a player still stopping
// while the process tears down would decode into freed memory. The spare lives here so that
// its making is waited for before it goes.
struct Releases {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
    libvlc_media_player_t* spare = nullptr;
    bool makingSpare = false;
    ~Releases() {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait_for(lock, std::chrono::seconds(5), [this] { return running == 0; });
    }
};

Releases& releases() {
    static Releases r;
    return r;
}

// Frames larger than this are refused by the format callback.
constexpr unsigned MAX_SIDE = 8192;

// [SECTION] The spare player

// Has the spare player made on a thread of its own unless it is made or being made.
void makeSpare() {
    Releases& r = releases();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.spare || r.makingSpare) return;
        r.makingSpare = true;
        ++r.running;
    }
    auto make = [&r] {
        libvlc_instance_t* vlc = instance();
        libvlc_media_player_t* made = vlc ? libvlc_media_player_new(vlc) : nullptr;
        std::lock_guard<std::mutex> lock(r.mutex);
        r.spare = made;
        r.makingSpare = false;
        --r.running;
        r.done.notify_all();
    };
    try {
        std::thread(make).detach();
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.makingSpare = false;
        --r.running;
    }
}

// The spare player if it is made; null while none is (the create makes its own).
libvlc_media_player_t* takeSpare() {
    Releases& r = releases();
    std::lock_guard<std::mutex> lock(r.mutex);
    return std::exchange(r.spare, nullptr);
}

}  // namespace

// [SECTION] State shared with libvlc's threads

struct VideoPlayer::Shared {
    // Main thread only; null once the player is disposed.
    VideoPlayer* owner = nullptr;
    libvlc_media_player_t* player = nullptr;
    std::weak_ptr<Shared> self;

    // Three buffers of the video's size: the decoder writes one, `middle` holds the last
    // one published (with FRESH while the main thread has not taken it) and the main thread
    // reads the third. Only the format callback resizes them, under formatMutex, which the
    // main thread holds while it copies.
    static constexpr int FRESH = 4;
    std::mutex formatMutex;
    std::array<std::vector<uint32_t>, 3> buffers;
    unsigned width = 0, height = 0;
    unsigned formatSerial = 0;
    int writeIndex = 0;
    std::atomic<int> middle{1};
    int readIndex = 2;

    static unsigned format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                           unsigned* lines) {
        Shared& s = *static_cast<Shared*>(*opaque);
        if (*width == 0 || *height == 0 || *width > MAX_SIDE || *height > MAX_SIDE) return 0;
        std::memcpy(chroma, "RV32", 4);
        pitches[0] = *width * 4;
        lines[0] = *height;
        std::lock_guard<std::mutex> lock(s.formatMutex);
        s.width = *width;
        s.height = *height;
        for (std::vector<uint32_t>& b : s.buffers) b.assign(size_t(*width) * *height, 0);
        s.writeIndex = 0;
        s.middle = 1;
        s.readIndex = 2;
        ++s.formatSerial;
        return 1;
    }
    static void cleanup(void*) {}
    static void* lock(void* opaque, void** planes) {
        Shared& s = *static_cast<Shared*>(opaque);
        planes[0] = s.buffers[size_t(s.writeIndex)].data();
        return nullptr;
    }
    static void unlock(void*, void*, void* const*) {}
    static void display(void* opaque, void*) {
        Shared& s = *static_cast<Shared*>(opaque);
        s.writeIndex = s.middle.exchange(s.writeIndex | FRESH) & 3;
        frameWaiting = true;
        waitCondition.notify_all();
    }
    static void onEvent(const libvlc_event_t* e, void* data) {
        Event kind;
        switch (e->type) {
            case libvlc_MediaPlayerOpening: kind = Event::OPENING; break;
            case libvlc_MediaPlayerLengthChanged: kind = Event::LENGTH_CHANGED; break;
            case libvlc_MediaPlayerPlaying: kind = Event::PLAYING; break;
            case libvlc_MediaPlayerEncounteredError: kind = Event::ERROR; break;
            case libvlc_MediaPlayerEndReached: kind = Event::END_REACHED; break;
            default: return;
        }
        if (eventsHeld) return;
        std::weak_ptr<Shared> weak = static_cast<Shared*>(data)->self;
        postToMain([weak, kind] {
            if (std::shared_ptr<Shared> live = weak.lock(); live && live->owner) live->owner->deliver(kind);
        });
    }
};

namespace {
constexpr libvlc_event_type_t EVENTS[] = {libvlc_MediaPlayerOpening, libvlc_MediaPlayerLengthChanged,
                                          libvlc_MediaPlayerPlaying, libvlc_MediaPlayerEncounteredError,
                                          libvlc_MediaPlayerEndReached};
}

// [SECTION] The player

void VideoPlayer::setAudioEnabled(bool enabled) { audioEnabled = enabled; }

void VideoPlayer::setEventsHeld(bool held) { eventsHeld = held; }

void VideoPlayer::startInBackground() {
    static std::once_flag started;
    std::call_once(started, [] { makeSpare(); });
}

bool VideoPlayer::spareReady() {
    Releases& r = releases();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.spare != nullptr;
}

Ref<VideoPlayer> VideoPlayer::create() {
    libvlc_instance_t* vlc = instance();
    if (!vlc) return nullptr;
    libvlc_media_player_t* mp = takeSpare();
    if (!mp) mp = libvlc_media_player_new(vlc);
    makeSpare();
    if (!mp) {
        VX_TRACE("VideoPlayer", "create", "libvlc could not make a player");
        return nullptr;
    }
    Ref<VideoPlayer> p(new VideoPlayer());
    p->shared_ = std::make_shared<Shared>();
    Shared& s = *p->shared_;
    s.self = p->shared_;
    s.owner = p.get();
    s.player = mp;
    libvlc_video_set_callbacks(mp, Shared::lock, Shared::unlock, Shared::display, &s);
    libvlc_video_set_format_callbacks(mp, Shared::format, Shared::cleanup);
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(mp);
    for (libvlc_event_type_t type : EVENTS) libvlc_event_attach(events, type, Shared::onEvent, &s);
    return p;
}

VideoPlayer::~VideoPlayer() { dispose(); }

bool VideoPlayer::play(const String& path, bool loop, bool dropSilentAudio) {
    if (disposed_ || !shared_) return false;
    opened_ = false;
    paused_ = pendingPause_ = false;
    pendingTime_.reset();
    heldTime_.reset();
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        VX_TRACE("VideoPlayer", "play", "No video file at \"" + path + "\"");
        if (!eventsHeld) {
            std::weak_ptr<Shared> weak = shared_;
            postToMain([weak] {
                if (std::shared_ptr<Shared> live = weak.lock(); live && live->owner)
                    live->owner->deliver(Event::ERROR);
            });
        }
        return false;
    }
    libvlc_media_t* media = libvlc_media_new_path(instance(), path.c_str());
    if (!media) {
        VX_TRACE("VideoPlayer", "play", "libvlc could not take \"" + path + "\"");
        return false;
    }
    if (loop) libvlc_media_add_option(media, ":input-repeat=65535");
    if (dropSilentAudio && volume_ <= 0) libvlc_media_add_option(media, ":no-audio");
    libvlc_media_player_set_media(shared_->player, media);
    libvlc_media_release(media);
    libvlc_audio_set_volume(shared_->player, int(std::lround(volume_ * 100)));
    return libvlc_media_player_play(shared_->player) == 0;
}

void VideoPlayer::stop() {
    // Waits for libvlc's input thread to end; never called from its callbacks.
    if (!disposed_ && shared_) libvlc_media_player_stop(shared_->player);
}

void VideoPlayer::dispose() {
    if (disposed_) return;
    disposed_ = true;
    onOpening = onOpened = onPlaying = onError = onEndReached = nullptr;
    if (!shared_) return;
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(shared_->player);
    for (libvlc_event_type_t type : EVENTS) libvlc_event_detach(events, type, Shared::onEvent, shared_.get());
    shared_->owner = nullptr;
    // The stop waits for libvlc's threads to end (a tenth of a second and more): it runs on
    // a thread of its own, which keeps the buffers the decoder may still write until then.
    auto release = [shared = std::move(shared_)] {
        libvlc_media_player_stop(shared->player);
        libvlc_media_player_release(shared->player);
        shared->player = nullptr;
    };
    Releases& pending = releases();
    {
        std::lock_guard<std::mutex> lock(pending.mutex);
        ++pending.running;
    }
    try {
        std::thread([release, &pending] {
            release();
            std::lock_guard<std::mutex> lock(pending.mutex);
            --pending.running;
            pending.done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        release();
        std::lock_guard<std::mutex> lock(pending.mutex);
        --pending.running;
    }
    shared_.reset();
    bitmap_ = nullptr;
}

Float VideoPlayer::set_volume(Float value) {
    volume_ = value < 0 ? 0 : value > 1 ? 1 : value;
    if (!disposed_ && shared_) libvlc_audio_set_volume(shared_->player, int(std::lround(volume_ * 100)));
    return volume_;
}

void VideoPlayer::pause() {
    if (disposed_ || !shared_) return;
    paused_ = true;
    if (opened_)
        libvlc_media_player_set_pause(shared_->player, 1);
    else
        pendingPause_ = true;
}

void VideoPlayer::resume() {
    if (disposed_ || !shared_) return;
    paused_ = false;
    heldTime_.reset();
    if (opened_)
        libvlc_media_player_set_pause(shared_->player, 0);
    else
        pendingPause_ = false;
}

Int VideoPlayer::get_time() const {
    if (disposed_ || !shared_) return 0;
    if (!opened_) return pendingTime_.value_or(0);
    if (paused_ && heldTime_) return *heldTime_;
    const libvlc_time_t t = libvlc_media_player_get_time(shared_->player);
    return t > 0 ? Int(t) : 0;
}

Int VideoPlayer::set_time(Int ms) {
    if (disposed_ || !shared_) return ms;
    if (ms < 0) ms = 0;
    if (opened_)
        libvlc_media_player_set_time(shared_->player, ms);
    else
        pendingTime_ = ms;
    if (paused_) heldTime_ = ms;
    return ms;
}

Int VideoPlayer::get_length() const {
    if (disposed_ || !shared_) return 0;
    const libvlc_time_t t = libvlc_media_player_get_length(shared_->player);
    return t > 0 ? Int(t) : 0;
}

void VideoPlayer::markOpened() {
    if (opened_ || disposed_ || !shared_) return;
    opened_ = true;
    if (pendingPause_) libvlc_media_player_set_pause(shared_->player, 1);
    pendingPause_ = false;
    if (pendingTime_) libvlc_media_player_set_time(shared_->player, *pendingTime_);
    pendingTime_.reset();
    if (Listener listener = onOpened) listener();
}

void VideoPlayer::deliver(Event event) {
    // A listener may dispose the player: the one to call is taken first.
    Listener listener;
    Ref<VideoPlayer> keep(this);
    switch (event) {
        case Event::OPENING: listener = onOpening; break;
        case Event::LENGTH_CHANGED:
            if (get_length() > 0) markOpened();
            return;
        case Event::PLAYING:
            // libvlc also reports playing for a file it cannot read: only a known length
            // counts as opened.
            if (get_length() > 0) markOpened();
            listener = onPlaying;
            break;
        case Event::ERROR: listener = onError; break;
        case Event::END_REACHED: listener = onEndReached; break;
    }
    if (listener) listener();
}

bool VideoPlayer::takeFrame(Ref<BitmapData>& into) {
    if (disposed_ || !shared_) return false;
    Shared& s = *shared_;
    if (!(s.middle.load() & Shared::FRESH)) return false;
    std::lock_guard<std::mutex> lock(s.formatMutex);
    if (!(s.middle.load() & Shared::FRESH) || s.width == 0) return false;
    s.readIndex = s.middle.exchange(s.readIndex) & 3;
    if (visibleFormat_ != s.formatSerial) {
        // The decoder's buffer may be padded (heights to a multiple of 16): the picture is
        // the visible part, which libvlc reports.
        visibleFormat_ = s.formatSerial;
        if (libvlc_video_get_size(s.player, 0, &visibleW_, &visibleH_) != 0) visibleW_ = visibleH_ = 0;
    }
    const unsigned w = visibleW_ > 0 && visibleW_ <= s.width ? visibleW_ : s.width;
    const unsigned h = visibleH_ > 0 && visibleH_ <= s.height ? visibleH_ : s.height;
    if (!into || into->get_width() != Int(w) || into->get_height() != Int(h) || into->get_transparent())
        into = makeRef<BitmapData>(Int(w), Int(h), false, 0xFF000000u);
    uint32_t* out = into->mutableData();
    const std::vector<uint32_t>& frame = s.buffers[size_t(s.readIndex)];
    // RV32 is 0x00RRGGBB in memory order on this machine: only the alpha is missing.
    for (unsigned y = 0; y < h; ++y) {
        const uint32_t* row = frame.data() + size_t(y) * s.width;
        uint32_t* to = out + size_t(y) * w;
        for (unsigned x = 0; x < w; ++x) to[x] = row[x] | 0xFF000000u;
    }
    ++framesTaken_;
    return true;
}

bool VideoPlayer::waitForEvents(Int timeoutMs) {
    std::unique_lock<std::mutex> lock(waitMutex);
    return waitCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [] { return pendingPosts > 0 || frameWaiting.exchange(false); });
}

}  // namespace platform
