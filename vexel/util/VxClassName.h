#pragma once

#include <typeinfo>

#include "vexel/VxTypes.h"

namespace vexel {

// The class name of a type without its namespaces and template arguments ("VxKeyboard"),
// which registries compare to refuse a second object of the same class.
String vxShortClassName(const std::type_info& type);

}  // namespace vexel
