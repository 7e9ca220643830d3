/*
 * Starts the program, choosing between the headless runner and the windowed application, and
 * returns an exit status. A help request or a refused argument ends the run before any statics are
 * set up. Otherwise the engine's statics come first, then the play state's, then the routes; the
 * engine's are destroyed once the chosen entry returns.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "platform/app/Application.h"
#include "source/play/GameEntry.h"
#include "source/play/HeadlessRunner.h"
#include "source/play/PlayState.h"
#include "source/shell/ApplicationMain.h"
#include "vexel/VxG.h"

// Ask hybrid-graphics drivers for the discrete GPU; nothing in the program reads them.
extern "C" {
// The attributes keep the otherwise unreferenced symbol in the binary and visible by name from
// outside.
[[gnu::used]] __attribute__((visibility("default"))) uint32_t NvOptimusEnablement = 1;
[[gnu::used]] __attribute__((visibility("default"))) uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv) {
    try {
        // Skips the program name; with argc at 0 the range is empty instead of starting past its
        // end.
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        if (std::find(args.begin(), args.end(), "--help") != args.end()) {
            std::printf("%s%s", game::ApplicationMain::usage().c_str(),
                        game::HeadlessRunner::usage().c_str());
            return 0;
        }
        const bool headless = game::HeadlessRunner::wanted(args);
        // Only windowed runs are checked here; headless arguments go to HeadlessRunner::main.
        if (!headless)
            if (const std::optional<std::string> refused = game::ApplicationMain::refusal(args)) {
                std::fprintf(stderr, "pellox: %s\n%s%s", refused->c_str(),
                             game::ApplicationMain::usage().c_str(), game::HeadlessRunner::usage().c_str());
                return game::HeadlessRunner::USAGE;
            }
        // The statics that must exist before any game code, in their fixed order.
        vexel::VxG::initStatics();
        game::PlayState::initStatics();
        game::installGameRoutes();
        const int status =
            headless ? game::HeadlessRunner::main(args) : game::ApplicationMain::main(argc, argv);
        vexel::VxG::destroyStatics();
        return status;
    } catch (const std::exception& e) {
        // Status -1, which the system reports as 255.
        platform::showMessageBox("Error", e.what());
        return -1;
    } catch (...) {
        // A thrown value of another type offers no what() to show.
        platform::showMessageBox("Error", "null");
        return -1;
    }
}
