#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/system/VxVersion.h"
#include "vexel/util/VxPlainValue.h"
#include "vexel/util/VxPropertyTarget.h"

namespace platform {
class DisplayObject;
class Stage;
}  // namespace platform

namespace vexel {

class BaseScaleMode;
class BitmapFrontEnd;
class BitmapLogFrontEnd;
class CameraFrontEnd;
class ConsoleFrontEnd;
class DebuggerFrontEnd;
class InputFrontEnd;
class PostProcess;
class LogFrontEnd;
class PluginFrontEnd;
class SignalFrontEnd;
class SoundFrontEnd;
class VCRFrontEnd;
class VxCamera;
class VxGame;
class VxGamepadManager;
class VxKeyboard;
class VxMouse;
class VxBasic;
class VxObject;
class VxRandom;
class VxRect;
class VxSave;
class VxSprite;
class VxState;
class VxSwipe;
class VxTouchManager;
class WatchFrontEnd;

enum class VxRenderMethod { DRAW_TILES = 0, BLITTING = 1 };

// The engine's static facade: the global settings, the game's size and render method, the
// one game and one object per engine service. Its statics are made by initStatics, called
// once from the entry point before anything else of the engine, and completed by init from
// the game's constructor.
class VxG {
public:
    // [SECTION] Made by initStatics, in this order

    static Float timeScale;
    static Bool autoPause;
    static Bool fixedTimestep;
    static Int worldDivisions;
    static std::optional<VxVersion> VERSION;
    static Float elapsed;
    static Float maxElapsed;
    static Ref<BaseScaleMode> scaleMode;
    static Ref<VxRect> worldBounds;
    static Ref<VxSave> save;
    static std::unique_ptr<VxRandom> random;
    static std::vector<Ref<VxSwipe>> swipes;
    static Ref<InputFrontEnd> inputs;
    static Ref<ConsoleFrontEnd> console;
    static Ref<LogFrontEnd> log;
    static Ref<BitmapLogFrontEnd> bitmapLog;
    static Ref<WatchFrontEnd> watch;
    static Ref<DebuggerFrontEnd> debugger;
    static Ref<BitmapFrontEnd> bitmap;
    static Ref<CameraFrontEnd> cameras;
    static Float initialZoom;
    static Int initialWidth;
    static Int initialHeight;
    static Ref<SignalFrontEnd> signals;

    // [SECTION] Set by init

