#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The value type of a shader attribute or uniform.
enum class ShaderParameterType : uint8_t {
    BOOL,
    BOOL2,
    BOOL3,
    BOOL4,
    INT,
    INT2,
    INT3,
    INT4,
    FLOAT,
    FLOAT2,
    FLOAT3,
    FLOAT4,
    MATRIX2X2,
    MATRIX2X3,
    MATRIX2X4,
    MATRIX3X2,
    MATRIX3X3,
    MATRIX3X4,
    MATRIX4X2,
    MATRIX4X3,
    MATRIX4X4,
};

// Number of scalar values of one element of the type.
int shaderParameterComponents(ShaderParameterType type);
bool shaderParameterIsBool(ShaderParameterType type);
bool shaderParameterIsInt(ShaderParameterType type);
bool shaderParameterIsMatrix(ShaderParameterType type);
// The type of a GLSL type name ("vec4" gives FLOAT4); none for samplers and structs.
std::optional<ShaderParameterType> shaderParameterTypeFromGlsl(std::string_view glslType);

}  // namespace platform
