// The chat overlay's lines (ChatOverlay), on the HUD's group, fades and score timer.
#include "source/play/ChatOverlay.h"
#include "source/play/PlayHud.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxTimer.h"

namespace game {

void PlayHud::addChatMessage(const std::optional<String>& message) {
    if (chatGroup) ChatOverlay::addLine(*chatGroup, chatTweens, scoreTimer.get(), scoreTxt, message);
}

}  // namespace game
