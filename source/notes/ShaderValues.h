#pragma once

#include "platform/display/ShaderParameter.h"
#include "vexel/util/VxPropertyTarget.h"

namespace game {

// Members by name for a shader's uniforms: each uniform is a list of numbers, its parameter's
// value list (what the next draw uses). A write replaces the list; null empties it.
class ShaderValues {
public:
    // The uniform's parameter of the shader seen as the registry's class (null when it has none).
    using ParameterOf = platform::ShaderParameter* (*)(void* self, const char* name);

    template <class S>
    static void addUniform(vexel::VxPropertyRegistry& reg, const char* name) {
        addUniform(reg, name,
                   [](void* self, const char* uniform) { return static_cast<S*>(self)->parameter(uniform); });
    }
    static void addUniform(vexel::VxPropertyRegistry& reg, const char* name, ParameterOf parameterOf);
};

}  // namespace game
