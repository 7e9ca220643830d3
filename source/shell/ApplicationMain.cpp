/*
 * Takes the program from its command line to a running game and back out again. main stores the
 * arguments and create does the rest: it settles the window's settings, sets up the application
 * and renderer, then runs the event loop with a loader whose callbacks prepare the first state and
 * finally call start. start registers the assets before it hands the stage to Main. Window
 * settings are layered, with built-in values first, then the config object, then the command line,
 * so the last one to give a valid value wins.
 */
#include "source/shell/ApplicationMain.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/app/Application.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLRenderer.h"
#include "source/characters/Watermark.h"
#include "source/shell/FPS.h"
#include "source/shell/GameRoutes.h"
#include "source/shell/LibraryLoader.h"
#include "source/shell/Main.h"
#include "source/shell/ManifestResources.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/ui/VxSoundTray.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {

// Seconds and nanoseconds are joined into milliseconds: 2 s and 500000000 ns give 2500. The
// monotonic clock is not moved by changes to the time of day, so marks can be subtracted from each
// other.
double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// [SECTION] Start-up timings
// PELLOX_STARTUP_REPORT (debug and test builds) prints when each phase ended, in
// milliseconds of the monotonic clock, and quits after the first state's first frame.
struct StartupReport {
    // Stays false unless create turns it on, and mark then prints nothing, so the calls can remain
    // in every build.
    bool on = false;
    void mark(const char* phase) const {
        if (on) std::printf("startup %s %.3f\n", phase, monotonicMs());
    }
};

StartupReport& report() {
    static StartupReport r;
    return r;
}

std::optional<bool> readBool(const String& v) {
    // Only these four spellings count. Anything else, "TRUE" or an empty text included, gives no
    // value, which lets the caller tell a bad value from false.
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    return std::nullopt;
}

std::optional<platform::Int> readSize(const String& v) {
    // Nine digits at most keep the number within an Int for atoi. Signs, spaces and points are
    // refused, while whole numbers out of range are pulled in: "0" gives 1 and "99999" gives
    // 16384.
    if (v.empty() || v.size() > 9) return std::nullopt;
    for (char c : v)
        if (c < '0' || c > '9') return std::nullopt;
    return std::clamp(std::atoi(v.c_str()), 1, 16384);
}

constexpr std::string_view WINDOW_PREFIX = "--window-";

// The window options by name: those the window takes, then those it knows and ignores.
bool windowOption(std::string_view name) {
    for (std::string_view known : {"width", "height", "fullscreen", "resizable", "hidden", "title", "x", "y",
                                   "borderless", "maximized", "minimized", "alwaysOnTop", "allowHighDPI"})
        if (name == known) return true;
    return false;
}

}  // namespace

String ApplicationMain::usage() {
    return "usage: pellox [--debugger] [--legacy-options] [--record <file>] [--window-<name>=<value>...]\n"
           "       pellox update     install the update downloaded into _cache/ beside the program\n"
           "  --debugger             the engine's debugger panels behind F2, ` and \\ (on the play\n"
           "                         screen F2 takes a screenshot while they are hidden)\n"
           "  --legacy-options       start on the legacy option list\n"
           "  --record <file>        write the keys of the last song played into the file\n"
           "  --window-width=<n>     the window's width (1280); --window-height=<n> its height (720)\n"
           "  --window-fullscreen, --window-resizable, --window-hidden [=true|false]\n"
           "  --window-title=<text>  the window's title\n"
           "  --help                 this text\n";
}

// Gives the message for the first argument that cannot be accepted, or nothing when all are fine.
// Only the names of window options are checked; a bad value such as --window-width=abc passes here
// and is traced and skipped by applyWindowArguments.
std::optional<String> ApplicationMain::refusal(const std::vector<String>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const String& a = args[i];
        if (a == "update" || a == "--debugger" || a == "--legacy-options") continue;
        if (a == "--record") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return String("--record needs a file");
            // Steps over the file name so that it is not judged as an option itself: in "--record
            // update" the second word is a file.
            ++i;
            continue;
        }
        // For "--window-width=800" the '=' is at 14 and the prefix is 9 long, which leaves 5
        // characters, "width". Without an '=' the count becomes a huge number and substr takes all
        // that is left.
        if (a.compare(0, WINDOW_PREFIX.size(), WINDOW_PREFIX) == 0 &&
            windowOption(
                std::string_view(a).substr(WINDOW_PREFIX.size(), a.find('=') - WINDOW_PREFIX.size())))
            continue;
        return "unknown option \"" + a + "\"";
    }
    return std::nullopt;
}

