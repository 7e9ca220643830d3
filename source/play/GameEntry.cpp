#include "source/play/GameEntry.h"

#include <typeinfo>

#include "source/menus/TitleState.h"
#include "source/play/PlayInputRecorder.h"
#include "source/play/PlayState.h"
#include "source/shell/GameRoutes.h"

namespace game {

void installGameRoutes() {
    GameRoutes& routes = GameRoutes::get();
    routes.firstState = vexel::vxStateClass<TitleState>();
    routes.isPlayScreen = [](const vexel::VxState& state) { return typeid(state) == typeid(PlayState); };
    routes.makePlayScreen = [] { return platform::Ref<vexel::VxState>(platform::makeRef<PlayState>()); };
    routes.recordKeys = [](platform::Stage& stage,
                           const std::vector<platform::String>& args) -> std::shared_ptr<void> {
        if (const std::optional<platform::String> path = PlayInputRecorder::pathFromArguments(args))
            return std::make_shared<PlayInputRecorder>(stage, *path);
        return nullptr;
    };
}

}  // namespace game
