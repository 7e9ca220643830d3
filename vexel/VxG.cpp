/*
 * Holds the engine's global state and the operations that act on the running game. initStatics
 * builds the long-lived services, init adds what belongs to one game (size, render method, input
 * managers, sound), and destroyStatics takes both down again. init dereferences scaleMode, inputs
 * and save, so initStatics has to run before it. State switches and game resets are only recorded
 * on the game object here, while overlap queries run at once through a quad tree. The last part
 * exposes a number of the statics by name through a property registry.
 */
#include "vexel/VxG.h"

#include <cmath>
#include <cstdlib>

#include "platform/app/Application.h"
#include "platform/app/Url.h"
#include "platform/core/Dynamic.h"
#include "platform/display/Stage.h"
#include "vexel/VxCamera.h"
#include "vexel/VxGame.h"
#include "vexel/VxObject.h"
#include "vexel/VxState.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/effects/postprocess/PostProcess.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/math/VxMath.h"
#include "vexel/math/VxRandom.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/VxQuadTree.h"
#include "vexel/system/VxSplash.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/BitmapLogFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/ConsoleFrontEnd.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/system/frontEnds/VCRFrontEnd.h"
#include "vexel/system/frontEnds/WatchFrontEnd.h"
#include "vexel/system/scaleModes/RatioScaleMode.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/util/VxCollision.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxTimer.h"
#include "vexel/util/VxTimerManager.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

Float VxG::timeScale = 1.0;
Bool VxG::autoPause = true;
Bool VxG::fixedTimestep = true;
Int VxG::worldDivisions = 6;
std::optional<VxVersion> VxG::VERSION;
Float VxG::elapsed = 0;
Float VxG::maxElapsed = 0.1;
Ref<BaseScaleMode> VxG::scaleMode;
Ref<VxRect> VxG::worldBounds;
Ref<VxSave> VxG::save;
std::unique_ptr<VxRandom> VxG::random;
std::vector<Ref<VxSwipe>> VxG::swipes;
Ref<InputFrontEnd> VxG::inputs;
Ref<ConsoleFrontEnd> VxG::console;
Ref<LogFrontEnd> VxG::log;
Ref<BitmapLogFrontEnd> VxG::bitmapLog;
Ref<WatchFrontEnd> VxG::watch;
Ref<DebuggerFrontEnd> VxG::debugger;
Ref<BitmapFrontEnd> VxG::bitmap;
Ref<CameraFrontEnd> VxG::cameras;
Float VxG::initialZoom = 0;
Int VxG::initialWidth = 0;
Int VxG::initialHeight = 0;
Ref<SignalFrontEnd> VxG::signals;

Ref<VxGame> VxG::game;
namespace {
// What gameTicks points to while there is no game, so that the pointer can be read without a null
// check.
const Int kNoTicks = 0;
}
const Int* VxG::gameTicks = &kNoTicks;
Int VxG::width = 0;
Int VxG::height = 0;
// Empty until init picks a method, and again after destroyStatics.
std::optional<VxRenderMethod> VxG::renderMethod;
Ref<VxKeyboard> VxG::keys;
Ref<VxMouse> VxG::mouse;
Ref<VxTouchManager> VxG::touches;
Ref<VxGamepadManager> VxG::gamepads;
Ref<PluginFrontEnd> VxG::plugins;
Ref<VCRFrontEnd> VxG::vcr;
Ref<SoundFrontEnd> VxG::sound;
Int VxG::updateFramerate = 0;
Int VxG::drawFramerate = 0;
// The camera set explicitly. It may outlive its own destroy, which is why get_camera checks it
// before handing it out.
Ref<VxCamera> VxG::_camera;

