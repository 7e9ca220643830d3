#pragma once

#include <functional>

#include "vexel/VxTypes.h"
#include "vexel/addons/ui/VxUIIndex.h"

namespace vexel {

// The widget container by name, with the types a holder of one names (VxUI::Variables,
// VxUI::TextFallback), for headers that do not reach into it.
class VxUI;
using VxUIVariables = VxUIIndex<String>;
using VxUITextFallback = std::function<String(const String& flag, const String& context, Bool safe)>;

}  // namespace vexel
