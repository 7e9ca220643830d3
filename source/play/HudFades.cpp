/*
 * Starts the tweens that fade the HUD out and back in. Both entry points first clear the score
 * line's running tweens when "downscroll" is off, then tween the single sprites and the members of
 * the two groups. Null sprites and groups are passed over, so a partly filled struct works.
 */
#include "source/play/HudFades.h"

#include "source/data/SaveValue.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"

namespace game {

using platform::Ref;

namespace {

void tween(vexel::VxSprite* s, const char* field, platform::Float to, platform::Float seconds,
           platform::Float (*ease)(platform::Float)) {
    if (!s) return;
    vexel::VxTweenOptions o;
    o.ease = ease;
    vexel::VxTween::tween(Ref<vexel::VxSprite>(s), {{field, to}}, seconds, &o);
}

// Members in index order; sub-groups are not entered.
void tweenMembers(vexel::VxTypedGroup<vexel::VxSprite>* group, platform::Float to, platform::Float seconds) {
    if (!group) return;
    for (const Ref<vexel::VxSprite>& m : group->members)
        tween(m.get(), "alpha", to, seconds, vexel::VxEase::quadOut);
}

void cancelScoreTweens(vexel::VxSprite* scoreTxt) {
    if (scoreTxt && !SaveValue::flag("downscroll"))
        vexel::VxTween::cancelTweensOf(Ref<vexel::VxSprite>(scoreTxt));
}

}  // namespace

void HudFades::turnOffHUD() const {
    // This has to come before the loop: the score line is also among the objects, so cancelling
    // later would drop its new fade as well.
    cancelScoreTweens(scoreTxt);
    for (vexel::VxSprite* o : objects) tween(o, "alpha", 0, 1, vexel::VxEase::quadOut);
    tweenMembers(hearts, 0, 1);
    tweenMembers(durabilityBar, 0, 1);
}

void HudFades::turnOnHUD() const {
    cancelScoreTweens(scoreTxt);
    for (vexel::VxSprite* o : objects) tween(o, "alpha", 1, 0.2, vexel::VxEase::quadOut);
    tween(blackLow, "alpha", 0, 1, vexel::VxEase::quadOut);
    tween(blackTop, "alpha", 0, 1, vexel::VxEase::quadOut);
    // The bars leave in opposite directions, and their one-second fades end before the slides of
    // 1.5 and 1.3 seconds do.
    tween(blackTop, "x", -2400, 1.5, vexel::VxEase::quartOut);
    tween(blackLow, "x", 2400, 1.3, vexel::VxEase::quartOut);
    tweenMembers(durabilityBar, 1, 1);
    tweenMembers(hearts, 1, 0.2);
}

}  // namespace game
