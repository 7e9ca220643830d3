/*
 * Starts the program: main reads the arguments and either runs the update step or puts a Main on
 * the stage, and setupGame builds the engine's game, the frame-rate display and the watermark.
 * Set-up runs at once when the object has a stage, otherwise on ADDED_TO_STAGE. Afterwards the
 * object passes uncaught errors to CrashHandler and, outside the play screen, lowers the volume
 * and changes the frame rates while the window is out of focus. GameRoutes must be filled
 * beforehand, since the first state comes from it.
 */
#include "source/shell/Main.h"

#include <cmath>
#include <cstdlib>

#include "platform/app/Application.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "source/characters/Watermark.h"
#include "source/data/SaveValue.h"
#include "source/shell/CrashHandler.h"
#include "source/shell/FPS.h"
#include "source/shell/GameRoutes.h"
#include "source/shell/PostUpdate.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/debug/DebuggerOverlay.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxTimer.h"

namespace game {

namespace {

// Does not own the object: the constructor sets it and the destructor clears it.
Main* running = nullptr;

// Falls back to the application's stage for an object that is not on one; null when there is
// neither.
platform::Stage* stageOf(const Main& m) {
    if (platform::Stage* s = m.get_stage()) return s;
    platform::Application* app = platform::Application::current();
    return app ? &app->stage() : nullptr;
}

// No current state, or a route that is not set, counts as not playing.
bool playStateIsCurrent() {
    vexel::VxState* state = vexel::VxG::get_state();
    const GameRoutes& routes = GameRoutes::get();
    return state && routes.isPlayScreen && routes.isPlayScreen(*state);
}

#ifdef PELLOX_TEST_SWITCHES
// PELLOX_FORCE_ERROR=N throws an error in the N-th frame after the set-up (debug and test
// builds only), so the crash road can be driven from outside.
void forceErrorIfAsked(Main& main) {
    const char* v = std::getenv("PELLOX_FORCE_ERROR");
    if (!v) return;
    // Text that is not a number reads as 0 and becomes frame 1, as negative values do.
    const Int frame = std::max(1, std::atoi(v));
    // Shared, so copies of the listener advance one counter. The equality test below makes it
    // throw in a single frame.
    auto count = std::make_shared<Int>(0);
    main.addEventListener(
        platform::Event::ENTER_FRAME,
        [count, frame](platform::Event&) {
            if (++*count == frame) throw platform::Error("Forced error in frame " + std::to_string(frame));
        },
        0, &main);
}
#endif

}  // namespace

vexel::VxStateFactory Main::firstState() { return GameRoutes::get().firstState; }

// An object made by main is not on the stage yet, so its set-up waits until addChild raises
// ADDED_TO_STAGE.
Main::Main() {
    running = this;
    initialState = firstState();
    if (get_stage())
        setupGame();
    else
        addEventListener(
            platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { init(e); }, 0, this);
}

Main::~Main() {
    // The stage may be gone already, hence the weak reference. The listener captures this, so it
    // must be removed with the object.
    if (Ref<platform::Stage> stage = crashStage_.lock()) stage->removeEventListener(crashListener_);
    // Leaves the pointer alone when a later Main has taken it over.
    if (running == this) running = nullptr;
}

Main* Main::current() { return running; }

void Main::main(platform::Stage& stage, const std::vector<String>& args) {
    bool update = false;
    bool debugger = false;
    for (const String& a : args) {
        // A leading slash is read as a dash: "/-debugger" becomes "--debugger". "update" has to be
        // given bare, as neither "-update" nor "/update" matches.
        const String entry = !a.empty() && a[0] == '/' ? "-" + a.substr(1) : a;
        if (entry == "update") update = true;
        if (entry == "--debugger") debugger = true;
    }
    // An update run makes no Main; the application is asked to quit with the status of the step.
    if (update) {
        const String exe = PostUpdate::executable();
        const int status = PostUpdate::run(PostUpdate::installDir(), exe);
        if (platform::Application* app = platform::Application::current()) app->quit(status);
        return;
    }
    stage.addChild(platform::makeRef<Main>());
    // A developer's switch: the engine's debugger panels behind its toggle keys (F2, `, \).
    if (debugger) vexel::DebuggerOverlay::install(stage)->keyTakenByGame = keyTakenByGame;
}

// True only while the play screen is current and the saved "screenShotBind" names this key. With
// nothing saved, the debugger keeps the key.
bool Main::keyTakenByGame(Int keyCode) {
    const GameRoutes& routes = GameRoutes::get();
    const vexel::VxState* state = vexel::VxG::get_state();
    const String* bind = SaveValue::text("screenShotBind");
    return state && routes.isPlayScreen && routes.isPlayScreen(*state) && bind &&
           vexel::VxKey::fromString(*bind) == keyCode;
}

// The platform call takes the title first. The result is 0 whatever happens in the box.
Int Main::showMessagePopup(const String& message, const String& title) {
    platform::showMessageBox(title, message);
    return 0;
}

void Main::resetSpriteCache(platform::Sprite*) {}

void Main::init(platform::Event&) {
    // Removed so that leaving the stage and entering it again does not build a second game.
    if (hasEventListener(platform::Event::ADDED_TO_STAGE))
        removeEventListener(platform::Event::ADDED_TO_STAGE, this);
    setupGame();
}

// width and height come in as the design size and leave as the game size that fills the stage at
// the chosen zoom. The smaller ratio wins, so the design area fits both ways: 1280x720 on a
// 1920x1200 stage gives ratios 1.5 and 1.67, so zoom 1.5 and a game of 1280x800.
void Main::fitToStage(Int stageWidth, Int stageHeight, Int& width, Int& height, Float& zoom) {
    // A size of 0 would give a zoom of 0 and a division by it below.
    if (stageWidth <= 0 || stageHeight <= 0) {
        // A minimised window or a display that reports no size yet.
        zoom = 1;
        width = 1280;
        height = 720;
        return;
    }
    const Float ratioX = static_cast<Float>(stageWidth) / width;
    const Float ratioY = static_cast<Float>(stageHeight) / height;
    zoom = std::min(ratioX, ratioY);
    // Rounding up keeps the scaled game from ending a fraction of a pixel short of the stage.
    width = platform::num::ceilInt(stageWidth / zoom);
    height = platform::num::ceilInt(stageHeight / zoom);
}

// Works without a stage too: the sizes read 0, fitToStage uses its fallback, and no crash listener
// is installed.
void Main::setupGame() {
    platform::Stage* stage = stageOf(*this);
    const Int stageWidth = stage ? stage->stageWidth : 0;
    const Int stageHeight = stage ? stage->stageHeight : 0;
    // -1 marks a zoom not chosen yet. With another value, gameWidth, gameHeight and zoom are used
    // as they stand.
    if (zoom == -1) fitToStage(stageWidth, stageHeight, gameWidth, gameHeight, zoom);
    // Read again, as the route may have changed since the constructor ran.
    initialState = firstState();
    addChild(platform::makeRef<vexel::VxGame>(gameWidth, gameHeight, initialState, zoom, framerate, framerate,
                                              skipSplash, startFullscreen));
    fpsCounter = platform::makeRef<FPS>(10, 3, 0xFFFFFF);
    addChild(fpsCounter);
    watermark = platform::makeRef<Watermark>();
    watermark->set_alpha(0.25);
    addChild(watermark);
    // Kept on purpose: the saved "fps" setting is not applied at start-up; only the option
    // shows the display.
    fpsCounter->visible = false;

    if (stage) {
        // Remembered for the destructor, which must remove the listener from this same stage even
        // if the object has left it.
        crashStage_ = platform::WeakRef<platform::Stage>(stage);
        crashListener_ = stage->addEventListener(
            platform::UncaughtErrorEvent::UNCAUGHT_ERROR,
            [this](platform::Event& e) { onCrash(static_cast<platform::UncaughtErrorEvent&>(e)); }, 0, this);
    }
    // Captures nothing, so the handler does not depend on this object's life. Cameras and game are
    // looked up at each resize, when the game may be null.
    vexel::VxG::signals->gameResized.add([](Int, Int) {
        for (const Ref<vexel::VxCamera>& cam : *vexel::VxG::cameras->list)
            if (cam && cam->get_filters()) resetSpriteCache(cam->flashSprite.get());
        if (vexel::VxG::game) resetSpriteCache(vexel::VxG::game.get());
    });
#ifdef PELLOX_TEST_SWITCHES
    forceErrorIfAsked(*this);
#endif
}

void Main::onCrash(platform::UncaughtErrorEvent& event) { CrashHandler::handle(event.error); }

void Main::setFPSCap(Float cap) {
    // Written as a negation so that NaN is refused along with zero and negative caps.
    if (!(cap > 0)) return;
    // Sets the stage's rate, whereas the focus handlers set the engine's update and draw rates.
    if (platform::Stage* s = stageOf(*this)) s->set_frameRate(cap);
}

// A result of 0 means there is no stage to ask.
Float Main::getFPSCap() const {
    platform::Stage* s = stageOf(*this);
    return s ? s->get_frameRate() : 0;
}

// Reads 0 until setupGame has made the counter.
Float Main::getFPS() const { return fpsCounter ? fpsCounter->currentFPS : 0; }

void Main::changeFPSColor(uint32_t color) {
    if (fpsCounter) fpsCounter->set_textColor(color);
}

void Main::toggleFPS(bool shown) {
    if (fpsCounter) fpsCounter->visible = shown;
}

// Fades the sound down and sets both engine rates to 60 while the window is in the background. The
// play screen keeps its volume and rates, though focused goes false there as well.
void Main::onWindowFocusOut() {
    focused = false;
    if (playStateIsCurrent()) return;
    // Kept for onWindowFocusIn, which fades back to this level.
    oldVol = vexel::VxG::sound->volume;
    // Lowers the volume in steps: 1.0 goes to 0.2, 0.15 to 0.1, exactly 0.1 to 0.05, and anything
    // below that to 0.
    if (oldVol > 0.2)
        newVol = 0.2;
    else if (oldVol > 0.1)
        newVol = 0.1;
    else if (oldVol == 0.1)
        newVol = 0.05;
    else
        newVol = 0;
    VX_TRACE("Main", "onWindowFocusOut", "Game unfocused");
    // Two running fades would both write the volume, so the earlier one is stopped first.
    if (focusMusicTween) focusMusicTween->cancel();
    focusMusicTween =
        vexel::VxTween::num(oldVol, newVol, 0.5, nullptr, [](Float v) { vexel::VxG::sound->set_volume(v); });
    vexel::VxG::set_updateFramerate(60);
    vexel::VxG::set_drawFramerate(60);
}

void Main::onWindowFocusIn() {
    // focused turns true 0.2 seconds after the return, and on the play screen too, since the timer
    // starts before the test below.
    platform::makeRef<vexel::VxTimer>()->start(
        0.2, [](vexel::VxTimer*) { focused = true; }, 1);
    if (playStateIsCurrent()) return;
    VX_TRACE("Main", "onWindowFocusIn", "Game focused");
    if (focusMusicTween) focusMusicTween->cancel();
    // Starts from the present volume and not from newVol, so a return in the middle of the fade
    // makes no jump.
    focusMusicTween = vexel::VxTween::num(vexel::VxG::sound->volume, oldVol, 0.5, nullptr,
                                          [](Float v) { vexel::VxG::sound->set_volume(v); });
    const platform::Dynamic* saved = SaveValue::get("fpsCap");
    const Int cap = saved ? platform::dynamicToInt(*saved) : 0;
    // A missing cap reads 0, which would stop the loop: the rates stay as they are then.
    if (cap > 0) {
        vexel::VxG::set_updateFramerate(cap);
        vexel::VxG::set_drawFramerate(cap);
    }
}

const vexel::VxPropertyRegistry& Main::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("Main");
        // changeFPSColor takes a signed Int by name, and the cast wraps negative numbers: -1
        // becomes 0xFFFFFFFF.
        vexel::VxPropertyRegistry::Builder<Main>(reg)
            .field("gameWidth", &Main::gameWidth)
            .field("gameHeight", &Main::gameHeight)
            .field("zoom", &Main::zoom)
            .field("framerate", &Main::framerate)
            .field("skipSplash", &Main::skipSplash)
            .field("startFullscreen", &Main::startFullscreen)
            .field("oldVol", &Main::oldVol)
            .field("newVol", &Main::newVol)
            .staticProp(
                "watermarks", [] { return watermarks; }, [](bool v) { watermarks = v; })
            .staticProp(
                "focused", [] { return focused; }, [](bool v) { focused = v; })
            .staticProp(
                "audioDisconnected", [] { return audioDisconnected; }, [](bool v) { audioDisconnected = v; })
            .staticProp(
                "changeID", [] { return changeID; }, [](Int v) { changeID = v; })
            .method("setFPSCap", [](Main& m, Float cap) { m.setFPSCap(cap); })
            .method("getFPSCap", [](Main& m) { return m.getFPSCap(); })
            .method("getFPS", [](Main& m) { return m.getFPS(); })
            .method("changeFPSColor", [](Main& m, Int c) { m.changeFPSColor(static_cast<uint32_t>(c)); })
            .method("toggleFPS", [](Main& m, bool v) { m.toggleFPS(v); })
            .method("onWindowFocusOut", [](Main& m) { m.onWindowFocusOut(); })
            .method("onWindowFocusIn", [](Main& m) { m.onWindowFocusIn(); })
            .method("setupGame", [](Main& m) { m.setupGame(); })
            .staticMethod("showMessagePopup",
                          [](String message, String title) { return showMessagePopup(message, title); });
        return reg;
    }();
    return r;
}

}  // namespace game
