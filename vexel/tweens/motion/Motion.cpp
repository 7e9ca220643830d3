/*
 * Links a tween to the object it moves. A derived update calls Motion::update, which advances the
 * tween and places the object at the current x and y, and then computes new ones; postUpdate is
 * the single place where the object's position is set.
 */
#include "vexel/tweens/motion/Motion.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

Motion::Motion(VxTweenOptions* options, VxTweenManager* manager_) : VxTween(options, manager_) {}

Motion* Motion::setObject(const Ref<VxObject>& object) {
    _object = object;
    if (object) {
        // The old flag must be read before it is overwritten, since onEnd restores this copy.
        _wasObjectImmovable = object->immovable;
        object->set_immovable(true);
    }
    return this;
}

void Motion::postUpdate() {
    if (VxObject* o = _object.get()) o->setPosition(x, y);
}

void Motion::update(Float elapsed) {
    VxTween::update(elapsed);
    postUpdate();
}

void Motion::onEnd() {
    // Needs _object still held; once destroy has dropped it, the flag can no longer be given back.
    if (VxObject* o = _object.get()) o->set_immovable(_wasObjectImmovable);
    VxTween::onEnd();
}

Bool Motion::isTweenOf(const void* object, const String* field) const {
    // Without a field name, the object alone decides; with one, only the two coordinates written
    // here match. A motion without an object matches nothing.
    return _object && object == VxTweenTarget(_object.get()).identity() &&
           (!field || *field == "x" || *field == "y");
}

void Motion::destroy() {
    VxTween::destroy();
    _object = nullptr;
}

const VxPropertyRegistry& Motion::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.motion.Motion", &VxTween::staticProperties(),
                               &vxToParent<Motion, VxTween>);
        VxPropertyRegistry::Builder<Motion>(reg)
            .field("x", &Motion::x)
            .field("y", &Motion::y)
            .object<VxObject>("_object", [](Motion& m) { return m._object.get(); })
            .field("_wasObjectImmovable", &Motion::_wasObjectImmovable)
            .method("setObject", [](Motion& m, Ref<VxObject> object) { return m.setObject(object); })
            .method("postUpdate", &Motion::postUpdate);
        return reg;
    }();
    return r;
}

}  // namespace vexel
