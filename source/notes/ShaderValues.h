#pragma once

#include <vector>

#include "platform/core/Dynamic.h"
#include "platform/display/Shader.h"
#include "platform/display/ShaderParameter.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

// Members by name for a shader's uniforms: each uniform is a list of numbers, its parameter's
// value list (what the next draw uses). A write replaces the list; null empties it.
class ShaderValues {
public:
    template <class S>
    static void addUniform(vexel::VxPropertyRegistry& reg, const char* name) {
        vexel::VxProperty p;
        p.name = name;
        p.type = vexel::VxPropertyType::LIST;
        p.getList = [name](void* self) {
            std::vector<vexel::VxValue> out;
            if (platform::ShaderParameter* param = static_cast<S*>(self)->parameter(name))
                for (platform::Float v : param->value) out.emplace_back(platform::Dynamic(v));
            return out;
        };
        p.setList = [name](void* self, const std::vector<vexel::VxValue>* items) {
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
            if (platform::ShaderParameter* param = static_cast<S*>(self)->parameter(name))
                param->value = std::move(values);
        };
        reg.add(std::move(p));
    }
};

}  // namespace game
