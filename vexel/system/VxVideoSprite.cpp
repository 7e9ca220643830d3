/*
 * Connects a media player's callbacks and decoded pictures to a sprite. load installs the
 * callbacks and then starts playback, update keeps the volume in step, and draw pulls in the
 * newest picture just before the sprite is rendered. The same bitmap is refilled from frame to
 * frame, so the graphic, scale and size are set up again only when the player hands back a
 * different one.
 */
#include "vexel/system/VxVideoSprite.h"

#include <cmath>

#include "platform/core/Trace.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace vexel {

VxVideoSprite::VxVideoSprite(Float x, Float y) : VxSprite(x, y) { player_ = platform::VideoPlayer::create(); }

VxVideoSprite::~VxVideoSprite() {
    if (player_) player_->dispose();
}

bool VxVideoSprite::load(const String& path, Bool loop) {
    path_ = path;
    loaded_ = false;
    stopped_ = false;
    openedReported_ = false;
    if (!player_ || player_->get_disposed()) {
        VX_TRACE("VxVideoSprite", "load", "no video player for \"" + path + "\"");
        return false;
    }
    // The callbacks are set before playback starts below, so that an early opening or error is not
    // missed.
    player_->onOpened = [this] {
        if (openedReported_) return;
        openedReported_ = true;
        onOpening.dispatch();
    };
    // A file that never opens is reported once, whichever of the two comes.
    auto neverOpened = [this] {
        // The flag is shared with onOpened: an error or end that comes after a successful opening
        // finds it set and traces nothing.
        if (openedReported_) return;
        openedReported_ = true;
        VX_TRACE("VxVideoSprite", "load", "the video \"" + path_ + "\" could not be opened");
    };
    player_->onError = neverOpened;
    player_->onEndReached = [this, neverOpened] {
        neverOpened();
        stopped_ = true;
        onEnd.dispatch();
    };
    // The sprite sets the volume itself, so a silent start keeps the audio for later.
    syncVolume();
    loaded_ = player_->play(path, loop, false);
    if (!loaded_) {
        // play has already traced a missing file; keep its error from tracing a second line.
        openedReported_ = true;
        return false;
    }
    return true;
}

void VxVideoSprite::play() {
    if (!player_) return;
    // After a stop or an end there is nothing to resume, so the file is opened again from the
    // saved path.
    if (stopped_ && !path_.empty()) {
        load(path_);
        return;
    }
    player_->resume();
}

void VxVideoSprite::pause() {
    if (player_) player_->pause();
}

void VxVideoSprite::resume() {
    if (player_) player_->resume();
}

void VxVideoSprite::stop() {
    // Makes the next play reopen the file instead of resuming it.
    stopped_ = true;
    if (player_) player_->stop();
}

Int VxVideoSprite::get_time() const { return player_ ? player_->get_time() : 0; }

Int VxVideoSprite::set_time(Int ms) { return player_ ? player_->set_time(ms) : ms; }

Int VxVideoSprite::get_length() const { return player_ ? player_->get_length() : 0; }

Float VxVideoSprite::set_volume(Float value) {
    // Values outside the range are clamped: 150 is stored as 100 and reaches the player as 1.0.
    const Float v = value < 0 ? 0 : value > 100 ? 100 : value;
    sentVolume_ = v;
    if (player_) player_->set_volume(v / 100);
    return v;
}

void VxVideoSprite::syncVolume() {
    Float v = 0;
    if (VxG::sound && !VxG::sound->muted) v = VxG::sound->volume * intendedVolume * 100;
    v = v < 0 ? 0 : v > 100 ? 100 : v;
    // libvlc takes whole steps: only a change of step reaches it.
    if (std::lround(v) != std::lround(sentVolume_)) set_volume(v);
}

void VxVideoSprite::update(Float elapsed) {
    VxSprite::update(elapsed);
    if (loaded_) syncVolume();
}

Bool VxVideoSprite::showNewestFrame() {
    if (!player_ || !player_->takeFrame(frameBitmap_)) return false;
    ++framesShown_;
    const Ref<VxGraphic>& current = get_graphic();
    if (current && current->bitmap == frameBitmap_) return true;
    // First picture, or one of a new size: the bitmap becomes the graphic.
    if (targetWidth_ <= 0 || targetHeight_ <= 0) {
        // Chosen once and then kept, so a later change of picture size still fills the same area.
        targetWidth_ = frameWidth > 0 ? frameWidth : frameBitmap_->get_width();
        targetHeight_ = frameHeight > 0 ? frameHeight : frameBitmap_->get_height();
    }
    Ref<VxGraphic> graphic = VxGraphic::createGraphic(frameBitmap_, std::nullopt, false, false);
    if (!graphic) return false;
    set_frames(graphic->get_imageFrame());
    // A 1280 by 720 picture on a 640 by 360 target gets a scale of 0.5 both ways.
    scale->set(targetWidth_ / frameBitmap_->get_width(), targetHeight_ / frameBitmap_->get_height());
    origin->set(0, 0);
    offset->set(0, 0);
    width = targetWidth_;
    height = targetHeight_;
    return true;
}

void VxVideoSprite::draw() {
    showNewestFrame();
    VxSprite::draw();
}

void VxVideoSprite::destroy() {
    if (player_) player_->dispose();
    loaded_ = false;
    frameBitmap_ = nullptr;
    if (onOpening) onOpening.removeAll();
    if (onEnd) onEnd.removeAll();
    VxSprite::destroy();
}

}  // namespace vexel
