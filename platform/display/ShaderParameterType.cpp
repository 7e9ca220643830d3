/*
 * Maps GLSL type names to the value types and answers questions about them: component count and
 * kind. Scalars, vectors and matrices share one enum, and the kind tests compare ranges, so they
 * rely on its order.
 */
#include "platform/display/ShaderParameterType.h"

#include <array>
#include <utility>

namespace platform {

namespace {
using T = ShaderParameterType;
// Holds the spelling for each enumerator; names missing here, such as "sampler2D", come out as no
// type.
constexpr std::array<std::pair<std::string_view, ShaderParameterType>, 21> kGlslTypes{{
    {"bool", T::BOOL},      {"bvec2", T::BOOL2},      {"bvec3", T::BOOL3},      {"bvec4", T::BOOL4},
    {"int", T::INT},        {"ivec2", T::INT2},       {"ivec3", T::INT3},       {"ivec4", T::INT4},
    {"float", T::FLOAT},    {"vec2", T::FLOAT2},      {"vec3", T::FLOAT3},      {"vec4", T::FLOAT4},
    {"mat2", T::MATRIX2X2}, {"mat2x3", T::MATRIX2X3}, {"mat2x4", T::MATRIX2X4}, {"mat3x2", T::MATRIX3X2},
    {"mat3", T::MATRIX3X3}, {"mat3x4", T::MATRIX3X4}, {"mat4x2", T::MATRIX4X2}, {"mat4x3", T::MATRIX4X3},
    {"mat4", T::MATRIX4X4},
}};
}  // namespace

int shaderParameterComponents(ShaderParameterType type) {
    switch (type) {
        case T::BOOL:
        case T::INT:
        case T::FLOAT: return 1;
        case T::BOOL2:
        case T::INT2:
        case T::FLOAT2: return 2;
        case T::BOOL3:
        case T::INT3:
        case T::FLOAT3: return 3;
        case T::BOOL4:
        case T::INT4:
        case T::FLOAT4:
        case T::MATRIX2X2: return 4;
        // Columns times rows, so both orientations share a count: 2 * 3 = 3 * 2 = 6.
        case T::MATRIX2X3:
        case T::MATRIX3X2: return 6;
        case T::MATRIX2X4:
        case T::MATRIX4X2: return 8;
        case T::MATRIX3X3: return 9;
        case T::MATRIX3X4:
        case T::MATRIX4X3: return 12;
        case T::MATRIX4X4: return 16;
    }
    // Reached only by a value that is none of the enumerators.
    return 1;
}

bool shaderParameterIsBool(ShaderParameterType type) { return type >= T::BOOL && type <= T::BOOL4; }
bool shaderParameterIsInt(ShaderParameterType type) { return type >= T::INT && type <= T::INT4; }
// Has no upper bound, so an enumerator added after the matrices would count as a matrix.
bool shaderParameterIsMatrix(ShaderParameterType type) { return type >= T::MATRIX2X2; }

std::optional<ShaderParameterType> shaderParameterTypeFromGlsl(std::string_view glslType) {
    // The long spellings of the square matrices are aliases: "mat2x2" gives the same type as
    // "mat2".
    if (glslType == "mat2x2") return T::MATRIX2X2;
    if (glslType == "mat3x3") return T::MATRIX3X3;
    if (glslType == "mat4x4") return T::MATRIX4X4;
    for (const auto& [name, type] : kGlslTypes)
        if (name == glslType) return type;
    return std::nullopt;
}

}  // namespace platform