const std::vector<std::pair<String, String>>& ApplicationMain::meta() {
    static const std::vector<std::pair<String, String>> m = {
        {"build", "960"},
        {"company", "trevvin"},
        {"file", "Trevvin"},
        {"name", "Quaverly: Pellox"},
        {"packageName", "com.trevvin.zorble"},
        {"version", "0.2.7.1"},
    };
    return m;
}

platform::Window::Config ApplicationMain::windowAttributes() {
    platform::Window::Config w;
    w.title = "Quaverly: Pellox";
    w.width = 1280;
    w.height = 720;
    w.resizable = true;
    w.fullscreen = false;
    w.hidden = false;
    return w;
}

void ApplicationMain::applyWindowArguments(const std::vector<String>& args,
                                           platform::Window::Config& window) {
    for (const String& arg : args) {
        if (arg.compare(0, WINDOW_PREFIX.size(), WINDOW_PREFIX) != 0) continue;
        // The first '=' splits the argument, so a title may contain more of them.
        const size_t eq = arg.find('=');
        const String name =
            arg.substr(WINDOW_PREFIX.size(), eq == String::npos ? String::npos : eq - WINDOW_PREFIX.size());
        // No '=' at all and an empty text after it are different cases: a bare --window-title is
        // refused, while "--window-title=" sets an empty title.
        const std::optional<String> value =
            eq == String::npos ? std::nullopt : std::optional(arg.substr(eq + 1));
        auto ignored = [&](const String& why) {
            VX_TRACE("ApplicationMain", "create", "Ignoring the option " + arg + ": " + why);
        };
        if (name == "width" || name == "height") {
            std::optional<platform::Int> n = value ? readSize(*value) : std::nullopt;
            if (!n) {
                ignored("not a whole number");
                continue;
            }
            (name == "width" ? window.width : window.height) = *n;
        } else if (name == "fullscreen" || name == "resizable" || name == "hidden") {
            // A switch without a value means true, so --window-hidden equals --window-hidden=true.
            std::optional<bool> b = value ? readBool(*value) : std::optional(true);
            if (!b) {
                ignored("not true or false");
                continue;
            }
            (name == "fullscreen"  ? window.fullscreen
             : name == "resizable" ? window.resizable
                                   : window.hidden) = *b;
        } else if (name == "title") {
            if (!value) {
                ignored("no title given");
                continue;
            }
            window.title = *value;
        } else if (windowOption(name)) {
            ignored("the window does not support it");
        } else {
            ignored("unknown window option");
        }
    }
}

int ApplicationMain::main(int argc, char** argv) {
    // Drops the program's name. With argc 0 both ends of the range are argv, and the list is
    // empty.
    arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    return create(nullptr);
}

