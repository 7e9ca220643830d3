/*
 * Looks up a sprite's current animation name, checking each link for null and falling back to a
 * reference to one static empty string.
 */
#include "source/play/AnimName.h"

#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"

namespace game {

const platform::String& animName(const vexel::VxSprite* sprite) {
    static const platform::String none;
    const vexel::VxAnimation* anim = sprite && sprite->animation ? sprite->animation->get_curAnim() : nullptr;
    return anim && anim->name ? *anim->name : none;
}

}  // namespace game
