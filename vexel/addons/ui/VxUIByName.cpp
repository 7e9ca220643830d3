/*
 * Registers a fixed value under a name as a read-only property, its type picked from the value
 * held.
 */
#include "vexel/addons/ui/VxUIByName.h"

#include "platform/core/Dynamic.h"

namespace vexel {

void addConstant(VxPropertyRegistry& registry, const char* name, const VxPlainValue& constant) {
    const Dynamic& value = constant.value();
    VxProperty p;
    p.name = name;
    // Integers are tested before numbers in general, which they also are: 3 registers as INT, 3.5
    // as FLOAT.
    if (value.is_boolean())
        p.type = VxPropertyType::BOOL;
    else if (value.is_number_integer())
        p.type = VxPropertyType::INT;
    else if (value.is_number())
        p.type = VxPropertyType::FLOAT;
    else
        p.type = VxPropertyType::STRING;
    // The reader holds its own copy and ignores the object pointer, so it works without an object.
    p.read = [value](void*, Dynamic& out) { out = value; };
    registry.add(std::move(p));
}

}  // namespace vexel