    static Ref<VxGame> game;
    // game's ticks, or a zero while there is no game: one load for the per-frame caches.
    static const Int* gameTicks;
    static Int width;
    static Int height;
    // None before init. renderBlit and renderTile are its two queries, so they never disagree.
    static std::optional<VxRenderMethod> renderMethod;
    static Bool renderBlit() { return renderMethod == VxRenderMethod::BLITTING; }
    static Bool renderTile() { return renderMethod == VxRenderMethod::DRAW_TILES; }
    static Ref<VxKeyboard> keys;
    static Ref<VxMouse> mouse;
    static Ref<VxTouchManager> touches;
    static Ref<VxGamepadManager> gamepads;
    static Ref<PluginFrontEnd> plugins;
    static Ref<VCRFrontEnd> vcr;
    static Ref<SoundFrontEnd> sound;
    // Set through their setters by the game's constructor.
    static Int updateFramerate;
    static Int drawFramerate;

private:
    static Ref<VxCamera> _camera;

public:
    // Makes the statics of the first table, replacing any made before (tests start from a
    // fresh engine this way). Drops the game and the services that init makes.
    static void initStatics();
    // Releases every static, the services made by init first, so that nothing is left
    // for the process's own teardown (whose order across files is not defined).
    static void destroyStatics();
    // Start-up of the facade, run once by the game's constructor.
    static void init(VxGame* game, Int width, Int height, Float zoom);
    // The global reset of every game reset.
    static void reset();
    // Asks the current state's switchTo; when it agrees, the switch happens at the start
    // of the next step. A null state is refused with a trace line.
    static void switchState(const Ref<VxState>& nextState);
    static void resetState();
    static void resetGame();
    // Overlap query through a quad tree over worldBounds: the pairs of the first object or
    // group (the current state when null) against the second, or against itself when the
    // second is null or the same. processCallback decides whether an overlapping pair counts;
    // notifyCallback hears of every pair that counts. True when any pair counted. A query
    // started from one of its own callbacks is refused with a trace line (false).
    static Bool overlap(VxBasic* objectOrGroup1 = nullptr, VxBasic* objectOrGroup2 = nullptr,
                        std::function<void(VxObject*, VxObject*)> notifyCallback = nullptr,
                        std::function<Bool(VxObject*, VxObject*)> processCallback = nullptr);
    // overlap with VxObject::separate deciding each pair: overlapping objects are pushed
    // apart, and notifyCallback hears of every pair that was.
    static Bool collide(VxBasic* objectOrGroup1 = nullptr, VxBasic* objectOrGroup2 = nullptr,
                        std::function<void(VxObject*, VxObject*)> notifyCallback = nullptr);
    // VxCollision::pixelPerfectCheck of the two sprites as drawn on the camera (VxG.camera
    // when null): a shared pixel where both alphas reach alphaTolerance.
    static Bool pixelPerfectOverlap(VxSprite* sprite1, VxSprite* sprite2, Int alphaTolerance = 255,
                                    VxCamera* camera = nullptr);
    static void resizeGame(Int width, Int height);
    static void resizeWindow(Int width, Int height);
    // Opens a web page in the browser through platform::openURL: "https://" is put in front
    // of an address without a scheme, schemes other than http and https are refused, and
    // nothing opens without a desktop (headless runs, CI, tests).
    static void openURL(const String& url, const String& target = "_blank");
    // Inserts the object into the game sprite just below the mouse-cursor layer.
    static platform::DisplayObject* addChildBelowMouse(const Ref<platform::DisplayObject>& child,
                                                       Int indexModifier = 0);
    static platform::DisplayObject* removeChild(platform::DisplayObject* child);
    static void initRenderMethod();
    // No screen-wide pass runs: the post process is returned as it is.
    static Ref<PostProcess> addPostProcess(const Ref<PostProcess>& postProcess);

    // The stored camera while it has its display sprite, else the first of the list.
    static Ref<VxCamera> get_camera();
    static Ref<VxCamera> set_camera(const Ref<VxCamera>& value);
    static Int set_updateFramerate(Int value);
    // Stores the absolute value; returns the argument unchanged.
    static Int set_drawFramerate(Int value);
    static Bool get_fullscreen();
    static Bool set_fullscreen(Bool value);
    static Ref<VxMouse> set_mouse(const Ref<VxMouse>& value);
    static Ref<BaseScaleMode> set_scaleMode(const Ref<BaseScaleMode>& value);
    // The application's stage (null without an application).
    static platform::Stage* get_stage();
    static VxState* get_state();

    // [SECTION] Statics by name

    // Settings are read and written with type checks; the statics that hold services and
    // the game are read-only.
    static const VxPropertyRegistry& staticProperties();
    static Dynamic getProperty(std::string_view name);
    // The same as a Bool, Int, Float or String (none for null), read as the registry's get<T>.
    template <PlainValueType T>
    static std::optional<T> getProperty(std::string_view name);
    static void setProperty(std::string_view name, const Dynamic& value);
    // The same with a plain value (a null text writes null).
    static void setProperty(std::string_view name, Bool value);
    static void setProperty(std::string_view name, Int value);
    static void setProperty(std::string_view name, Float value);
    static void setProperty(std::string_view name, const char* value);
    static void setProperty(std::string_view name, const String& value);
    // Any other pointer would pass as a Bool.
    template <class T>
    static void setProperty(std::string_view name, T* value) = delete;
};

}  // namespace vexel
