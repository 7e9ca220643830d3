#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/ShaderSourceScanner.h"

namespace platform {

// One linked GL program built from sources in the engine's dialect, with the locations of
// every declaration its sources name (found by scanning, so optimised-out uniforms are
// known and simply have no location). The platform's own attributes sit at fixed
// locations so that vertex setup does not depend on the program.
class GLProgram {
public:
    static constexpr GLuint ATTR_POSITION = 0;
    static constexpr GLuint ATTR_TEXTURE_COORD = 1;
    static constexpr GLuint ATTR_ALPHA = 2;
    static constexpr GLuint ATTR_COLOR_MULTIPLIER = 3;
    static constexpr GLuint ATTR_COLOR_OFFSET = 4;
    static constexpr GLuint FIRST_USER_ATTR = 5;
    static constexpr GLuint MAX_ATTRS = 16;

    // Compiles and links; on failure returns null with the compiler's message in `log`.
    static std::unique_ptr<GLProgram> build(std::string_view vertexSource, std::string_view fragmentSource,
                                            const std::vector<ShaderDeclaration>& declarations,
                                            std::string& log);
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    // The program to draw with for these packed uniform values (as setUniforms takes them),
    // colour-transform switch and blend adjustment: each plain boolean uniform, the switch
    // and the adjustment become constants of their values in a variant compiled on first
    // use, so that no fragment branches on them. This program itself when it has none of
    // them or a variant cannot be built.
    GLProgram* variantFor(const double* values, size_t count, bool hasColorTransform, int blendAdjust);

    GLuint id() const { return id_; }
    const std::vector<ShaderDeclaration>& declarations() const { return declarations_; }
    // Per declaration: its attribute or uniform location, -1 when the driver dropped it.
    GLint location(size_t decl) const { return locations_[decl]; }
    // Per declaration: the texture unit of a sampler, -1 for other declarations.
    int unit(size_t decl) const { return units_[decl]; }
    int samplerCount() const { return samplerCount_; }

    GLint matrixLocation() const { return matrix_; }
    GLint textureSizeLocation() const { return textureSize_; }
    GLint hasColorTransformLocation() const { return hasColorTransform_; }
    GLint blendModeLocation() const { return blendMode_; }

    // Sets every uniform that carries values from a packed list (Shader::packUniforms);
    // null or short lists give 0. Uniforms that already hold the values are not set again.
    void setUniforms(const double* values, size_t count);
    void setMatrix(const float m[16]);
    void setTextureSize(float w, float h);
    void setHasColorTransform(bool on);
    // The output adjustment of the blend mode (0 none; see GLBlend).
    void setBlendAdjust(int mode);

    // Boolean uniforms at most turned into constants, besides the platform's own switch and
    // adjustment: 2^(MAX_SWITCHES + 3) variants at most.
    static constexpr size_t MAX_SWITCHES = 3;

private:
    // A boolean uniform that variants fix: its place in the packed values and its name.
    struct Switch {
        size_t offset = 0;
        std::string glName;
    };
    GLProgram() = default;
    static std::unique_ptr<GLProgram> link(const std::string& vs, const std::string& fs,
                                           const std::vector<ShaderDeclaration>& declarations,
                                           std::string& log);
    GLuint id_ = 0;
    // The translated sources, kept for the variants (empty in a variant).
    std::string vertexGlsl_, fragmentGlsl_;
    std::vector<Switch> switches_;
    bool fixesColorTransform_ = false;
    bool fixesBlendAdjust_ = false;
    // By key: switch bits, the colour-transform bit, the adjustment; null until built.
    std::vector<std::unique_ptr<GLProgram>> variants_;
    std::vector<bool> variantFailed_;
    std::vector<ShaderDeclaration> declarations_;
    std::vector<GLint> locations_;
    std::vector<int> units_;
    int samplerCount_ = 0;
    GLint matrix_ = -1, textureSize_ = -1, hasColorTransform_ = -1, blendMode_ = -1;
    // Last values set per declaration (offset into values_), so unchanged uniforms cost nothing.
    std::vector<float> values_;
    bool valuesSet_ = false;
    std::vector<float> scratch_;
    std::vector<int> scratchInts_;
    void uploadUniform(size_t decl, const float* values);
    float matrixValue_[16] = {};
    float textureSizeValue_[2] = {-1, -1};
    int hasColorTransformValue_ = -1;
    int blendModeValue_ = 0;
};

}  // namespace platform
