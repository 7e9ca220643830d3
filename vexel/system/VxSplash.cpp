#include "vexel/system/VxSplash.h"

#include "vexel/VxG.h"
#include "vexel/VxGame.h"

namespace vexel {

void VxSplash::update(Float elapsed) {
    VxState::update(elapsed);
    if (!_done) onComplete();
}

void VxSplash::onComplete() {
    _done = true;
    Ref<VxState> next = nextState ? nextState() : makeRef<VxState>();
    VxG::switchState(next);
    if (VxG::game) VxG::game->_gameJustStarted = true;
}

}  // namespace vexel
