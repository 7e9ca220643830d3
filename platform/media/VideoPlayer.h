#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/BitmapData.h"

namespace platform {

// A video played by libvlc (one instance for the process). The decoder thread writes each
// frame into one of three buffers of the video's size and publishes it; the main thread
// takes the newest into a BitmapData when it wants one (takeFrame), so no lock is held
// while a frame is decoded or drawn. The player's events (opening, opened, playing, error,
// end) are handed to the main thread through MainThread, where the listeners run. Files
// only, given as paths; callers reach them through Assets::getPath, never from an asset id.
class VideoPlayer : public RefCounted {
public:
    enum class Event { OPENING, LENGTH_CHANGED, PLAYING, ERROR, END_REACHED };
    using Listener = std::function<void()>;

    // Audio output for every player made afterwards (off in tests and headless runs, and
    // when PELLOX_HEADLESS is set). Read when the libvlc instance starts.
    static void setAudioEnabled(bool enabled);

    // Starts libvlc on a thread of its own (once), and makes a spare player there, so that
    // the first create, when a screen knows one is coming, does not spend its frame on it.
    static void startInBackground();
    // Null with a trace line when libvlc cannot start. Takes the spare player when one is
    // ready and has the next one made on a thread of its own: making a player opens libvlc's
    // audio output, which waits on the sound server.
    static Ref<VideoPlayer> create();
    // Whether a spare player is made and waiting for a create (for tests).
    static bool spareReady();
    ~VideoPlayer() override;

    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Starts opening and playing the file. A file that does not exist reports ERROR (on
    // the main thread, like every event) and returns false. With dropSilentAudio a player
    // at volume 0 opens the media without audio, so it is silent from the start; without
    // it the audio track stays and a later volume makes it heard.
    bool play(const String& path, bool loop = false, bool dropSilentAudio = true);
    void stop();
    // Pause, resume and a seek asked before the media has opened are kept and applied when
    // it opens (before onOpened runs).
    void pause();
    void resume();
    bool get_paused() const { return paused_; }
    // Playback time in milliseconds; before opening, or while paused after a seek, the time
    // the seek asked for.
    Int get_time() const;
    Int set_time(Int ms);
    // Length in milliseconds; 0 while unknown.
    Int get_length() const;
    // Whether the media of the last play has opened (onOpened has run).
    bool get_opened() const { return opened_; }
    // Stops, releases the media and drops the listeners; the player cannot play again.
    void dispose();
    bool get_disposed() const { return disposed_; }

    // 0 to 1.
    Float get_volume() const { return volume_; }
    Float set_volume(Float value);

    // Copies the newest decoded frame into `into` (made opaque at the picture's size when
    // null or of another size, which counts as one change of the bitmap) and answers true;
    // false, touching nothing, when no frame arrived since the last take.
    bool takeFrame(Ref<BitmapData>& into);
    // Takes the newest frame into the player's own bitmap (get_bitmap).
    bool takeFrame() { return takeFrame(bitmap_); }
    // Frames copied by takeFrame since the player was made.
    uint64_t get_framesTaken() const { return framesTaken_; }

    // The frame last taken by takeFrame(); null until then.
    const Ref<BitmapData>& get_bitmap() const { return bitmap_; }
    Int get_videoWidth() const { return bitmap_ ? bitmap_->get_width() : 0; }
    Int get_videoHeight() const { return bitmap_ ? bitmap_->get_height() : 0; }

    // onOpening runs when libvlc starts opening the media, before its length is known;
    // onOpened once per play, when the length is known (media without a length never
    // report it).
    Listener onOpening, onOpened, onPlaying, onError, onEndReached;

    // Tests: blocks until some player has an event or a frame waiting for the main thread,
    // or the time is up. Answers whether something is waiting.
    static bool waitForEvents(Int timeoutMs);
    // Tests: while held, events are dropped before they reach the main thread.
    static void setEventsHeld(bool held);

    struct Shared;

private:
    VideoPlayer() = default;
    void deliver(Event event);
    // Applies what was asked before opening and runs onOpened, once per play.
    void markOpened();

    std::shared_ptr<Shared> shared_;
    Ref<BitmapData> bitmap_;
    Float volume_ = 1;
    bool disposed_ = false;
    bool opened_ = false;
    bool paused_ = false;
    bool pendingPause_ = false;
    std::optional<Int> pendingTime_;
    // A seek made while paused: libvlc reports the new time only once it plays again.
    std::optional<Int> heldTime_;
    uint64_t framesTaken_ = 0;
    // The picture's visible size, asked of libvlc once per format.
    unsigned visibleFormat_ = 0, visibleW_ = 0, visibleH_ = 0;
};

}  // namespace platform