// Also runs at the start of initStatics, when the statics may still be null, and at process exit.
// The null checks before the destroy calls, and the clearing after them, let it run repeatedly.
void VxG::destroyStatics() {
    // What init made goes first: its managers unhook themselves from the signals.
    if (keys) keys->destroy();
    if (mouse) mouse->destroy();
    if (gamepads) gamepads->destroy();
    VxGamepadManager::set_gameInput(nullptr);
    if (VxTimer::globalManager) VxTimer::globalManager->destroy();
    if (VxTween::globalManager) VxTween::globalManager->destroy();
    VxTimer::globalManager = nullptr;
    VxTween::globalManager = nullptr;
    game = nullptr;
    // The old pointer led into the game object whose reference was just dropped, so it must not
    // stay.
    gameTicks = &kNoTicks;
    sound = nullptr;
    vcr = nullptr;
    plugins = nullptr;
    gamepads = nullptr;
    touches = nullptr;
    mouse = nullptr;
    keys = nullptr;
    _camera = nullptr;
    width = height = 0;
    updateFramerate = drawFramerate = 0;
    renderMethod = std::nullopt;

    VxCamera::set_defaultCameras(nullptr);
    VxSplash::nextState = nullptr;
    VxTransitionableState::resetStatics();
    cameras = nullptr;
    bitmap = nullptr;
    debugger = nullptr;
    watch = nullptr;
    bitmapLog = nullptr;
    log = nullptr;
    console = nullptr;
    inputs = nullptr;
    swipes.clear();
    random.reset();
    save = nullptr;
    worldBounds = nullptr;
    scaleMode = nullptr;
    VERSION.reset();
    signals = nullptr;
}

// Destroys whatever an earlier run left before building anything, so it can be called again
// between games.
void VxG::initStatics() {
    destroyStatics();
    // A process that ends through exit() without destroyStatics (a quit from anywhere, a
    // static host in a benchmark) would otherwise leave the statics to the C++ teardown,
    // which destroys them one by one in an order their destroy methods cannot rely on.
    static const bool hooked = std::atexit([] { destroyStatics(); }) == 0;
    (void)hooked;

    // These repeat the initial values of the definitions above, because on a second run the
    // statics still hold whatever the last game set.
    timeScale = 1.0;
    autoPause = true;
    fixedTimestep = true;
    worldDivisions = 6;
    VERSION.emplace(4, 11, 0);
    elapsed = 0;
    maxElapsed = 0.1;
    scaleMode = makeRef<RatioScaleMode>();
    // Empty for now; reset gives it the game's size plus a margin.
    worldBounds = VxRect::get(0, 0, 0, 0);
    save = makeRef<VxSave>();
    random = std::make_unique<VxRandom>();
    swipes.clear();
    inputs = makeRef<InputFrontEnd>();
    console = makeRef<ConsoleFrontEnd>();
    log = makeRef<LogFrontEnd>();
    bitmapLog = makeRef<BitmapLogFrontEnd>();
    watch = makeRef<WatchFrontEnd>();
    debugger = makeRef<DebuggerFrontEnd>();
    bitmap = makeRef<BitmapFrontEnd>();
    cameras = makeRef<CameraFrontEnd>();
    initialZoom = 0;
    initialWidth = initialHeight = 0;
    signals = makeRef<SignalFrontEnd>();
}

namespace {
// A later game on the same statics puts its manager in the place of the one before (which is
// destroyed), so the manager VxG names is the one the front end updates every step.
template <class M>
Ref<M> installManager(const Ref<M>& old, const Ref<M>& fresh) {
    // The old manager is destroyed only after the front end has swapped it out, so the front end
    // is not left with a destroyed one. On the first init there is no old manager, and the new one
    // is simply added.
    if (old && VxG::inputs->replace(old.get(), fresh)) {
        old->destroy();
        return fresh;
    }
    return VxG::inputs->add(fresh);
}
}  // namespace

