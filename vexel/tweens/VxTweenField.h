#pragma once

#include <vector>

#include "vexel/VxTypes.h"

namespace vexel {

// A member a field tween moves, by name ("alpha"; a dotted path reaches into member
// objects, "scale.x"), and the value it ends at.
struct VxTweenField {
    String path;
    Float to = 0;
};

// The members of one field tween, in order ({{"alpha", 0}, {"y", 20}}); a path given
// twice keeps its first value, as a record's key does.
using VxTweenFields = std::vector<VxTweenField>;

}  // namespace vexel
