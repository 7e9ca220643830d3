/*
 * Turns the stage's enter-frame events into update steps and one draw, and carries out state
 * switches and game resets at the start of a step. Construction sets up VxG and waits for the
 * stage; create then installs the first state before frames are listened to. Each frame measures
 * the elapsed time, then runs step and draw unless a pause returns first. Requests wait in
 * _requestedState and _resetGame until step and update act on them, so a requested switch does not
 * replace a state halfway through its own update.
 */
#include "vexel/VxGame.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/display/Stage.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/system/VxSplash.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/system/frontEnds/VCRFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/system/ui/VxSoundTray.h"

namespace vexel {

VxGame::VxGame(Int gameWidth, Int gameHeight, VxStateFactory initialState, Float zoom, Int updateFramerate,
               Int drawFramerate, Bool skipSplash, Bool startFullscreen)
    : getTimer([] { return platform::getTimer(); }) {
    _customSoundTray = [] { return makeRef<VxSoundTray>(); };
    _startFullscreen = startFullscreen;
    _inputContainer = makeRef<platform::Sprite>();
    platform::Stage* stage = VxG::get_stage();
    if (gameWidth == 0) gameWidth = stage ? stage->stageWidth : 0;
    if (gameHeight == 0) gameHeight = stage ? stage->stageHeight : 0;
    VxG::init(this, gameWidth, gameHeight, zoom);
    VxG::set_updateFramerate(updateFramerate);
    VxG::set_drawFramerate(drawFramerate);
    // Comes after the framerate setters, through which VxG sets the step length. Starting with one
    // full step in hand lets the first frame update even if hardly any time has passed.
    _accumulator = _stepMS;
    _skipSplash = skipSplash;
    _initialState = initialState ? std::move(initialState) : vxStateClass<VxState>();
    addEventListener(
        platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { create(e); }, 0, this);
}

// The stage listeners capture this object, so they must go before it does. _listeningStage keeps
// the stage they were added to, even if the game has left it since.
VxGame::~VxGame() {
    if (_assetsListener) platform::Assets::removeEventListener(_assetsListener);
    if (_listeningStage)
        for (const char* type : {platform::Event::DEACTIVATE, platform::Event::ACTIVATE,
                                 platform::Event::ENTER_FRAME, platform::Event::RESIZE})
            _listeningStage->removeEventListener(type, this);
}

void VxGame::create(platform::Event&) {
    platform::Stage* stage = get_stage();
    if (!stage || _created) return;
    _created = true;
    removeEventListener(platform::Event::ADDED_TO_STAGE, this);
    // Must be set before getTicks, which subtracts it: a timer that starts at 5000 then gives
    // ticks near 0.
    _startTime = getTimer();
    _total = getTicks();
    VxG::set_fullscreen(_startFullscreen);
    stage->scaleMode = "noScale";
    stage->align = "TL";
    stage->set_frameRate(VxG::drawFramerate);
    addChild(_inputContainer);
    soundTray = _customSoundTray ? _customSoundTray() : nullptr;
    if (soundTray) addChild(soundTray);
    _listeningStage = Ref<platform::Stage>(stage);
    stage->addEventListener(
        platform::Event::DEACTIVATE, [this](platform::Event& e) { onFocusLost(e); }, 0, this);
    stage->addEventListener(
        platform::Event::ACTIVATE, [this](platform::Event& e) { onFocus(e); }, 0, this);
    // resetGame picks the requested state and switchState installs it. Both run before enter-frame
    // is heard, as update and draw return at once while _state is null.
    resetGame();
    switchState();
    stage->addEventListener(
        platform::Event::ENTER_FRAME, [this](platform::Event& e) { onEnterFrame(e); }, 0, this);
    stage->addEventListener(
        platform::Event::RESIZE, [this](platform::Event& e) { onResize(e); }, 0, this);
    resizeGame(stage->stageWidth, stage->stageHeight);
    _assetsListener = platform::Assets::addEventListener(platform::Event::CHANGE, [](platform::Event&) {
        if (VxG::bitmap) VxG::bitmap->onAssetsReload();
    });
}

void VxGame::onEnterFrame(platform::Event&) {
    Ref<VxGame> self(this);
    ticks = getTicks();
    _elapsedMS = static_cast<Float>(num::sub(ticks, _total));
    // Stored before the pause checks, so that time spent paused is not handed to the first frame
    // after it.
    _total = ticks;
    if (soundTray && soundTray->active) soundTray->update(_elapsedMS);
    if (_lostFocus && VxG::autoPause) return;
    // While paused, a requested step lets one frame through and is used up; a waiting state switch
    // lets the frame run as well.
    if (VxG::vcr && VxG::vcr->paused) {
        if (VxG::vcr->stepRequested)
            VxG::vcr->stepRequested = false;
        else if (_state == _requestedState)
            return;
    }
    if (VxG::fixedTimestep) {
        // Time left over is carried to the next frame. With 10 ms steps, 5 ms in hand and a 27 ms
        // frame, three steps run and 2 ms remain. The cap limits how many steps one long frame can
        // cause.
        _accumulator = std::min(_accumulator + _elapsedMS, _maxAccumulation);
        while (_accumulator >= _stepMS) {
            step();
            _accumulator -= _stepMS;
        }
    } else {
        step();
    }
    draw();
}

void VxGame::step() {
    if (_resetGame) {
        resetGame();
        _resetGame = false;
    }
    update();
}

void VxGame::update() {
    if (!_state || !_state->active || !_state->exists) return;
    if (_state != _requestedState) switchState();
    updateElapsed();
    VxG::signals->preUpdate.dispatch();
    updateInput();
    VxG::sound->update(VxG::elapsed);
    VxG::plugins->update(VxG::elapsed);
    Ref<VxState> state = _state;
    state->tryUpdate(VxG::elapsed);
    VxG::cameras->update(VxG::elapsed);
    VxG::signals->postUpdate.dispatch();
    VxG::swipes.clear();
    if (filtersEnabled && _hasFilters)
        filters = _filters;
    else
        filters.clear();
}

void VxGame::updateElapsed() {
    if (VxG::fixedTimestep) {
        VxG::elapsed = VxG::timeScale * _stepSeconds;
    } else {
        // With a timeScale of 0.5 and a maxElapsed of 0.1, a 250 ms frame gives 0.125, which is
        // cut to 0.05. The cap is scaled too, so slow motion keeps its proportion.
        VxG::elapsed = VxG::timeScale * (_elapsedMS / 1000);
        if (VxG::elapsed > VxG::maxElapsed * VxG::timeScale) VxG::elapsed = VxG::maxElapsed * VxG::timeScale;
    }
}

void VxGame::updateInput() { VxG::inputs->update(); }

void VxGame::draw() {
    if (!_state || !_state->visible || !_state->exists) return;
    if (VxG::renderTile()) VxDrawBaseItem::drawCalls = 0;
    VxG::signals->preDraw.dispatch();
    VxG::cameras->lock();
    VxG::plugins->draw();
    Ref<VxState> state = _state;
    state->draw();
    VxG::cameras->render();
    VxG::cameras->unlock();
    VxG::signals->postDraw.dispatch();
}

// The order matters: listeners of preStateSwitch still find the old state, and the bitmap cache is
// cleared once that state is destroyed. _state is replaced before create runs, so code called from
// create finds the new state there.
void VxGame::switchState() {
    VxG::cameras->reset();
    VxG::inputs->onStateSwitch();
    VxG::sound->destroy(false);
    VxG::signals->preStateSwitch.dispatch();
    if (Ref<VxState> old = _state) old->destroy();
    VxG::bitmap->clearCache();
    _state = _requestedState;
    Ref<VxState> state = _state;
    if (_gameJustStarted) VxG::signals->preGameStart.dispatch();
    VxG::signals->preStateCreate.dispatch(state.get());
    if (state) state->create();
    if (_gameJustStarted) gameStart();
    VxG::signals->postStateSwitch.dispatch();
}

// Chooses the next state without installing it. The first call without skipSplash requests the
// splash and leaves the real first state in VxSplash::nextState; _skipSplash then keeps later
// resets from requesting the splash again.
void VxGame::resetGame() {
    VxG::signals->preGameReset.dispatch();
    if (_skipSplash || VxSplash::nextState) {
        _requestedState = _initialState();
        if (!VxSplash::nextState) _gameJustStarted = true;
    } else {
        VxSplash::nextState = _initialState;
        _requestedState = makeRef<VxSplash>();
        _skipSplash = true;
    }
    VxG::reset();
    VxG::signals->postGameReset.dispatch();
}

void VxGame::gameStart() {
    VxG::signals->postGameStart.dispatch();
    _gameJustStarted = false;
}

void VxGame::onFocus(platform::Event&) {
    _lostFocus = false;
    VxG::signals->focusGained.dispatch();
    if (_state) _state->onFocus();
    if (!VxG::autoPause) return;
    if (platform::Stage* s = get_stage()) s->set_frameRate(VxG::drawFramerate);
    VxG::sound->onFocus();
    VxG::inputs->onFocus();
}

void VxGame::onFocusLost(platform::Event&) {
    _lostFocus = true;
    VxG::signals->focusLost.dispatch();
    if (_state) _state->onFocusLost();
    // With autoPause off, listeners and the state still hear of the focus, but frame rate, sound
    // and input are left as they are.
    if (!VxG::autoPause) return;
    if (platform::Stage* s = get_stage()) s->set_frameRate(focusLostFramerate);
    VxG::sound->onFocusLost();
    VxG::inputs->onFocusLost();
}

void VxGame::onResize(platform::Event&) {
    platform::Stage* s = get_stage();
    if (!s) s = VxG::get_stage();
    if (!s) return;
    if (VxG::renderTile()) VxG::bitmap->onContext();
    resizeGame(s->stageWidth, s->stageHeight);
}

void VxGame::resizeGame(Int width, Int height) {
    // Measured first, so that the state, the cameras and the signal's listeners are told after the
    // scale mode has taken the new size.
    VxG::scaleMode->onMeasure(width, height);
    if (_state) _state->onResize(width, height);
    VxG::cameras->resize();
    VxG::signals->gameResized.dispatch(width, height);
    if (soundTray) soundTray->screenCenter();
}

Int VxGame::getTicks() { return num::sub(getTimer(), _startTime); }

void VxGame::setFilters(std::vector<Ref<platform::BitmapFilter>> newFilters) {
    _filters = std::move(newFilters);
    _hasFilters = true;
}

Float VxGame::get_mouseX() const {
    platform::Stage* s = VxG::get_stage();
    return s ? s->mouseX - get_x() : 0;
}

Float VxGame::get_mouseY() const {
    platform::Stage* s = VxG::get_stage();
    return s ? s->mouseY - get_y() : 0;
}

}  // namespace vexel
