/*
 * Exposes a shader uniform as a list property whose accessors find the parameter by name on each
 * use and read or replace its value list directly.
 */
#include "source/notes/ShaderValues.h"

#include <vector>

#include "platform/core/Dynamic.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

// Both accessors capture the name as a pointer, so its text must outlive the registry.
void ShaderValues::addUniform(vexel::VxPropertyRegistry& reg, const char* name, ParameterOf parameterOf) {
    vexel::VxProperty p;
    p.name = name;
    p.type = vexel::VxPropertyType::LIST;
    // A parameter that is not found reads as an empty list.
    p.getList = [name, parameterOf](void* self) {
        std::vector<vexel::VxValue> out;
        if (platform::ShaderParameter* param = parameterOf(self, name))
            for (platform::Float v : param->value) out.emplace_back(platform::Dynamic(v));
        return out;
    };
    // Converts into a local list first, so a bad item throws with its index and leaves the uniform
    // unchanged. Booleans count as numbers: true, 0.5 becomes 1, 0.5. A null list empties the
    // uniform's values.
    p.setList = [name, parameterOf](void* self, const std::vector<vexel::VxValue>* items) {
        std::vector<platform::Float> values;
        if (items) {
            values.reserve(items->size());
            for (size_t i = 0; i < items->size(); ++i) {
                const vexel::VxValue& item = (*items)[i];
                if (item.isObject() || item.isList ||
                    !(item.value().is_number() || item.value().is_boolean()))
                    throw vexel::VxArgMismatch{i, "a number"};
                values.push_back(item.value().is_boolean() ? (item.value().get<bool>() ? 1.0 : 0.0)
                                                           : platform::dynamicToFloat(item.value()));
            }
        }
        if (platform::ShaderParameter* param = parameterOf(self, name)) param->value = std::move(values);
    };
    reg.add(std::move(p));
}

}  // namespace game
