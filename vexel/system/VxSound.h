#pragma once

#include <functional>
#include <optional>

#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundTransform.h"
#include "vexel/VxBasic.h"
#include "vexel/system/VxSoundAsset.h"

namespace vexel {

class VxObject;
class VxSoundGroup;
class VxTween;

// One loaded or playing sound: the platform's sound data, the channel of the current
// playback and its volume and pan, with what the platform lacks: a volume that follows the
// global volume, the mute switch and a volume group; loops that restart at loopTime; an
// optional end time; a completion callback; fades; and a volume and pan by the distance of
// a target object.
//
// Times are milliseconds, fade durations seconds. A sound exists only once loaded. It lives
// in VxG.sound.list (or another group that updates it each frame), which checks its end
// time and refreshes its volume and time; the channel's own end event completes it too.
//
// The sound owns its transform and channel and shares the platform sound with the asset
// cache. A group lists the sound; the sound names its group without keeping it alive.
class VxSound : public VxBasic {
    VX_PROPERTIES(VxSound)
public:
    using Callback = std::function<void()>;
    using TweenCallback = std::function<void(VxTween*)>;

    VxSound();
    ~VxSound() override;

    Float x = 0;
    Float y = 0;
    // Survives state switches.
    Bool persist = false;
    // Never filled: sounds load from assets, which carry no song tags.
    String name;
    String artist;
    // Refreshed by update: the channel's peaks divided by the effective volume.
    Float amplitude = 0;
    Float amplitudeLeft = 0;
    Float amplitudeRight = 0;
    // Reset (free for recycling) when the end is reached.
    Bool autoDestroy = false;
    // Called each time playback reaches its end, before a loop restarts.
    Callback onComplete;
    Bool looped = false;
    Float loopTime = 0;
    // Stops (or loops) once time reaches it; none means the channel's own end.
    std::optional<Float> endTime;
    // The most recent fade.
    Ref<VxTween> fadeTween;

    // [SECTION] Properties
    Bool get_playing() const { return static_cast<bool>(_channel); }
    Float get_volume() const { return _volume; }
    // Stores the value clamped to 0..1 and returns the value given.
    Float set_volume(Float value);
    Float get_time() const { return _time; }
    // While playing, restarts the channel there; always stores it.
    Float set_time(Float value);
    Float get_length() const { return _length; }
    // The platform sound loaded; null before a load and after destroy.
    const Ref<platform::Sound>& get_sound() const { return _sound; }
    // The channel while playing; the volume and pan given to it (null after destroy).
    const Ref<platform::SoundChannel>& get_channel() const { return _channel; }
    const platform::SoundTransform* get_transform() const { return _transform.get(); }
    // Reaches a running channel at the next transform update.
    Float get_pan() const { return _transform ? _transform->pan : 0; }
    Float set_pan(Float value);
    VxSoundGroup* get_group() const { return _group.get(); }
    // Leaves the old group and joins the new one (null: none).
    VxSoundGroup* set_group(VxSoundGroup* value);
    // Own volume times the proximity factor.
    Float getActualVolume() const { return _volume * _volumeAdjust; }

    // [SECTION] Operations
    // Puts the sound back to unloaded; persist, group and fadeTween stay.
    void reset();
    // A null asset leaves the sound as it is. An identifier that no library lists as a
    // sound or music leaves the sound without data (it exists, plays nothing, length 0).
    VxSound* loadEmbedded(const VxSoundAsset& asset, Bool looped = false, Bool autoDestroy = false,
                          Callback onComplete = nullptr);
    // Loads an asset identifier (nothing is fetched from the network or read from paths
    // outside the asset libraries) and calls onLoad once the data is there.
    VxSound* loadStream(const String& url, Bool looped = false, Bool autoDestroy = false,
                        Callback onComplete = nullptr, Callback onLoad = nullptr);
    VxSound* proximity(Float x, Float y, const Ref<VxObject>& target, Float radius, Bool pan = true);
    // Without forceRestart a playing sound is left alone; a paused one resumes where it was.
    VxSound* play(Bool forceRestart = false, Float startTime = 0,
                  std::optional<Float> endTime = std::nullopt);
    VxSound* resume();
    VxSound* pause();
    VxSound* stop();
    // Tweens the volume; the sound keeps playing at the final volume.
    VxSound* fadeOut(Float duration = 1, Float to = 0, TweenCallback onComplete = nullptr);
    VxSound* fadeIn(Float duration = 1, Float from = 0, Float to = 1, TweenCallback onComplete = nullptr);
    void setPosition(Float x = 0, Float y = 0);
    void update(Float elapsed) override;
    void onFocus();
    void onFocusLost();
    // Global volume × mute × group volume × own volume × proximity, to the channel.
    void updateTransform();
    void kill() override;
    void destroy() override;
    String toString() override;

    // [SECTION] Internal
    VxSound* init(Bool looped = false, Bool autoDestroy = false, Callback onComplete = nullptr);
    void cleanup(Bool destroySound, Bool resetPosition = true);
    void startSound(Float startTime);
    // The end of playback, from the channel's end event or from update.
    void stopped();
    void volumeTween(Float value);

private:
    Ref<platform::Sound> _sound;
    Ref<platform::SoundChannel> _channel;
    Ref<platform::SoundTransform> _transform;
    Bool _paused = false;
    Float _volume = 1.0;
    Float _time = 0;
    Float _length = 0;
    Float _volumeAdjust = 1.0;
    Ref<VxObject> _target;
    Float _radius = 0;
    Bool _proximityPan = false;
    Bool _alreadyPaused = false;

private:
    WeakRef<VxSoundGroup> _group;

    void dropChannel();
};

}  // namespace vexel