// Order matters here: the size is stored before the scale mode measures, and initRenderMethod runs
// before the input managers and front ends of this game are made.
void VxG::init(VxGame* game_, Int width_, Int height_, Float zoom) {
    game = Ref<VxGame>(game_);
    // Points at the game's own counter, so readers see it advance without a further update here.
    gameTicks = game_ ? &game_->ticks : &kNoTicks;
    // A negative size counts as its absolute value: -640 becomes 640.
    width = width_ < 0 ? num::neg(width_) : width_;
    height = height_ < 0 ? num::neg(height_) : height_;
    initRenderMethod();
    // Recorded before the scale mode measures, so they keep the requested size whatever the
    // measuring does to width and height.
    initialWidth = width;
    initialHeight = height;
    VxCamera::defaultZoom = initialZoom = zoom;
    // With a stage its real size is measured; without an application the requested size stands in
    // for it.
    if (platform::Stage* stage = get_stage())
        scaleMode->onMeasure(stage->stageWidth, stage->stageHeight);
    else
        scaleMode->onMeasure(width, height);
    keys = installManager(keys, makeRef<VxKeyboard>());
    set_mouse(makeRef<VxMouse>(game_ ? game_->_inputContainer : nullptr));
    touches = installManager(touches, makeRef<VxTouchManager>());
    gamepads = installManager(gamepads, makeRef<VxGamepadManager>());
    save->bind("vexel");
    plugins = makeRef<PluginFrontEnd>();
    vcr = makeRef<VCRFrontEnd>();
    sound = makeRef<SoundFrontEnd>();
}

// Puts the settings a game may have changed back to their starting values, while the services stay
// the same objects. It needs both initStatics and init to have run, since sound is made only by
// init.
void VxG::reset() {
    random->resetInitialSeed();
    bitmap->reset();
    inputs->reset();
    sound->destroy(true);
    elapsed = 0;
    timeScale = 1.0;
    maxElapsed = 0.1;
    autoPause = true;
    fixedTimestep = true;
    // Leaves 10 units around the game on every side: a 640 by 480 game gets bounds that start at
    // (-10, -10) and measure 660 by 500, so they end at (650, 490).
    worldBounds->set(-10, -10, width + 20, height + 20);
    worldDivisions = 6;
}

// Only records the request: get_state still returns the old state when this returns.
void VxG::switchState(const Ref<VxState>& nextState) {
    if (!nextState) {
        VX_TRACE("VxG", "switchState", "no state given; the switch is ignored");
        return;
    }
    if (!game) return;
    // The current state can refuse by returning false from switchTo; with no current state the
    // request is taken at once. A later accepted request replaces an earlier one still pending.
    if (!game->_state || game->_state->switchTo(nextState.get())) game->_requestedState = nextState;
}

void VxG::resetState() {
    // The new instance goes through switchState, so the current state's switchTo can refuse a
    // reset too.
    if (VxState* current = get_state()) switchState(current->newInstance());
}

void VxG::resetGame() {
    // Raises a flag for the game to act on; nothing is torn down during this call.
    if (game) game->_resetGame = true;
}

Bool VxG::overlap(VxBasic* objectOrGroup1, VxBasic* objectOrGroup2,
                  std::function<void(VxObject*, VxObject*)> notifyCallback,
                  std::function<Bool(VxObject*, VxObject*)> processCallback) {
    // The running flag is static, so the end of a nested query would clear it while the outer one
    // is still at work. The nested call returns false without invoking either callback.
    if (VxQuadTree::_running) {
        VX_TRACE("VxG", "overlap", "an overlap query cannot start inside the callbacks of another; refused");
        return false;
    }
    if (!objectOrGroup1) objectOrGroup1 = get_state();
    // Comes after the default above, so that passing null and the current state also counts as
    // passing the same object twice. In both cases the tree receives null as the second argument.
    if (objectOrGroup2 == objectOrGroup1) objectOrGroup2 = nullptr;
    // Copied at every query, so a change to worldDivisions reaches the tree with the next one.
    VxQuadTree::divisions = worldDivisions;
    Ref<VxQuadTree> root = worldBounds ? VxQuadTree::recycle(worldBounds->x, worldBounds->y,
                                                             worldBounds->width, worldBounds->height)
                                       : VxQuadTree::recycle(0, 0, 0, 0);
    // The tree goes back to its pool and the running flag clears even when a callback throws.
    struct Query {
        VxQuadTree& root;
        Query(VxQuadTree& r) : root(r) { VxQuadTree::_running = true; }
        // query is declared after root, so this runs first on the way out, while root still holds
        // its reference to the tree. The return value of execute has been computed by then.
        ~Query() {
            root.destroy();
            VxQuadTree::_running = false;
        }
    } query(*root);
    root->load(objectOrGroup1, objectOrGroup2, std::move(notifyCallback), std::move(processCallback));
    return root->execute();
}

