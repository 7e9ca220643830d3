#pragma once

#include "platform/media/VideoPlayer.h"
#include "vexel/VxSprite.h"
#include "vexel/util/VxSignal.h"

namespace vexel {

// A sprite that shows a video played by the platform's video player. Its graphic is the
// frame bitmap: each drawn frame takes the newest decoded picture into the sprite's own
// opaque bitmap (at most one copy, none without a new picture), which the renderer uploads
// once. The picture is stretched over the size the sprite had before its first frame (the
// graphic made with makeGraphic), so a video fills the area it was sized to.
//
// onOpening is dispatched on the main thread once per load, when the video's length is
// known; pause and a seek asked before that apply when it opens. The sound follows the
// engine's volume and mute switch times intendedVolume and reaches the player only when it
// changes. The sprite owns its player; destroy stops and releases it.
class VxVideoSprite : public VxSprite {
public:
    explicit VxVideoSprite(Float x = 0, Float y = 0);
    ~VxVideoSprite() override;

    // Opens and plays a video file (a path from Assets::getPath). A file that is missing or
    // never opens gives one trace line and no onOpening.
    bool load(const String& path, Bool loop = false);
    void play();
    void pause();
    void resume();
    void stop();

    // Milliseconds.
    Int get_time() const;
    Int set_time(Int ms);
    Int get_length() const;
    Bool get_isPlaying() const { return loaded_ && !stopped_ && !(player_ && player_->get_paused()); }

    // 0 to 100: the player's own volume; the next change of the engine's volume or of
    // intendedVolume sets it again.
    Float get_volume() const { return sentVolume_; }
    Float set_volume(Float value);
    // The share of the engine's volume the video plays at (0 to 1).
    Float intendedVolume = 1;

    VxTypedSignal<void()> onOpening;
    // Dispatched when the video has played to its end (not when it loops).
    VxTypedSignal<void()> onEnd;

    // The player; null where libvlc could not start.
    platform::VideoPlayer* get_player() const { return player_.get(); }
    // Pictures taken into the graphic since the sprite was made.
    uint64_t get_framesShown() const { return framesShown_; }

    void update(Float elapsed) override;
    void draw() override;
    void destroy() override;

    // Takes the newest picture into the graphic; true when there was one. draw calls it.
    Bool showNewestFrame();

private:
    void syncVolume();

    Ref<platform::VideoPlayer> player_;
    Ref<platform::BitmapData> frameBitmap_;
    // The size the picture is stretched to, taken when the first picture arrives.
    Float targetWidth_ = 0, targetHeight_ = 0;
    Float sentVolume_ = -1;
    uint64_t framesShown_ = 0;
    String path_;
    Bool loaded_ = false;
    Bool stopped_ = false;
    Bool openedReported_ = false;
};

}  // namespace vexel
