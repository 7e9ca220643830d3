/*
 * Plays one piece of sound data at a time through a platform channel; a non-null _channel is what
 * counts as playing. A load resets the object, takes the data and runs init, then play or resume
 * opens a channel in startSound. While the channel lives, update reads its position, recomputes
 * the volume and checks the end time. That check and the channel's end event both lead to stopped,
 * which loops or cleans up. Pausing drops the channel and keeps _time for the next one.
 */
#include "vexel/system/VxSound.h"

#include <algorithm>

#include "platform/assets/Assets.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxSoundGroup.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

VxSound::VxSound() {
    _alreadyPaused = false;
    _volumeAdjust = 1;
    _length = 0;
    _time = 0;
    loopTime = 0;
    reset();
}

VxSound::~VxSound() {
    // The channel and the fade may outlive the sound; neither may call back into it.
    dropChannel();
    if (fadeTween) fadeTween->cancel();
}

// [SECTION] Properties

Float VxSound::set_volume(Float value) {
    // NaN is the one value unequal to itself; it becomes 0, as clamp would let it through.
    _volume = value == value ? std::clamp(value, 0.0, 1.0) : 0;
    updateTransform();
    return value;
}

void VxSound::volumeTween(Float value) {
    _volume = value == value ? std::clamp(value, 0.0, 1.0) : 0;
    updateTransform();
}

Float VxSound::set_time(Float value) {
    if (get_playing()) {
        // A seek closes the channel and opens another at the new position; endTime stays. On a
        // paused sound only _time changes, and resume starts from it.
        cleanup(false, true);
        startSound(value);
    }
    return _time = value;
}

Float VxSound::set_pan(Float value) {
    if (!_transform) _transform = makeRef<platform::SoundTransform>(1, 0);
    return _transform->pan = value;
}

VxSoundGroup* VxSound::set_group(VxSoundGroup* value) {
    VxSoundGroup* old = _group.get();
    if (old == value) return value;
    // The field changes first, which ends the calls back and forth with the groups.
    _group.reset(value);
    Ref<VxSound> self(this);
    // Remove must come before add. Moving from A to B, A's remove calls set_group(nullptr), which
    // empties the field again; B's add then lists the sound and calls set_group(B), whose own add
    // finds it listed and stops. In the other order A's remove would take the sound out of B as
    // well.
    if (old) old->remove(this);
    if (value) value->add(this);
    updateTransform();
    return value;
}

void VxSound::updateTransform() {
    // A destroyed sound (a fade still stepping it, a recycled sound left without data)
    // has no transform; it gets a fresh one.
    if (!_transform) _transform = makeRef<platform::SoundTransform>(1, 0);
    const SoundFrontEnd* front = VxG::sound.get();
    const Float global = front ? (front->muted ? 0 : 1) * front->volume : 1;
    VxSoundGroup* g = _group.get();
    // A global volume of 0.5, a group at 0.8, an own volume of 0.5 and a proximity factor of 0.5
    // give 0.1. Mute makes the product 0 and leaves the stored volumes alone.
    _transform->volume = global * (g ? g->volume : 1) * _volume * _volumeAdjust;
    if (_channel) _channel->set_soundTransform(*_transform);
}

// [SECTION] Loading

void VxSound::reset() {
    // Channels copy the transform, so the sound keeps its own through destroy and sets it
    // back rather than making one anew.
    Ref<platform::SoundTransform> transform = std::move(_transform);
    destroy();
    x = y = 0;
    _time = 0;
    _paused = false;
    _volume = 1.0;
    _volumeAdjust = 1.0;
    looped = false;
    loopTime = 0;
    endTime = 0;
    _target = nullptr;
    _radius = 0;
    _proximityPan = false;
    set_visible(false);
    amplitude = amplitudeLeft = amplitudeRight = 0;
    autoDestroy = false;
    if (transform) {
        transform->volume = 1;
        transform->pan = 0;
        _transform = std::move(transform);
    } else {
        _transform = makeRef<platform::SoundTransform>(1, 0);
    }
}

VxSound* VxSound::init(Bool looped_, Bool autoDestroy_, Callback onComplete_) {
    looped = looped_;
    autoDestroy = autoDestroy_;
    updateTransform();
    set_exists(true);
    onComplete = std::move(onComplete_);
    _length = _sound ? _sound->get_length() : 0;
    endTime = _length;
    return this;
}