// Since this is an overlap query with VxObject::separate as the process callback, overlap's rules
// on null arguments and nesting apply: a collide called from inside an overlap callback returns
// false.
Bool VxG::collide(VxBasic* objectOrGroup1, VxBasic* objectOrGroup2,
                  std::function<void(VxObject*, VxObject*)> notifyCallback) {
    return overlap(objectOrGroup1, objectOrGroup2, std::move(notifyCallback), VxObject::separate);
}

Bool VxG::pixelPerfectOverlap(VxSprite* sprite1, VxSprite* sprite2, Int alphaTolerance, VxCamera* camera_) {
    return VxCollision::pixelPerfectCheck(sprite1, sprite2, alphaTolerance, camera_);
}

// Hands the size to the scale mode, the same call init makes; width and height are not written
// here.
void VxG::resizeGame(Int width_, Int height_) { scaleMode->onMeasure(width_, height_); }

// Acts on the window alone and does nothing when there is no application or window.
void VxG::resizeWindow(Int width_, Int height_) {
    platform::Application* app = platform::Application::current();
    if (app && app->window()) app->window()->resize(width_, height_);
}

// The second parameter is accepted but unnamed, because nothing reads it.
void VxG::openURL(const String& url, const String&) { platform::openURL(url); }

platform::DisplayObject* VxG::addChildBelowMouse(const Ref<platform::DisplayObject>& child,
                                                 Int indexModifier) {
    if (!game || !child) return child.get();
    // Inserting at the input container's own index moves the container up by one, which leaves the
    // new child drawn beneath it.
    Int index = game->getChildIndex(game->_inputContainer.get());
    // The child count is the highest index at which a child can be inserted, hence the limit
    // passed to maxAdd.
    Int max = game->get_numChildren();
    index = VxMath::maxAdd(index, indexModifier, max);
    game->addChildAt(child.get(), index);
    return child.get();
}

platform::DisplayObject* VxG::removeChild(platform::DisplayObject* child) {
    // The child is returned whether or not it was removed, so the result does not tell the two
    // cases apart.
    if (game && child && game->contains(child)) game->removeChild(child);
    return child;
}

Ref<PostProcess> VxG::addPostProcess(const Ref<PostProcess>& postProcess) { return postProcess; }

void VxG::initRenderMethod() {
    // Blitting is the fallback: it stays when there is no stage or when the context type is none
    // of the three GL names below.
    renderMethod = VxRenderMethod::BLITTING;
    if (platform::Stage* stage = get_stage()) {
        const String& type = stage->renderContextType;
        if (type == "opengl" || type == "opengles" || type == "webgl")
            renderMethod = VxRenderMethod::DRAW_TILES;
    }
    // Has to follow the choice above, as it depends on it: true for blitting, false for tiles.
    VxObject::defaultPixelPerfectPosition = renderBlit();
}

Ref<VxCamera> VxG::get_camera() {
    // A destroyed camera has a null flashSprite, so a stale _camera is passed over and the first
    // camera of the list stands in. The result is null when there is no such camera either, so
    // callers have to check it.
    if (_camera && _camera->flashSprite) return _camera;
    if (cameras && cameras->list && !cameras->list->empty()) return cameras->list->front();
    return nullptr;
}

Ref<VxCamera> VxG::set_camera(const Ref<VxCamera>& value) { return _camera = value; }

