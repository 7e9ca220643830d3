#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "vexel/VxTypes.h"

namespace vexel {

// The volume overlay: a half-transparent black box with "VOLUME" and ten bars, the lit ones
// showing the global volume. It drops in when the volume or mute changes, plays a short
// sound, stays a second, slides up out of view and then saves "volume" and "mute" into
// VxG.save. A platform display object above the game, so cameras and zoom do not touch it.
//
// The game object makes one when it reaches the stage and calls update with each frame's
// milliseconds while the tray is active, also while the game is paused for lost focus.
class VxSoundTray : public platform::Sprite {
public:
    // The asset path of a sound by key, as the game's path rules give it ("plingUp" when
    // the tray shows); no path, or no resolver set, shows the tray silently.
    static inline std::function<std::optional<String>(const String& key)> getSoundPath;

    VxSoundTray();

    // Showing or sliding out; the game updates the tray only while set.
    Bool active = false;

private:
    // Seconds left before the slide-out starts.
    Float _timer = 0;
    // The volume bars, quietest first.
    std::vector<Ref<platform::Bitmap>> _bars;
    // Background width in the tray's own pixels.
    Int _width = 80;
    Float _defaultScale = 2.0;

public:
    // Back to fully shown for one second, with the sound unless silent.
    virtual void show(Bool silent = false);
    // Counts the second down, then slides up at twice the game's height per second; once out
    // of view, hides and saves the preferences.
    virtual void update(Float elapsedMS);
    // Centred on the stage while a child of the game object.
    virtual void screenCenter();

    const Ref<platform::TextField>& text() const { return _text; }
    // The volume bars, quietest first: lit ones are opaque, the others half transparent.
    const std::vector<Ref<platform::Bitmap>>& bars() const { return _bars; }

private:
    Ref<platform::TextField> _text;
};

}  // namespace vexel
