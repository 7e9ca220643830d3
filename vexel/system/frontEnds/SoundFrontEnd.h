#pragma once

#include <functional>
#include <vector>

#include "vexel/group/VxTypedGroup.h"

namespace vexel {

// The engine's sound service: the global volume and mute switch, read from the save
// record at start-up and changed by the volume and mute keys. Sounds themselves come with
// the audio layer; until then the music is null and the sound list stays empty.
class SoundFrontEnd : public RefCounted {
public:
    SoundFrontEnd();

    Ref<VxBasic> music;
    Bool muted = false;
    // Told the audible global volume (0 while muted) on every change.
    std::function<void(Float)> volumeHandler;
    std::vector<Int> volumeUpKeys;
    std::vector<Int> volumeDownKeys;
    std::vector<Int> muteKeys;
    Bool soundTrayEnabled = true;
    // Every sound other than the music.
    Ref<VxGroup> list;
    Float volume = 1;

    // Clamped to 0..1; returns the stored volume.
    Float set_volume(Float value);
    void changeVolume(Float amount);
    void toggleMuted();
    void showSoundTray();
    // The sound list, then the mute and volume keys released in this step (the first
    // match wins).
    void update(Float elapsed);
    // Destroys the music and the sounds that do not persist (all of them with force).
    void destroy(Bool forceDestroy = false);
    void pause();
    void resume();
    void onFocus();
    void onFocusLost();
    // Reads "volume" and "mute" from VxG.save.
    void loadSavedPrefs();
};

}  // namespace vexel