Int VxG::set_updateFramerate(Int value) {
    updateFramerate = value;
    if (game) {
        // A rate of 60 gives a step of 1000 / 60, about 16.67 ms, or 0.01667 s. fabs keeps the
        // step positive for a negative rate, although updateFramerate keeps the sign; a rate of 0
        // makes the step infinite.
        game->_stepMS = std::fabs(1000.0 / value);
        game->_stepSeconds = game->_stepMS / 1000;
        // With no updates at all (a rate of 0) the cap stays finite, so that a later rate
        // does not face an accumulator grown without bound.
        if (game->_maxAccumulation < game->_stepMS && std::isfinite(game->_stepMS))
            game->_maxAccumulation = game->_stepMS;
    }
    return value;
}

Int VxG::set_drawFramerate(Int value) {
    drawFramerate = value < 0 ? num::neg(value) : value;
    if (game) {
        if (platform::Stage* stage = game->get_stage()) stage->set_frameRate(drawFramerate);
        // The cap is 1 ms short of two drawn frames: at 60 frames per second, 2000 / 60 - 1 is
        // about 32.33 ms.
        game->_maxAccumulation = 2000.0 / drawFramerate - 1;
        // The cap must not fall below one step, or the accumulator could not grow to a full step.
        // Drawing at 120 with updates at 60 gives 2000 / 120 - 1, about 15.67 ms, which is raised
        // to the step of 16.67 ms.
        if (game->_maxAccumulation < game->_stepMS && std::isfinite(game->_stepMS))
            game->_maxAccumulation = game->_stepMS;
    }
    // Returns the argument, not the stored rate: -60 stores 60 and returns -60.
    return value;
}

Bool VxG::get_fullscreen() {
    platform::Stage* stage = get_stage();
    // Both fullscreen states count, though set_fullscreen sets only the first. Without a stage the
    // answer is false.
    return stage && (stage->displayState == "fullScreen" || stage->displayState == "fullScreenInteractive");
}

Bool VxG::set_fullscreen(Bool value) {
    // The window follows the stage's display state.
    if (platform::Stage* stage = get_stage()) stage->displayState = value ? "fullScreen" : "normal";
    // The argument comes back even when there was no stage to change; get_fullscreen tells the
    // actual state.
    return value;
}

Ref<VxMouse> VxG::set_mouse(const Ref<VxMouse>& value) {
    // The first mouse has nothing to replace, so it is added to the front end directly.
    if (!mouse) {
        inputs->add(value);
        mouse = value;
        return value;
    }
    // Holds the old mouse past the assignment below, so that it can be destroyed after the front
    // end has switched to the new one.
    Ref<VxMouse> old = mouse;
    if (inputs->replace(old.get(), value)) {
        mouse = value;
        old->destroy();
        return value;
    }
    // The swap failed, so the old mouse stays in use and is returned; a caller can tell by
    // comparing the result with its argument.
    return old;
}

Ref<BaseScaleMode> VxG::set_scaleMode(const Ref<BaseScaleMode>& value) {
    scaleMode = value;
    if (game) {
        // A made-up resize event runs the game's resize handling at once, without waiting for the
        // window to change. The new mode must already be in place at this point.
        platform::Event e(platform::Event::RESIZE);
        game->onResize(e);
    }
    return value;
}

// Null when no application is running, which is why the callers here test the result before using
// it.
platform::Stage* VxG::get_stage() {
    platform::Application* app = platform::Application::current();
    return app ? &app->stage() : nullptr;
}

// A borrowed pointer: the game holds the reference, so do not keep it across a state switch.
VxState* VxG::get_state() { return game ? game->_state.get() : nullptr; }

