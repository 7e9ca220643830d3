#include "platform/media/VideoPlayer.h"

#include <vlc/vlc.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/app/MainThread.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

// [SECTION] The libvlc instance

std::atomic<bool> audioEnabled{true};
std::atomic<bool> eventsHeld{false};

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

// Frames larger than this are refused by the format callback.
constexpr unsigned MAX_SIDE = 8192;

}  // namespace

// [SECTION] State shared with libvlc's threads

struct VideoPlayer::Shared {
    // Main thread only; null once the player is disposed.
    VideoPlayer* owner = nullptr;
    libvlc_media_player_t* player = nullptr;
    std::weak_ptr<Shared> self;

    std::mutex frameMutex;
    std::vector<uint32_t> frame;
    unsigned width = 0, height = 0;
    bool frameReady = false;
    bool framePosted = false;

    static unsigned format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                           unsigned* lines) {
        Shared& s = *static_cast<Shared*>(*opaque);
        if (*width == 0 || *height == 0 || *width > MAX_SIDE || *height > MAX_SIDE) return 0;
        std::memcpy(chroma, "RV32", 4);
        pitches[0] = *width * 4;
        lines[0] = *height;
        std::lock_guard<std::mutex> lock(s.frameMutex);
        s.width = *width;
        s.height = *height;
        s.frame.assign(size_t(*width) * *height, 0);
        s.frameReady = false;
        return 1;
    }
    static void cleanup(void*) {}
    static void* lock(void* opaque, void** planes) {
        Shared& s = *static_cast<Shared*>(opaque);
        s.frameMutex.lock();
        planes[0] = s.frame.data();
        return nullptr;
    }
    static void unlock(void* opaque, void*, void* const*) {
        Shared& s = *static_cast<Shared*>(opaque);
        s.frameReady = true;
        s.frameMutex.unlock();
    }
    static void display(void* opaque, void*) {
        Shared& s = *static_cast<Shared*>(opaque);
        {
            std::lock_guard<std::mutex> lock(s.frameMutex);
            // One copy per main-thread frame however fast the decoder runs.
            if (s.framePosted) return;
            s.framePosted = true;
        }
        std::weak_ptr<Shared> weak = s.self;
        postToMain([weak] {
            if (std::shared_ptr<Shared> live = weak.lock(); live && live->owner) live->owner->deliverFrame();
        });
    }
    static void onEvent(const libvlc_event_t* e, void* data) {
        Event kind;
        switch (e->type) {
            case libvlc_MediaPlayerOpening: kind = Event::OPENING; break;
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
constexpr libvlc_event_type_t EVENTS[] = {libvlc_MediaPlayerOpening, libvlc_MediaPlayerPlaying,
                                          libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerEndReached};
}

// [SECTION] The player

void VideoPlayer::setAudioEnabled(bool enabled) { audioEnabled = enabled; }

void VideoPlayer::setEventsHeld(bool held) { eventsHeld = held; }

Ref<VideoPlayer> VideoPlayer::create() {
    libvlc_instance_t* vlc = instance();
    if (!vlc) return nullptr;
    libvlc_media_player_t* mp = libvlc_media_player_new(vlc);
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

bool VideoPlayer::play(const String& path, bool loop) {
    if (disposed_ || !shared_) return false;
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
    if (volume_ <= 0) libvlc_media_add_option(media, ":no-audio");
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
    onOpening = onPlaying = onError = onEndReached = onFrame = nullptr;
    if (!shared_) return;
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(shared_->player);
    for (libvlc_event_type_t type : EVENTS) libvlc_event_detach(events, type, Shared::onEvent, shared_.get());
    libvlc_media_player_stop(shared_->player);
    libvlc_media_player_release(shared_->player);
    shared_->player = nullptr;
    shared_->owner = nullptr;
    shared_.reset();
    bitmap_ = nullptr;
}

Float VideoPlayer::set_volume(Float value) {
    volume_ = value < 0 ? 0 : value > 1 ? 1 : value;
    if (!disposed_ && shared_) libvlc_audio_set_volume(shared_->player, int(std::lround(volume_ * 100)));
    return volume_;
}

void VideoPlayer::deliver(Event event) {
    // A listener may dispose the player: the one to call is taken first.
    Listener listener;
    switch (event) {
        case Event::OPENING: listener = onOpening; break;
        case Event::PLAYING: listener = onPlaying; break;
        case Event::ERROR: listener = onError; break;
        case Event::END_REACHED: listener = onEndReached; break;
    }
    Ref<VideoPlayer> keep(this);
    if (listener) listener();
}

void VideoPlayer::deliverFrame() {
    Shared& s = *shared_;
    // The decoder's buffer may be padded (heights to a multiple of 16): the picture is the
    // visible part, which libvlc reports.
    unsigned visibleW = 0, visibleH = 0;
    if (libvlc_video_get_size(s.player, 0, &visibleW, &visibleH) != 0) visibleW = visibleH = 0;
    {
        std::lock_guard<std::mutex> lock(s.frameMutex);
        s.framePosted = false;
        if (!s.frameReady || s.width == 0) return;
        const unsigned w = visibleW > 0 && visibleW <= s.width ? visibleW : s.width;
        const unsigned h = visibleH > 0 && visibleH <= s.height ? visibleH : s.height;
        if (!bitmap_ || bitmap_->get_width() != Int(w) || bitmap_->get_height() != Int(h))
            bitmap_ = makeRef<BitmapData>(Int(w), Int(h), false, 0xFF000000u);
        uint32_t* out = bitmap_->mutableData();
        // RV32 is 0x00RRGGBB in memory order on this machine: only the alpha is missing.
        for (unsigned y = 0; y < h; ++y) {
            const uint32_t* row = s.frame.data() + size_t(y) * s.width;
            uint32_t* to = out + size_t(y) * w;
            for (unsigned x = 0; x < w; ++x) to[x] = row[x] | 0xFF000000u;
        }
        s.frameReady = false;
    }
    Ref<VideoPlayer> keep(this);
    if (onFrame) onFrame();
}

bool VideoPlayer::waitForEvents(Int timeoutMs) {
    std::unique_lock<std::mutex> lock(waitMutex);
    return waitCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [] { return pendingPosts > 0; });
}

}  // namespace platform
