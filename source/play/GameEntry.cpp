/*
 * Fills the shared GameRoutes object with functions that make, prepare or recognise the game's
 * screens, so installGameRoutes must run before the shell calls them. The start screen and its
 * preload test the same arguments and so agree on which screen comes first.
 */
#include "source/play/GameEntry.h"

#include <typeinfo>

#include "source/menus/AssetPreload.h"
#include "source/menus/TitleState.h"
#include "source/options/OldOptionsMenu.h"
#include "source/play/PlayInputRecorder.h"
#include "source/play/PlayRoute.h"
#include "source/play/PlayState.h"
#include "source/shell/ApplicationMain.h"
#include "source/shell/GameRoutes.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

void installGameRoutes() {
    GameRoutes& routes = GameRoutes::get();
    // A developer start: "--legacy-options" opens the legacy option list, which no screen does.
    routes.firstState = [] {
        // startUpThen gives back a factory, and the last pair of brackets calls it at once to get
        // the state.
        if (OldOptionsMenu::wanted(ApplicationMain::arguments))
            return PlayRoute::startUpThen(
                [] { return platform::Ref<vexel::VxState>(platform::makeRef<OldOptionsMenu>()); })();
        return platform::Ref<vexel::VxState>(platform::makeRef<TitleState>());
    };
    routes.preloadFirstState = [](platform::Int width, platform::Int height) {
        if (!OldOptionsMenu::wanted(ApplicationMain::arguments)) TitleState::preloadFirstVisit(width, height);
    };
    // The decodes, then their textures, a frame's share at a time.
    routes.firstStateReady = [] {
        AssetPreload* preload = TitleState::firstVisitPreload();
        // Without a preload there is nothing to wait for, so the first state counts as ready.
        if (!preload) return true;
        if (!preload->ready()) return false;
        AssetPreload::onFrame();
        return preload->uploaded();
    };
    // An exact type match: a class derived from PlayState would not count.
    routes.isPlayScreen = [](const vexel::VxState& state) { return typeid(state) == typeid(PlayState); };
    routes.makePlayScreen = [] { return platform::Ref<vexel::VxState>(platform::makeRef<PlayState>()); };
    routes.recordKeys = [](platform::Stage& stage,
                           const std::vector<platform::String>& args) -> std::shared_ptr<void> {
        // The recorder lives as long as the caller holds the pointer; without a path in the
        // arguments the result is null.
        if (const std::optional<platform::String> path = PlayInputRecorder::pathFromArguments(args))
            return std::make_shared<PlayInputRecorder>(stage, *path);
        return nullptr;
    };
}

}  // namespace game
