#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/ShaderParameterType.h"

namespace platform {

// One attribute or uniform of a shader, found in its sources. Its value list is what the
// next draw with the shader uses: a uniform takes the first elements (its components
// times its array size; missing ones are 0), a per-vertex attribute takes one element of
// its components per vertex, in draw order. An empty list means no value: a uniform then
// reads 0 and an attribute its constant default (0, 0, 0, 1). Bools are 0 or 1.
class ShaderParameter : public RefCounted {
public:
    String name;
    ShaderParameterType type = ShaderParameterType::FLOAT;
    bool perVertex = false;  // an attribute
    int arraySize = 1;
    // Position among the shader's declarations (the renderer addresses it by this).
    uint16_t declaration = 0;
    std::vector<Float> value;

    int components() const { return shaderParameterComponents(type); }

    void setBool(bool v) { value.assign(1, v ? 1.0 : 0.0); }
    void setFloat(Float v) { value.assign(1, v); }
    // Creates the value list when empty and sets its element 0.
    void setFirst(Float v) {
        if (value.empty()) value.resize(1);
        value[0] = v;
    }
    bool getBool() const { return !value.empty() && value[0] != 0; }
};

}  // namespace platform
