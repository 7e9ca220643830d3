#pragma once

#include <vector>

namespace vexel {

// A widget value by name, and the parameter list of a widget: the values it hands back with
// every event. VxUIValue.h defines the value.
struct VxUIValue;
using VxUIParams = std::vector<VxUIValue>;

}  // namespace vexel
