// U: sprite makers and the button label setter.
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

Ref<VxSprite> U::fs(const VxGraphicAsset& graphic) { return makeRef<VxSprite>(0, 0, graphic); }

Ref<VxUISprite> U::fsx(const VxGraphicAsset& graphic) { return makeRef<VxUISprite>(0, 0, graphic); }

// A VxUIButton gets the text on its own label. For a VxUISpriteButton the label must be a sprite
// group, and only the first text found among its members is changed. For other sprites, and for
// null, the casts give null and nothing happens.
void U::setButtonLabel(VxSprite* button, const String& text) {
    if (auto* textButton = dynamic_cast<VxUIButton*>(button)) {
        if (const Ref<VxUIText>& label = textButton->get_label()) label->set_text(text);
        return;
    }
    auto* spriteButton = dynamic_cast<VxUISpriteButton*>(button);
    if (!spriteButton) return;
    auto* group = dynamic_cast<VxSpriteGroup*>(spriteButton->get_label().get());
    if (!group) return;
    for (const Ref<VxSprite>& member : group->get_members()) {
        if (auto* t = dynamic_cast<VxText*>(member.get())) {
            t->set_text(text);
            return;
        }
    }
}

}  // namespace vexel
