#pragma once

#include <functional>
#include <vector>

#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/VxSoundAsset.h"
#include "vexel/system/VxSoundGroup.h"

namespace vexel {

// The engine's sound service, VxG.sound: the global volume and mute switch (read from the
// save record at start-up, changed by the volume and mute keys, shown by the volume tray),
// the music, which survives state switches, and the list of every other sound, recycled for
// new sounds, updated each step and cleaned up on state switches.
class SoundFrontEnd : public RefCounted {
public:
    using Callback = VxSound::Callback;

    SoundFrontEnd();

    // Made by the first playMusic.
    Ref<VxSound> music;
    Bool muted = false;
    // Told the audible global volume (0 while muted) on every change.
    std::function<void(Float)> volumeHandler;
    // Replaceable; an empty list switches its action off.
    std::vector<Int> volumeUpKeys;
    std::vector<Int> volumeDownKeys;
    std::vector<Int> muteKeys;
    Bool soundTrayEnabled = true;
    Ref<VxSoundGroup> defaultMusicGroup;
    Ref<VxSoundGroup> defaultSoundGroup;
    // Every sound other than the music; dead members stay to be recycled.
    Ref<VxTypedGroup<VxSound>> list;
    // Read directly; written through set_volume.
    Float volume = 1;

    // Stops the music that plays, loads the new one into the same sound and plays it,
    // persistent, in the group given or the default music group.
    void playMusic(const VxSoundAsset& music, Float volume = 1, Bool looped = true,
                   VxSoundGroup* group = nullptr);
    // A recycled sound loaded from the asset (or else the asset identifier `url`); null with
    // neither.
    Ref<VxSound> load(const VxSoundAsset& sound = nullptr, Float volume = 1, Bool looped = false,
                      VxSoundGroup* group = nullptr, Bool autoDestroy = false, Bool autoPlay = false,
                      const String& url = "", Callback onComplete = nullptr, Callback onLoad = nullptr);
    // The platform sound of an identifier listed as "SOUND" or else "MUSIC", through the
    // asset cache; null when no library has it.
    Ref<platform::Sound> cache(const String& id);
    // Decodes every "SOUND" asset into the cache.
    void cacheAll();
    // A recycled sound, playing; an identifier no library has gives a silent sound.
    Ref<VxSound> play(const VxSoundAsset& sound, Float volume = 1, Bool looped = false,
                      VxSoundGroup* group = nullptr, Bool autoDestroy = true, Callback onComplete = nullptr);
    // load of the asset identifier `url`, played once loaded; null for an empty identifier.
    Ref<VxSound> stream(const String& url, Float volume = 1, Bool looped = false,
                        VxSoundGroup* group = nullptr, Bool autoDestroy = true, Callback onComplete = nullptr,
                        Callback onLoad = nullptr);
    void pause();
    void resume();
    // Destroys the music and every listed sound that do not persist (all of them with force).
    void destroy(Bool forceDestroy = false);
    void toggleMuted();
    // Unmutes and adds amount to the volume, unrounded (ten steps of 0.1 from 0 end just
    // below 1); shows the tray.
    void changeVolume(Float amount);
    void showSoundTray();
    // Clamped to 0..1; returns the stored volume. Playing sounds take it at their next update.
    Float set_volume(Float value);
    // The music, the sound list, then the mute and volume keys released in this step (the
    // first match wins).
    void update(Float elapsed);
    void onFocus();
    void onFocusLost();
    // Reads "volume" and "mute" from VxG.save.
    void loadSavedPrefs();
    // Takes the sound out of the two default groups and destroys it.
    void destroySound(VxSound* sound);
};

}  // namespace vexel
