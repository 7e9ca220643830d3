#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Types.h"
#include "platform/display/Sprite.h"
#include "source/characters/Watermark.h"
#include "source/shell/FPS.h"
#include "vexel/VxState.h"
#include "vexel/tweens/VxTween.h"

namespace vexel {
class VxPropertyRegistry;
}

namespace game {

using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The game's root display object on the stage: it runs the post-update restart or puts
// itself on the stage, where it creates the engine's game (zoomed to the stage), the hidden
// frame-rate display and the watermark above it, the crash handler and a resize listener.
class Main : public platform::Sprite {
public:
    Main();
    ~Main() override;

    // The running root; null before one exists and after it is gone.
    static Main* current();

    // [SECTION] Entry
    // With an argument "update" ("/update" counts as "-update") the restart runs and the
    // application quits with its status; otherwise a Main goes onto the stage.
    static void main(platform::Stage& stage, const std::vector<String>& args);
    // Whether the game takes the key now: the screenshot key (F2 unless rebound) on the play
    // screen, which the debugger panels leave to the game while they are hidden.
    static bool keyTakenByGame(Int keyCode);
    // Shows the alert (also written to standard error; no dialog without a desktop).
    static Int showMessagePopup(const String& message, const String& title);
    // The platform keeps no cached bitmap of a sprite (filtered sprites are drawn afresh
    // each frame), so there is nothing to drop.
    static void resetSpriteCache(platform::Sprite* sprite);

    // [SECTION] Fields
    Int gameWidth = 1280;
    Int gameHeight = 720;
    vexel::VxStateFactory initialState;
    // -1: computed from the stage size.
    Float zoom = -1;
    Int framerate = 120;
    bool skipSplash = true;
    bool startFullscreen = false;
    Float oldVol = 1.0;
    Float newVol = 0.3;

    static inline Ref<FPS> fpsCounter;
    static inline Ref<Watermark> watermark;
    // Whether watermarks are wanted (the save's "watermark").
    static inline bool watermarks = true;
    static inline bool focused = true;
    static inline bool audioDisconnected = false;
    static inline Ref<vexel::VxTween> focusMusicTween;
    static inline Int changeID = 0;

    // The first state of the game, named here only.
    static vexel::VxStateFactory firstState();

    // [SECTION] Set-up
    void init(platform::Event& event);
    // Zoom and game size from the stage (a stage of size 0 gives zoom 1 and 1280 by 720),
    // then the game, the frame-rate display, the watermark and the listeners.
    void setupGame();
    // The zoom and game size setupGame computes (with zoom -1) on a stage of that size:
    // the game's size fitted to the stage, keeping the smaller of the two ratios.
    static void fitToStage(Int stageWidth, Int stageHeight, Int& width, Int& height, Float& zoom);
    // The "uncaughtError" listener: writes the crash dump and ends the process.
    [[noreturn]] void onCrash(platform::UncaughtErrorEvent& event);

    // [SECTION] Frame rate
    // The stage's frame rate. Caps of 0 or below (a missing setting reads 0) keep the
    // current rate: a rate of 0 would stall the loop.
    void setFPSCap(Float cap);
    Float getFPSCap() const;
    Float getFPS() const;
    void changeFPSColor(uint32_t color);
    void toggleFPS(bool shown);

    // [SECTION] Focus
    // Not connected to the window's focus events: they run only when called.
    void onWindowFocusOut();
    void onWindowFocusIn();

    static const vexel::VxPropertyRegistry& staticProperties();

private:
    platform::EventDispatcher::ListenerId crashListener_ = 0;
    platform::WeakRef<platform::Stage> crashStage_;
};

}  // namespace game