VxSound* VxSound::loadEmbedded(const VxSoundAsset& asset, Bool looped_, Bool autoDestroy_,
                               Callback onComplete_) {
    if (asset.isNull()) return this;
    cleanup(true);
    _sound = asset.resolve();
    return init(looped_, autoDestroy_, std::move(onComplete_));
}

VxSound* VxSound::loadStream(const String& url, Bool looped_, Bool autoDestroy_, Callback onComplete_,
                             Callback onLoad) {
    cleanup(true);
    // Only asset identifiers: a URL from a chart or a script must not make the game fetch
    // from the network or open files of its choosing.
    if (platform::Assets::exists(url))
        _sound = VxSoundAsset::getCached(url);
    else
        VX_TRACE("VxSound", "loadStream", "\"" + url + "\" is not an asset identifier; nothing is loaded");
    init(looped_, autoDestroy_, std::move(onComplete_));
    // The data is at hand at once; the load callback runs as its completion would.
    if (_sound && onLoad) onLoad();
    return this;
}

VxSound* VxSound::proximity(Float x_, Float y_, const Ref<VxObject>& target, Float radius, Bool pan) {
    x = x_;
    y = y_;
    _target = target;
    _radius = radius;
    _proximityPan = pan;
    return this;
}

void VxSound::setPosition(Float x_, Float y_) {
    x = x_;
    y = y_;
}

// [SECTION] Playback

VxSound* VxSound::play(Bool forceRestart, Float startTime, std::optional<Float> endTime_) {
    if (!exists) return this;
    // The cleanup also clears _paused, so a forced restart begins at startTime. Without it a
    // paused sound continues at _time and startTime is ignored.
    if (forceRestart)
        cleanup(false, true);
    else if (get_playing())
        return this;
    if (_paused)
        resume();
    else
        startSound(startTime);
    // Replaces the end time init or an earlier play set; with none given, the end is left to the
    // channel's own event.
    endTime = endTime_;
    return this;
}

VxSound* VxSound::resume() {
    if (_paused) startSound(_time);
    return this;
}

VxSound* VxSound::pause() {
    if (!get_playing()) return this;
    // Read before cleanup drops the channel. Paused at 1200 ms, the sound keeps 1200 in _time and
    // resume opens a new channel there.
    _time = _channel->get_position();
    _paused = true;
    cleanup(false, false);
    return this;
}

VxSound* VxSound::stop() {
    // With autoDestroy the sound goes back to unloaded; otherwise its data stays and it can be
    // played again. onComplete is not called.
    cleanup(autoDestroy, true);
    return this;
}

void VxSound::startSound(Float startTime) {
    if (!_sound) return;
    _time = startTime;
    _paused = false;
    if (!_transform) _transform = makeRef<platform::SoundTransform>(1, 0);
    _channel = _sound->play(_time, 0, _transform.get());
    if (_channel) {
        _channel->addEventListener(
            platform::Event::SOUND_COMPLETE, [this](platform::Event&) { stopped(); }, 0, this);
        set_active(true);
    } else {
        set_exists(false);
        set_active(false);
    }
}

void VxSound::stopped() {
    // onComplete may drop the last handle on this sound.
    Ref<VxSound> self(this);
    if (onComplete) {
        // A copy, because the callback may load or reset this sound, which clears onComplete while
        // it runs.
        Callback callback = onComplete;
        callback();
    }
    if (looped) {
        // play overwrites endTime, so it is saved and handed back. With loopTime 2000 and an end
        // at 8000, each repeat runs from 2000 to 8000.
        const std::optional<Float> savedEnd = endTime;
        cleanup(false, true);
        play(false, loopTime, savedEnd);
    } else {
        cleanup(autoDestroy, true);
    }
}

void VxSound::dropChannel() {
    if (!_channel) return;
    // The field empties first, so the sound no longer counts as playing. The listener goes before
    // stop, so stopping cannot be taken for reaching the end.
    Ref<platform::SoundChannel> channel = std::move(_channel);
    channel->removeEventListener(platform::Event::SOUND_COMPLETE, this);
    channel->stop();
}

void VxSound::cleanup(Bool destroySound, Bool resetPosition) {
    if (destroySound) {
        reset();
        return;
    }
    dropChannel();
    set_active(false);
    if (resetPosition) {
        _time = 0;
        _paused = false;
    }
}

