#include "source/shell/LoadingState.h"

#include <string>

#include "source/play/PlayState.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace game {

platform::Ref<vexel::VxState> LoadingState::getNextState(platform::Ref<vexel::VxState> target, bool stopMusic) {
    Paths::setCurrentLevel("week" + std::to_string(PlayState::storyWeek));
    if (stopMusic && vexel::VxG::sound && vexel::VxG::sound->music) vexel::VxG::sound->music->stop();
    return target;
}

}  // namespace game