int ApplicationMain::create(const platform::Dynamic* config) {
#ifdef PELLOX_TEST_SWITCHES
    report().on = std::getenv("PELLOX_STARTUP_REPORT") != nullptr;
#endif
    report().mark("exec");
    ManifestResources::init(config);
    platform::Application::Config appConfig;
    appConfig.window = windowAttributes();
    if (config && config->is_object()) {
        // Only the window's own fields are taken, each only with a value of its type.
        platform::Window::Config& w = appConfig.window;
        // Fields with another name or a value of the wrong type are passed over and leave the
        // built-in setting. Sizes are clamped to the same 1 to 16384 as on the command line.
        for (const auto& [key, value] : config->items()) {
            if (key == "title" && value.is_string()) w.title = value.get<String>();
            if ((key == "width" || key == "height") && value.is_number())
                (key == "width" ? w.width : w.height) = std::clamp(platform::dynamicToInt(value), 1, 16384);
            if ((key == "fullscreen" || key == "resizable" || key == "hidden") && value.is_boolean())
                (key == "fullscreen"  ? w.fullscreen
                 : key == "resizable" ? w.resizable
                                      : w.hidden) = value.get<bool>();
        }
    }
    // Applied after the config object, so the command line has the last word, and before the
    // application is made, which receives the finished settings.
    applyWindowArguments(arguments, appConfig.window);

    platform::Application app(appConfig);
    const GameRoutes& routes = GameRoutes::get();
    // Held only to keep the recorder alive until create returns. Being declared after app, it is
    // released before app is.
    const std::shared_ptr<void> recorder =
        routes.recordKeys ? routes.recordKeys(app.stage(), arguments) : nullptr;
    platform::GLRenderer renderer;
    renderer.install(app);
    report().mark("context");
    if (report().on) {
        // The earlier hook is kept and called first, so the mark is taken after the frame has been
        // drawn. Frames before a state and Main exist are let through without ending the run.
        auto drawn = app.renderHook;
        app.renderHook = [drawn](platform::Application& a) {
            drawn(a);
            if (vexel::VxG::get_state() && Main::current()) {
                report().mark("firstFrame");
                a.quit(0);
            }
        };
    }
    int status = 0;
    {
        // The loader lives in an inner scope, so it is gone before the renderer is uninstalled and
        // the stage emptied. Its callbacks can capture app by reference because app outlives it.
        LibraryLoader loader(
            app,
            [&app] {
                report().mark("manifests");
                if (const GameRoutes& r = GameRoutes::get(); r.preloadFirstState) {
                    // The size Main will give the game on this stage.
                    platform::Int width = 1280, height = 720;
                    platform::Float zoom = -1;
                    Main::fitToStage(app.stage().stageWidth, app.stage().stageHeight, width, height, zoom);
                    r.preloadFirstState(width, height);
                }
            },
            [&app] {
                // Fonts are registered before start, so the first state can already use them when
                // Main creates it.
                ManifestResources::registerFonts();
                report().mark("fonts");
                start(app.stage());
            },
            [] {
                const GameRoutes& r = GameRoutes::get();
                // With no firstStateReady route set there is nothing to wait for, and the answer
                // is true.
                return !r.firstStateReady || r.firstStateReady();
            });
        status = app.exec();
    }
    // Taken apart while app still exists. The stage's children are removed one by one from the
    // front, and Main's static pointers are cleared so that they do not reach past the end of app,
    // which is destroyed on return.
    platform::StageRenderer::uninstall(app);
    while (app.stage().get_numChildren() > 0) app.stage().removeChildAt(0);
    Main::fpsCounter = nullptr;
    Main::watermark = nullptr;
    return status;
}

void ApplicationMain::registerAssets() {
    // The engine's images and sounds join the default library (made empty when the pack
    // has none).
    Ref<platform::AssetLibrary> defaults = platform::Assets::getLibrary(platform::Assets::DEFAULT);
    // A library that already exists is used as it is. Otherwise one is made at the manifest's root
    // path, or at "./" when there is none. If that fails too, the reason is traced and the
    // engine's and widgets' assets are skipped, but start-up goes on.
    if (!defaults) {
        String error;
        defaults = platform::AssetLibrary::create(platform::Assets::DEFAULT,
                                                  ManifestResources::rootPath.value_or("./"), error);
        if (defaults)
            platform::Assets::registerLibrary(platform::Assets::DEFAULT, defaults);
        else
            VX_TRACE("ApplicationMain", "registerAssets", "No default library: " + error);
    }
    if (defaults) {
        vexel::VxAssets::registerEngineAssets(*defaults);
        // The widget library's skins and layout documents.
        vexel::VxUIAssets::registerAssets(*defaults);
    }
    vexel::U::init();
    // The tray's sounds by the game's path rules; a sound no manifest lists has no path.
    vexel::VxSoundTray::getSoundPath = [](const String& key) -> std::optional<String> {
        // The key is turned into an id by Paths first, and the existence check uses that id, so
        // the tray is only given ids the asset system knows.
        String id = Paths::sound(key);
        if (!platform::Assets::exists(id, platform::AssetType::SOUND)) return std::nullopt;
        return id;
    };
}

void ApplicationMain::start(platform::Stage& stage) {
    // Comes before Main::main so that the engine's own images and sounds are there when the game's
    // first objects are made.
    registerAssets();
    Main::main(stage, arguments);
    // Sent after Main::main, so listeners added during it get one resize at the start without the
    // window having changed. A window that does not start in the "normal" state is announced in
    // the same way.
    platform::Event resize(platform::Event::RESIZE);
    stage.dispatchEvent(resize);
    if (stage.displayState != "normal") {
        platform::Event full("fullScreen");
        stage.dispatchEvent(full);
    }
}

}  // namespace game
