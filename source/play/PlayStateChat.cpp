// The chat overlay's lines, in the least form the screens over the play screen need: a
// line at the bottom left that pushes the older ones up and fades out after four seconds.
#include <algorithm>

#include "source/data/Language.h"
#include "source/shell/ShadowText.h"
#include "source/play/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"

namespace game {

void PlayHud::addChatMessage(const std::optional<String>& message) {
    if (!chatGroup) return;
    auto line =
        platform::makeRef<vexel::VxText>(4, 0, vexel::VxG::width * 0.55, message.value_or(String()), 24);
    shadowText(*line, 24, 2.4, "left");
    line->antialiasing = false;
    line->updateHitbox();
    line->set_y(594);
    chatGroup->add(line);
    const Float height = line->get_height();
    for (const Ref<vexel::VxSprite>& s : chatGroup->get_members())
        if (s) s->set_y(s->y - height);

    platform::Dynamic values = platform::Dynamic::object();
    values["alpha"] = 0;
    vexel::VxTweenOptions options;
    options.ease = vexel::VxEase::smootherStepInOut;
    options.startDelay = 4;
    options.onComplete = [this](vexel::VxTween* t) {
        std::erase_if(chatTweens, [t](const Ref<vexel::VxTween>& held) { return held.get() == t; });
    };
    chatTweens.push_back(vexel::VxTween::tween(line, values, 1, &options));
}

}  // namespace game
