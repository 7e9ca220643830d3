/*
 * Leaves a row of fading copies behind a target sprite. Every delay updates, update records the
 * target's position and the enabled values at the front of parallel lists, then copies entry i
 * onto ghost i, so ghost 0 is the newest. increaseLength creates the ghosts and raises the cap on
 * those lists; resetTrail empties the lists and hides the ghosts until new records arrive.
 */
#include "vexel/addons/effects/VxTrail.h"

#include "vexel/animation/VxAnimationController.h"
#include "vexel/util/VxArrayUtil.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxTrail::VxTrail(const Ref<VxSprite>& target_, const VxGraphicAsset& graphic, Int length, Int delay_,
                 Float alpha, Float difference)
    : VxSpriteGroup(0, 0, 0) {
    // The origin is copied once, here; update gives it to the ghosts while rotations are enabled.
    _spriteOrigin = target_ ? VxPoint::get(target_->origin->x, target_->origin->y) : VxPoint::get(0, 0);
    target = target_;
    delay = delay_;
    _graphic = graphic;
    _transp = alpha;
    _difference = difference;
    // Needs target, _graphic, _transp and _difference, so they are all set before it.
    increaseLength(length);
    set_solid(false);
}

VxTrail::~VxTrail() = default;

void VxTrail::increaseLength(Int amount) {
    if (amount <= 0) return;
    _trailLength += amount;
    for (Int i = 0; i < amount; ++i) {
        auto ghost = makeRef<VxSprite>(0, 0);
        if (_graphic.isNull()) {
            if (target) ghost->loadGraphicFromSprite(target.get());
        } else {
            ghost->loadGraphic(_graphic);
        }
        // A ghost stays hidden until update has a recorded position for it.
        ghost->set_exists(false);
        add(ghost);
        ghost->set_alpha(_transp);
        // _transp carries over between calls, so ghosts added later continue the fade. With an
        // alpha of 0.5 and a difference of 0.25 the ghosts get 0.5, 0.25 and 0, and the third is
        // killed.
        _transp -= _difference;
        ghost->set_solid(get_solid());
        if (ghost->alpha <= 0) ghost->kill();
    }
}

void VxTrail::resetTrail() {
    _recentPositions.clear();
    _recentAngles.clear();
    _recentScales.clear();
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
    for (const Ref<VxSprite>& ghost : get_members())
        if (ghost) ghost->set_exists(false);
}

void VxTrail::changeGraphic(const VxGraphicAsset& graphic) {
    // Once a graphic is set here, update stops copying frames, flips and animations from the
    // target.
    _graphic = graphic;
    for (const Ref<VxSprite>& ghost : get_members())
        if (ghost) ghost->loadGraphic(graphic);
}

void VxTrail::changeValuesEnabled(Bool angle, Bool x, Bool y, Bool scale) {
    rotationsEnabled = angle;
    xEnabled = x;
    yEnabled = y;
    scalesEnabled = scale;
}

template <class T>
void VxTrail::cacheValue(std::vector<T>& array, T value) {
    // The newest value goes to the front and the list is cut to _trailLength, so the oldest drops
    // off the end.
    array.insert(array.begin(), std::move(value));
    VxArrayUtil::setLength(array, _trailLength);
}

void VxTrail::cachePoint(std::vector<Ref<VxPoint>>& array, Float x, Float y) {
    Ref<VxPoint> p;
    // A full list gives its oldest point back as the newest, so no further point is taken from the
    // pool. With a length of 3, the fourth record reuses the point of the first.
    if (static_cast<Int>(array.size()) >= _trailLength && !array.empty()) {
        p = std::move(array.back());
        array.pop_back();
    } else {
        p = VxPoint::get();
    }
    p->set(x, y);
    array.insert(array.begin(), std::move(p));
}

