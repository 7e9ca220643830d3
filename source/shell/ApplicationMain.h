#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/app/Window.h"
#include "platform/core/DynamicFwd.h"
#include "platform/core/Types.h"

namespace platform {
class Stage;
}

namespace game {

using platform::String;

// The road from the process entry to the game's root: the application with its window, the
// asset libraries loaded behind the engine's preloader, then Main.
class ApplicationMain {
public:
    // The project's meta data, in this order.
    static const std::vector<std::pair<String, String>>& meta();
    // The window as the project configures it: 1280 by 720, resizable, not full screen.
    static platform::Window::Config windowAttributes();
    // The command-line arguments without the program name.
    static inline std::vector<String> arguments;

    // The entry of the game code: keeps the arguments and runs create without a
    // configuration. Returns the process's exit status.
    static int main(int argc, char** argv);
    // Creates the application and its window (the config's fields and the "--window-"
    // options override the window's), shows the preloader while the libraries load, then
    // runs the event loop. Returns the loop's exit status.
    static int create(const platform::Dynamic* config);
    // Once the libraries are loaded: wires the engine's assets and sound tray, then Main.
    static void start(platform::Stage& stage);
    // The engine's and the widget library's assets in the default library, the widget
    // library's caches and the sound tray's sounds by the game's path rules.
    static void registerAssets();

    // [SECTION] The command line
    // What `pellox --help` prints of the window program's options (the headless runner's follow).
    static String usage();
    // Why the window program refuses its arguments (an option it does not take, or --record
    // without its file); none when it takes them all. --help and --headless are answered before.
    static std::optional<String> refusal(const std::vector<String>& args);

    // Applies "--window-NAME=VALUE" options: width and height (clamped to 1..16384),
    // fullscreen, resizable and hidden (true/false/1/0, a bare option meaning true) and
    // title. Any other option, and a value that does not read as its type, is ignored with
    // a trace line.
    static void applyWindowArguments(const std::vector<String>& args, platform::Window::Config& window);
};

}  // namespace game
