#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/ShaderInput.h"
#include "platform/display/ShaderParameter.h"
#include "platform/display/ShaderSourceScanner.h"

namespace platform {

// A GPU program given as vertex and fragment sources in the engine's GLSL dialect, with
// one parameter object per attribute and uniform and one input per sampler its sources
// declare. The declarations are read from the sources, not asked of the driver, so a
// uniform the compiler drops is still there by name.
//
// Names starting with "opal_" are the platform's own (position, texture coordinate,
// object alpha and colour transform, matrix, texture size): the renderer fills them and
// they are not parameters.
class Shader : public RefCounted {
public:
    Shader();
    Shader(String vertexSource, String fragmentSource);
    ~Shader() override;

    const String& get_glVertexSource() const { return vertexSource_; }
    const String& set_glVertexSource(const String& source);
    const String& get_glFragmentSource() const { return fragmentSource_; }
    const String& set_glFragmentSource(const String& source);

    // In declaration order. After a source change they are rebuilt on first use; a
    // parameter or input whose name and type stay is the same object, value kept.
    const std::vector<Ref<ShaderParameter>>& parameters();
    const std::vector<Ref<ShaderInput>>& inputs();
    const std::vector<ShaderDeclaration>& declarations();
    // Null when the sources declare no such name.
    ShaderParameter* parameter(std::string_view name);
    ShaderInput* input(std::string_view name);

    // Why the sources cannot be used (an array too large to be a parameter), or empty. Such a
    // shader declares nothing and the renderer draws without it.
    const String& error();

    // Moves with every source change; the renderer keys compiled programs on it.
    uint32_t sourceVersion() const { return version_; }

    static bool isPlatformName(std::string_view name);
    // A uniform whose values draws carry: not a sampler, not one of the platform's.
    static bool carriesValues(const ShaderDeclaration& d);
    // Components times array size.
    static size_t valueCount(const ShaderDeclaration& d);
    // Appends the values of every uniform that carries values, in declaration order,
    // each padded with 0 or cut to its valueCount. Returns how many were appended.
    size_t packUniforms(std::vector<Float>& out);

private:
    String vertexSource_;
    String fragmentSource_;
    uint32_t version_ = 0;
    uint32_t scannedVersion_ = UINT32_MAX;
    std::vector<ShaderDeclaration> declarations_;
    String error_;
    std::vector<Ref<ShaderParameter>> parameters_;
    std::vector<Ref<ShaderInput>> inputs_;
    void scanIfChanged();
};

}  // namespace platform