void VxTrail::update(Float elapsed) {
    ++_counter;
    // With a delay of 2 a record is made on every second update; a delay of 1 or less records on
    // each one.
    if (_counter >= delay && _trailLength >= 1 && target) {
        _counter = 0;
        // Subtracting the offset records where the target's graphic appears rather than where its
        // hitbox is.
        cachePoint(_recentPositions, target->x - target->offset->x, target->y - target->offset->y);
        if (rotationsEnabled) cacheValue(_recentAngles, target->angle);
        if (scalesEnabled) cachePoint(_recentScales, target->scale->x, target->scale->y);
        // Frame indices and animation names are copied only while the ghosts use the target's own
        // graphic; with a separate graphic they need not match.
        const Bool copyFrames = framesEnabled && _graphic.isNull();
        if (copyFrames) {
            VxAnimationController* a = target->animation.get();
            cacheValue(_recentFrames, a ? a->frameIndex : 0);
            cacheValue(_recentFlipX, target->flipX);
            cacheValue(_recentFlipY, target->flipY);
            cacheValue(_recentAnimations, a ? Ref<VxAnimation>(a->get_curAnim()) : Ref<VxAnimation>());
        }

        const std::vector<Ref<VxSprite>>& ghosts = get_members();
        // The list is shorter than the group until the trail has filled, so ghosts without a
        // record are left as they are.
        for (size_t i = 0; i < _recentPositions.size() && i < ghosts.size(); ++i) {
            VxSprite* ghost = ghosts[i].get();
            if (!ghost) continue;
            ghost->x = _recentPositions[i]->x;
            ghost->y = _recentPositions[i]->y;
            if (rotationsEnabled) {
                ghost->set_angle(i < _recentAngles.size() ? _recentAngles[i] : 0);
                ghost->origin->set(_spriteOrigin->x, _spriteOrigin->y);
            }
            // Ghosts beyond the recorded scales (scales switched on late) keep theirs.
            if (scalesEnabled && i < _recentScales.size())
                ghost->scale->set(_recentScales[i]->x, _recentScales[i]->y);
            if (copyFrames && ghost->animation) {
                ghost->set_flipX(i < _recentFlipX.size() && _recentFlipX[i]);
                ghost->set_flipY(i < _recentFlipY.size() && _recentFlipY[i]);
                // The ghost plays its own animation of the recorded name.
                const VxAnimation* recorded =
                    i < _recentAnimations.size() ? _recentAnimations[i].get() : nullptr;
                // Animation objects belong to the target's controller, so only the name is used to
                // look up the ghost's counterpart. Without a record or a name, the ghost gets no
                // current animation.
                Ref<VxAnimation> own = recorded && recorded->name
                                           ? ghost->animation->getByName(*recorded->name)
                                           : Ref<VxAnimation>();
                ghost->animation->set_curAnim(own);
                // Written after the animation is chosen, so the recorded frame has the last word.
                ghost->animation->set_frameIndex(i < _recentFrames.size() ? _recentFrames[i] : 0);
            }
            ghost->set_exists(true);
        }
    }
    // The group is updated on every call, also between records, and sees the values just copied.
    VxSpriteGroup::update(elapsed);
}

void VxTrail::destroy() {
    // The points came from the pool and go back to it; the lists of plain values are just cleared.
    VxDestroyUtil::putArray(_recentPositions);
    VxDestroyUtil::putArray(_recentScales);
    _recentAngles.clear();
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
    _spriteOrigin = VxDestroyUtil::put(std::move(_spriteOrigin));
    target = nullptr;
    _graphic = nullptr;
    VxSpriteGroup::destroy();
}

const VxPropertyRegistry& VxTrail::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.effects.VxTrail", &VxSpriteGroup::staticProperties(),
                               &vxToParent<VxTrail, VxSpriteGroup>);
        VxPropertyRegistry::Builder<VxTrail>(reg)
            .field("delay", &VxTrail::delay)
            .field("xEnabled", &VxTrail::xEnabled)
            .field("yEnabled", &VxTrail::yEnabled)
            .field("rotationsEnabled", &VxTrail::rotationsEnabled)
            .field("scalesEnabled", &VxTrail::scalesEnabled)
            .field("framesEnabled", &VxTrail::framesEnabled)
            .method("resetTrail", [](VxTrail& t) { t.resetTrail(); })
            .method("increaseLength", [](VxTrail& t, Int n) { t.increaseLength(n); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
