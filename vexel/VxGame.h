#pragma once

#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/display/Sprite.h"
#include "vexel/VxState.h"

namespace vexel {

class VxSoundTray;

// The engine's root display object and the owner of the frame loop. Once on the stage,
// "enterFrame" runs the fixed (or variable) update steps and one draw, "activate" and
// "deactivate" handle focus and "resize" re-measures the game. State switches and game
// resets asked for through VxG happen at fixed points of the next step.
class VxGame : public platform::Sprite {
    // VxG drives the loop's settings (framerates, state switches, reset) and reads its state.
    friend class VxG;
    // The splash hands the game's start over to the state it switches to.
    friend class VxSplash;

public:
    // A width or height of 0 takes the stage's size; no initial state means a plain
    // VxState. Calls VxG.init, so make VxG's statics first.
    VxGame(Int gameWidth = 0, Int gameHeight = 0, VxStateFactory initialState = nullptr, Float zoom = 1.0,
           Int updateFramerate = 60, Int drawFramerate = 60, Bool skipSplash = false,
           Bool startFullscreen = false);
    ~VxGame() override;

    Int focusLostFramerate = 10;
    Ref<VxSoundTray> soundTray;
    // Milliseconds since _startTime, sampled at every enter-frame.
    Int ticks = 0;
    Bool filtersEnabled = true;

private:
    // The next state switch is the game's start: it dispatches the game start signals.
    Bool _gameJustStarted = false;
    VxStateFactory _initialState;
    Ref<VxState> _state;
    Int _total = 0;
    Int _startTime = 0;
    Float _accumulator = 0;
    Float _elapsedMS = 0;
    Float _stepMS = 0;
    Float _stepSeconds = 0;
    Float _maxAccumulation = 0;
    Bool _lostFocus = false;
    std::vector<Ref<platform::BitmapFilter>> _filters;
    Bool _hasFilters = false;
    // Holds the mouse cursor; camera sprites and children added below the mouse go under it.
    Ref<platform::Sprite> _inputContainer;
    std::function<Ref<VxSoundTray>()> _customSoundTray;
    Bool _skipSplash = false;
    Bool _startFullscreen = false;
    Ref<VxState> _requestedState;
    // VxG.resetGame asked for a reset at the next step.
    Bool _resetGame = false;

public:
    // The millisecond timer all of the loop's timing reads (the platform clock).
    std::function<Int()> getTimer;

    // [SECTION] Stage listeners
    void create(platform::Event& event);
    void onEnterFrame(platform::Event& event);
    void onFocus(platform::Event& event);
    void onFocusLost(platform::Event& event);
    void onResize(platform::Event& event);

    // [SECTION] The loop
    void step();
    void update();
    void updateElapsed();
    void updateInput();
    void draw();
    void switchState();
    void resetGame();
    void gameStart();
    void resizeGame(Int width, Int height);
    Int getTicks();
    // Takes effect at the end of the next update.
    void setFilters(std::vector<Ref<platform::BitmapFilter>> filters);

    // The mouse position in this sprite's own coordinates.
    Float get_mouseX() const;
    Float get_mouseY() const;

    // The running state; the state a switch waits to install (none without a request).
    const Ref<VxState>& get_state() const { return _state; }
    const Ref<VxState>& get_requestedState() const { return _requestedState; }
    // The window lost the focus (and the game is paused by it).
    Bool get_lostFocus() const { return _lostFocus; }
    // Holds the mouse cursor, above the cameras.
    const Ref<platform::Sprite>& get_inputContainer() const { return _inputContainer; }
    // The loop's timing: the last frame's elapsed time, the fixed step and the largest
    // accumulation, in milliseconds.
    Float get_elapsedMS() const { return _elapsedMS; }
    Float get_stepMS() const { return _stepMS; }
    Float get_maxAccumulation() const { return _maxAccumulation; }

private:
    Bool _created = false;
    Ref<platform::Stage> _listeningStage;
    platform::EventDispatcher::ListenerId _assetsListener = 0;
};

}  // namespace vexel
