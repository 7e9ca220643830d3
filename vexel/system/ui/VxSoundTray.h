#pragma once

#include "platform/display/Sprite.h"
#include "vexel/VxTypes.h"

namespace vexel {

// The volume overlay, a display object above the game. Its drawing and timing come with
// the sound system; until then it stays inactive and shows nothing.
class VxSoundTray : public platform::Sprite {
public:
    Bool active = false;

    // Animates the tray by the frame's elapsed milliseconds.
    virtual void update(Float elapsedMS) { (void)elapsedMS; }
    // Shows the tray (with its sound unless silent).
    virtual void show(Bool silent = false) { (void)silent; }
    // Centres the tray horizontally on the stage.
    virtual void screenCenter() {}
};

}  // namespace vexel
