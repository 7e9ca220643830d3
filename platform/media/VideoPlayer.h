#pragma once

#include <functional>
#include <memory>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/BitmapData.h"

namespace platform {

// A video played by libvlc (one instance for the process): the decoded frames land in a
// BitmapData, and the player's events (opening, playing, error, end) are handed to the
// main thread through MainThread, where the listeners run. Files only, given as paths;
// callers reach them through Assets::getPath, never from an asset id.
class VideoPlayer : public RefCounted {
public:
    enum class Event { OPENING, PLAYING, ERROR, END_REACHED };
    using Listener = std::function<void()>;

    // Audio output for every player made afterwards (off in tests and headless runs, and
    // when PELLOX_HEADLESS is set). Read when the libvlc instance starts.
    static void setAudioEnabled(bool enabled);

    // Null with a trace line when libvlc cannot start.
    static Ref<VideoPlayer> create();
    ~VideoPlayer() override;

    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Starts opening and playing the file. A file that does not exist reports ERROR (on
    // the main thread, like every event) and returns false. A player at volume 0 opens the
    // media without audio, so it is silent from the start.
    bool play(const String& path, bool loop = false);
    void stop();
    // Stops, releases the media and drops the listeners; the player cannot play again.
    void dispose();
    bool get_disposed() const { return disposed_; }

    // 0 to 1.
    Float get_volume() const { return volume_; }
    Float set_volume(Float value);

    // The latest frame (ARGB, opaque); null until the first frame arrives.
    const Ref<BitmapData>& get_bitmap() const { return bitmap_; }
    Int get_videoWidth() const { return bitmap_ ? bitmap_->get_width() : 0; }
    Int get_videoHeight() const { return bitmap_ ? bitmap_->get_height() : 0; }

    Listener onOpening, onPlaying, onError, onEndReached;
    // Every frame delivered to the bitmap.
    Listener onFrame;

    // Tests: blocks until some player has an event or a frame waiting for the main thread,
    // or the time is up. Answers whether something is waiting.
    static bool waitForEvents(Int timeoutMs);
    // Tests: while held, events are dropped before they reach the main thread.
    static void setEventsHeld(bool held);

    struct Shared;

private:
    VideoPlayer() = default;
    void deliver(Event event);
    void deliverFrame();

    std::shared_ptr<Shared> shared_;
    Ref<BitmapData> bitmap_;
    Float volume_ = 1;
    bool disposed_ = false;
};

}  // namespace platform
