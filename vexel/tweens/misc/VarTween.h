#pragma once

#include <limits>
#include <string_view>

#include "platform/core/DynamicFwd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxInlineVector.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

struct VxProperty;

// Animates numeric members of an object, reached by name through its typed property
// registry. Each key of the values record is a member path ("alpha", "scale.x"); each
// member moves from the value it holds when the tween begins to move to the record's
// number for it. The owning object of every path is fixed when the tween is made; the
// member itself is resolved to its accessor when the start values are captured, so no
// step looks a name up.
class VarTween : public VxTween {
    VX_PROPERTIES(VarTween)
    // The manager checks that the step records lie in the lines it loads ahead.
    friend class VxTweenManager;

public:
    // One animated member: the object owning it and the member's name.
    struct PropertyInfo {
        VxPropertyTarget object;
        // Keeps the owning object alive while the tween refers to it.
        Ref<RefCounted> holder;
        String field;
    };
    // What a step of that member reads: the captured start value (NaN until captured) with
    // the distance to the end value (the end value itself until then), and the accessor,
    // set when the start values are captured.
    struct Step {
        Float startValue = std::numeric_limits<Float>::quiet_NaN();
        Float range = 0;
        const VxProperty* property = nullptr;
        void* self = nullptr;
    };

    using VxTween::VxTween;

private:
    // One step record per member, in the order of _propertyInfos. Declared first, so that
    // what every step reads lies next to the base's running state; the usual one or two
    // members need no allocation of their own.
    VxInlineVector<Step, 2> _steps;

    VxTweenTarget _object;
    VxInlineVector<PropertyInfo, 2> _propertyInfos;

    void resetVars(const VxTweenTarget& object, Float duration);
    // Resolves the owner of one member path and lists it with its end value.
    void addVar(std::string_view fieldPath, Float end);
    // Fixes the match keys once every path is listed.
    void finishVars();

public:
    // Starts the tween, then resolves the member paths of the fields (read here, not kept);
    // a path through something that is not an object is refused with an error.
    VarTween* tween(const VxTweenTarget& object, const VxTweenFields& fields, Float duration);
    // The same with a record of end values by path; a value that is neither a record, an
    // array nor a text is refused (arrays and texts add no paths). A template only so that
    // a braced list of pairs takes the form above.
    template <class D>
    requires std::is_same_v<D, Dynamic> VarTween* tween(const VxTweenTarget& object, const D& properties,
                                                        Float duration) {
        return tweenRecord(object, properties, duration);
    }
    VarTween* tweenRecord(const VxTweenTarget& object, const Dynamic& properties, Float duration);
    void initializeVars(const VxTweenFields& fields);
    void initializeVars(const Dynamic& properties);
    // Reads each member's start value; a missing or non-numeric member is refused.
    void setStartValues();
    void update(Float elapsed) override;
    Bool isTweenOf(const void* object, const String* field = nullptr) const override;
    void destroy() override;
};

}  // namespace vexel
