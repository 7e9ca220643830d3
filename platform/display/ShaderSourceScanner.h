#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/ShaderParameterType.h"

namespace platform {

// One `attribute` or `uniform` declared at the top level of a shader source.
struct ShaderDeclaration {
    enum class Storage { ATTRIBUTE, UNIFORM };
    Storage storage = Storage::UNIFORM;
    std::string name;
    std::string glslType;                     // as written ("vec4", "sampler2D")
    std::optional<ShaderParameterType> type;  // none for samplers
    int arraySize = 1;                        // elements; 1 for a plain declaration
    bool isSampler() const { return !type; }
};

// Finds the declarations of a shader's sources by reading them, not by asking the driver,
// so parameters that the compiler optimises away stay known by name. Declarations appear
// in source order, the vertex source first; a name declared in both sources is listed
// once. Comments are skipped; array sizes may be integer literals or names #defined as
// integers. Declarations of struct types are not parameters and are left out.
//
// An array larger than MAX_ARRAY_SIZE throws an Error naming it: no driver takes one (GL 3.3
// guarantees 1024 uniform components per stage), and its values would be packed per draw.
class ShaderSourceScanner {
public:
    static constexpr int MAX_ARRAY_SIZE = 4096;

    static std::vector<ShaderDeclaration> scan(std::string_view vertexSource,
                                               std::string_view fragmentSource);
    static void scanInto(std::string_view source, std::vector<ShaderDeclaration>& out);
};

}  // namespace platform
