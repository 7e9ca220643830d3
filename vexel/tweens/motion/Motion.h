#pragma once

#include "vexel/VxObject.h"
#include "vexel/tweens/VxTween.h"

namespace vexel {

// The base of the tweens that move an object along a shape: the shape turns `scale` into
// (x, y) and the object is put there with its setPosition. While the motion runs the
// object is made immovable; the end gives it back the flag it had.
//
// The object trails the computed position by one update (each update first puts it where
// the previous one computed), except in the update that finishes the motion, which puts it
// on the end point at once.
class Motion : public VxTween {
    VX_PROPERTIES(Motion)
public:
    Motion(VxTweenOptions* options, VxTweenManager* manager);

    Float x = 0;
    Float y = 0;

private:
    // The motion keeps a reference; null leaves the positioning out.
    Ref<VxObject> _object;

    Bool _wasObjectImmovable = false;

public:
    Motion* setObject(const Ref<VxObject>& object);
    void postUpdate();
    void update(Float elapsed) override;
    void onEnd() override;
    Bool isTweenOf(const void* object, const String* field = nullptr) const override;
    // The object's immovable flag is not given back here.
    void destroy() override;
};

}  // namespace vexel
