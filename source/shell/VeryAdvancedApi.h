#pragma once

#include <functional>

#include "platform/core/Types.h"

namespace vexel {
class VxPropertyRegistry;
}

namespace game {

using platform::Bool;
using platform::Int;
using platform::String;

// Window and audio-device helpers. Title-bar colours, colour-key transparency and DPI
// registration belong to the desktop here and are trace-only; the icon goes through SDL,
// and a removed output device sets Main::audioDisconnected on the main thread.
class VeryAdvancedApi {
public:
    // Traces "window is now dark" or "... light"; the title bar keeps the desktop's colours.
    static void setWindowDarkModeValue(Bool dark);
    // No colour-key windows here: traces and returns 0, the failure value.
    static Int getSelectedWindowsTransparent(Int unused);
    // The window's icon from a PNG file; a file that cannot be read leaves the icon as it is.
    static void setWindowIcon(const String& path);
    // The window's icon from an image asset.
    static void setWindowIconOther(const String& id);
    // The first call starts watching for removed output devices; every call clears
    // Main::audioDisconnected.
    static void registerAudio();

    // Nothing calls it; code may replace or call it by name.
    static std::function<void()> audioChangeCallback;

    static const vexel::VxPropertyRegistry& staticProperties();
};

}  // namespace game
