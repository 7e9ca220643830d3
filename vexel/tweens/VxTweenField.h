#pragma once

#include "vexel/VxTypes.h"
#include "vexel/util/VxInlineVector.h"

namespace vexel {

// A member a field tween moves, by name ("alpha"; a dotted path reaches into member
// objects, "scale.x"), and the value it ends at.
struct VxTweenField {
    String path;
    Float to = 0;
};

// The members of one field tween, in order ({{"alpha", 0}, {"y", 20}}); a path given
// twice keeps its first value, as a record's key does. Up to three members need no
// allocation of their own.
using VxTweenFields = VxInlineVector<VxTweenField, 3>;

}  // namespace vexel