void VxSound::update(Float) {
    if (!get_playing()) return;
    _time = _channel->get_position();

    Float radial = 1.0;
    if (_target) {
        Ref<VxPoint> at = _target->getPosition();
        // With radius 400, a target 100 away gives d = 0.25 and a factor of 0.75; from 400 on the
        // factor is 0.
        const Float d = at->distanceTo(VxPoint::weak(x, y)) / _radius;
        at->put();
        radial = 1 - std::clamp(d, 0.0, 1.0);
        // A sound at x 300 with its target at x 100 and radius 400 gets pan 0.5. Set before
        // updateTransform, so the channel receives it in the same update.
        if (_proximityPan) set_pan(std::clamp((x - _target->x) / _radius, -1.0, 1.0));
    }
    _volumeAdjust = radial;
    updateTransform();
    if (!_channel) return;  // a transform update never ends playback, but stay safe

    const Float effective = _transform->volume;
    // Dividing takes the volume back out, which needs one above 0. Peaks of 0.3 and 0.1 at volume
    // 0.5 give 0.6, 0.2 and an amplitude of 0.4.
    if (effective > 0) {
        amplitudeLeft = _channel->get_leftPeak() / effective;
        amplitudeRight = _channel->get_rightPeak() / effective;
        amplitude = (amplitudeLeft + amplitudeRight) * 0.5;
    } else {
        amplitudeLeft = amplitudeRight = amplitude = 0;
    }

    // Comes last, as stopped may restart or reset the sound. The check runs once per update, so
    // playback can pass the end time slightly.
    if (endTime && *endTime <= _time) stopped();
}

// [SECTION] Fades

VxSound* VxSound::fadeIn(Float duration, Float from, Float to, TweenCallback onComplete_) {
    if (!get_playing() && exists) play();
    if (fadeTween) fadeTween->cancel();
    VxTweenOptions options;
    options.onComplete = std::move(onComplete_);
    fadeTween = VxTween::num(from, to, duration, &options, [this](Float v) { volumeTween(v); });
    return this;
}

VxSound* VxSound::fadeOut(Float duration, Float to, TweenCallback onComplete_) {
    if (fadeTween) fadeTween->cancel();
    VxTweenOptions options;
    options.onComplete = std::move(onComplete_);
    // Starts from the present own volume, so a fade-in cut off at 0.6 goes down from 0.6 without a
    // jump.
    fadeTween = VxTween::num(_volume, to, duration, &options, [this](Float v) { volumeTween(v); });
    return this;
}

// [SECTION] Focus and life cycle

void VxSound::onFocus() {
    // Only a sound that losing focus paused goes on; one paused before that stays paused.
    if (!_alreadyPaused) resume();
}

void VxSound::onFocusLost() {
    _alreadyPaused = _paused;
    pause();
}

void VxSound::kill() {
    VxBasic::kill();
    cleanup(false, true);
}

void VxSound::destroy() {
    _transform = nullptr;
    set_exists(false);
    set_active(false);
    _target = nullptr;
    name.clear();
    artist.clear();
    dropChannel();
    _sound = nullptr;
    onComplete = nullptr;
    VxBasic::destroy();
}

String VxSound::toString() {
    return VxStringUtil::getDebugString(
        {LabelValuePair::weak("playing", get_playing()), LabelValuePair::weak("time", _time),
         LabelValuePair::weak("length", _length), LabelValuePair::weak("volume", _volume)});
}

const VxPropertyRegistry& VxSound::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.system.VxSound", &VxBasic::staticProperties(),
                               &vxToParent<VxSound, VxBasic>);
        // Plain fields are written directly; volume, time and pan go through their setters, so
        // writing time by name also seeks.
        VxPropertyRegistry::Builder<VxSound>(reg)
            .field("x", &VxSound::x)
            .field("y", &VxSound::y)
            .field("persist", &VxSound::persist)
            .field("autoDestroy", &VxSound::autoDestroy)
            .field("looped", &VxSound::looped)
            .field("loopTime", &VxSound::loopTime)
            .readOnlyField("amplitude", &VxSound::amplitude)
            .readOnlyField("amplitudeLeft", &VxSound::amplitudeLeft)
            .readOnlyField("amplitudeRight", &VxSound::amplitudeRight)
            .readOnly("playing", [](VxSound& s) { return s.get_playing(); })
            .readOnly("length", [](VxSound& s) { return s.get_length(); })
            .prop(
                "volume", [](VxSound& s) { return s.get_volume(); },
                [](VxSound& s, Float v) { s.set_volume(v); })
            .prop(
                "time", [](VxSound& s) { return s.get_time(); }, [](VxSound& s, Float v) { s.set_time(v); })
            .prop(
                "pan", [](VxSound& s) { return s.get_pan(); }, [](VxSound& s, Float v) { s.set_pan(v); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
