/*
 * Offers window and audio-device helpers, callable directly or by name through a property
 * registry. Both icon setters load a bitmap, one from a file and one from the assets, and meet in
 * one helper that applies it to the current window. Audio registration connects a device watch to
 * a flag in Main.
 */
#include "source/shell/VeryAdvancedApi.h"

#include "platform/app/Application.h"
#include "platform/app/AudioDeviceWatch.h"
#include "platform/app/Window.h"
#include "platform/assets/Assets.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "source/shell/Main.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {

platform::Window* window() {
    // Null when no application is running, or when the application returns no window.
    platform::Application* app = platform::Application::current();
    return app ? app->window() : nullptr;
}

void applyIcon(const platform::Ref<platform::BitmapData>& icon, const char* method, const String& from) {
    platform::Window* w = window();
    // Without a window nothing happens and nothing is traced; a null bitmap or a refused icon is
    // traced with its source.
    if (!w) return;
    if (!icon || !w->setIcon(*icon))
        VX_TRACE("VeryAdvancedApi", method, "the window keeps its icon: " + from);
}

}  // namespace

// This default only traces, and the function object can be replaced at run time.
std::function<void()> VeryAdvancedApi::audioChangeCallback = [] {
    VX_TRACE("VeryAdvancedApi", "__audioChangeCallback", "i guess audio output changed");
};

void VeryAdvancedApi::setWindowDarkModeValue(Bool dark) {
    // Title bars keep the desktop's own colours here; the switch is only logged.
    VX_TRACE("VeryAdvancedApi", "setWindowDarkModeValue",
             String("window is now ") + (dark ? "dark" : "light"));
}

Int VeryAdvancedApi::getSelectedWindowsTransparent(Int) {
    VX_TRACE("VeryAdvancedApi", "getSelectedWindowsTransparent",
             "colour-key transparency is not available on this platform");
    return 0;
}

void VeryAdvancedApi::setWindowIcon(const String& path) {
    platform::Ref<platform::BitmapData> icon;
    // A read error ends here with a trace, so callers see no platform::Error from the file.
    try {
        icon = platform::BitmapData::fromPNGFile(path);
    } catch (const platform::Error& e) {
        VX_TRACE("VeryAdvancedApi", "setWindowIcon", String("cannot read the icon: ") + e.what());
        return;
    }
    applyIcon(icon, "setWindowIcon", path);
}

void VeryAdvancedApi::setWindowIconOther(const String& id) {
    applyIcon(platform::Assets::getBitmapData(id), "setWindowIconOther", id);
}

void VeryAdvancedApi::registerAudio() {
    // The check keeps a second call from installing another watch. The flag is cleared afterwards
    // in either case, so a removal noted before this call is forgotten.
    if (!platform::AudioDeviceWatch::installed())
        platform::AudioDeviceWatch::install([] { Main::audioDisconnected = true; });
    Main::audioDisconnected = false;
}

const vexel::VxPropertyRegistry& VeryAdvancedApi::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("VeryAdvancedApi");
        vexel::VxPropertyRegistry::Builder<VeryAdvancedApi>(reg)
            .staticMethod("setWindowDarkModeValue", [](Bool dark) { setWindowDarkModeValue(dark); })
            .staticMethod("getSelectedWindowsTransparent",
                          [](Int v) { return getSelectedWindowsTransparent(v); })
            .staticMethod("setWindowIcon", [](String path) { setWindowIcon(path); })
            .staticMethod("setWindowIconOther", [](String id) { setWindowIconOther(id); })
            .staticMethod("registerAudio", [] { registerAudio(); })
            .staticMethod("__audioChangeCallback", [] {
                // Calling an empty std::function throws, so a callback that was reset to nothing
                // is skipped.
                if (audioChangeCallback) audioChangeCallback();
            });
        return reg;
    }();
    return r;
}

}  // namespace game