// Built on the first call and shared from then on. The accessors read the statics at the time of
// each call, so the registry stays usable across destroyStatics and initStatics.
const VxPropertyRegistry& VxG::staticProperties() {
    // The builder is written for objects of a class; this empty type fills that place, and the
    // accessors ignore the argument.
    struct Statics {};
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.VxG");
        VxPropertyRegistry::Builder<Statics> b(reg);
        // Plain settings are written straight to their static. The frame rates, fullscreen and
        // camera go through their setters, so a write by name has the same side effects as a
        // direct call, such as recomputing the step.
        b.prop(
             "timeScale", [](Statics&) { return timeScale; }, [](Statics&, Float v) { timeScale = v; })
            .prop(
                "autoPause", [](Statics&) { return autoPause; }, [](Statics&, Bool v) { autoPause = v; })
            .prop(
                "fixedTimestep", [](Statics&) { return fixedTimestep; },
                [](Statics&, Bool v) { fixedTimestep = v; })
            .prop(
                "worldDivisions", [](Statics&) { return worldDivisions; },
                [](Statics&, Int v) { worldDivisions = v; })
            .prop(
                "elapsed", [](Statics&) { return elapsed; }, [](Statics&, Float v) { elapsed = v; })
            .prop(
                "maxElapsed", [](Statics&) { return maxElapsed; }, [](Statics&, Float v) { maxElapsed = v; })
            // Read-only: the game's size changes through resizeGame only.
            .readOnly("width", [](Statics&) { return width; })
            .readOnly("height", [](Statics&) { return height; })
            .prop(
                "initialZoom", [](Statics&) { return initialZoom; },
                [](Statics&, Float v) { initialZoom = v; })
            .prop(
                "initialWidth", [](Statics&) { return initialWidth; },
                [](Statics&, Int v) { initialWidth = v; })
            .prop(
                "initialHeight", [](Statics&) { return initialHeight; },
                [](Statics&, Int v) { initialHeight = v; })
            .prop(
                "updateFramerate", [](Statics&) { return updateFramerate; },
                [](Statics&, Int v) { set_updateFramerate(v); })
            .prop(
                "drawFramerate", [](Statics&) { return drawFramerate; },
                [](Statics&, Int v) { set_drawFramerate(v); })
            .prop(
                "fullscreen", [](Statics&) { return get_fullscreen(); },
                [](Statics&, Bool v) { set_fullscreen(v); })
            .readOnly("renderBlit", [](Statics&) { return renderBlit(); })
            .readOnly("renderTile", [](Statics&) { return renderTile(); })
            .object<VxCamera>(
                "camera", [](Statics&) { return get_camera(); },
                [](Statics&, VxCamera* c) { set_camera(Ref<VxCamera>(c)); })
            .object<VxState>("state", [](Statics&) { return get_state(); })
            .object<VxRect>("worldBounds", [](Statics&) { return worldBounds; });
        return reg;
    }();
    return r;
}

namespace {
// The registry of statics takes an object of no class.
struct NoObject {};

template <class T>
void setStatic(std::string_view name, const T& value) {
    // An empty local is enough, because the accessors take nothing from the object they are given.
    NoObject s;
    VxG::staticProperties().set(&s, name, value);
}
}  // namespace

Dynamic VxG::getProperty(std::string_view name) {
    NoObject s;
    return staticProperties().get(&s, name);
}

template <PlainValueType T>
std::optional<T> VxG::getProperty(std::string_view name) {
    NoObject s;
    return staticProperties().get<T>(&s, name);
}
// The template's body is in this source file, so other files can link only against the types
// instantiated here; a further value type needs its own line.
template std::optional<Bool> VxG::getProperty<Bool>(std::string_view);
template std::optional<Int> VxG::getProperty<Int>(std::string_view);
template std::optional<Float> VxG::getProperty<Float>(std::string_view);
template std::optional<String> VxG::getProperty<String>(std::string_view);

void VxG::setProperty(std::string_view name, const Dynamic& value) { setStatic(name, value); }
void VxG::setProperty(std::string_view name, Bool value) { setStatic(name, value); }
void VxG::setProperty(std::string_view name, Int value) { setStatic(name, value); }
void VxG::setProperty(std::string_view name, Float value) { setStatic(name, value); }
// Without this overload a string literal would pick the Bool one, since C++ prefers the built-in
// pointer-to-bool conversion to a user-defined conversion to String.
void VxG::setProperty(std::string_view name, const char* value) { setStatic(name, value); }
void VxG::setProperty(std::string_view name, const String& value) { setStatic(name, value); }

}  // namespace vexel
