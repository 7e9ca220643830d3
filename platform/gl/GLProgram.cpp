/*
 * Turns a pair of shader sources into a linked GL program and feeds its uniforms, skipping values
 * that have not changed. build() translates and links the sources, then notes which booleans and
 * platform settings can become constants. variantFor() finds or links such a specialised program
 * and falls back to the general one. The packed value list ties the steps together: build(),
 * link() and setUniforms() walk the declarations in the same order, so an offset means the same
 * value in each. The setters write to whichever program is current, so this one must be in use
 * before they are called.
 */
#include "platform/gl/GLProgram.h"

#include <cctype>
#include <cstring>

#include "platform/display/Shader.h"
#include "platform/gl/GLInfo.h"
#include "platform/gl/GlslTranslator.h"

namespace platform {

namespace {

struct FixedAttr {
    const char* name;
    GLuint location;
};
constexpr FixedAttr kFixedAttrs[] = {
    {"opal_Position", GLProgram::ATTR_POSITION},
    {"opal_TextureCoord", GLProgram::ATTR_TEXTURE_COORD},
    {"opal_Alpha", GLProgram::ATTR_ALPHA},
    {"opal_ColorMultiplier", GLProgram::ATTR_COLOR_MULTIPLIER},
    {"opal_ColorOffset", GLProgram::ATTR_COLOR_OFFSET},
};

// Returns 0 on failure, after deleting the shader and adding the driver's message to log under the
// stage's name. The log is appended to, so link() can collect the messages of both stages before
// giving up.
GLuint compile(GLenum type, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the closing NUL, which lands inside the string and is trimmed
        // below along with trailing newlines. A length of 0 still gets one byte.
        std::string msg(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, msg.data());
        while (!msg.empty() && (msg.back() == '\0' || msg.back() == '\n')) msg.pop_back();
        log += (type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + msg;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Where `uniform <type> <name>;` stands in the source, as one declaration of its own; npos
// when it is not written so (several names in one declaration, or none).
size_t uniformDeclaration(const std::string& source, std::string_view type, const std::string& name,
                          size_t& length) {
    const std::string pattern = "uniform " + std::string(type) + " " + name + ";";
    const size_t at = source.find(pattern);
    if (at == std::string::npos) return at;
    // The match must not be the tail of a longer word: "myuniform bool x;" contains the pattern
    // but is rejected. Only the first match is examined, and length is written only on success.
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_'))
        return std::string::npos;
    length = pattern.size();
    return at;
}

bool declares(const std::string& vs, const std::string& fs, std::string_view type, const std::string& name) {
    size_t length = 0;
    return uniformDeclaration(vs, type, name, length) != std::string::npos ||
           uniformDeclaration(fs, type, name, length) != std::string::npos;
}

// The source with the uniform's declaration replaced by a constant of the value; false when
// the source names it but declares it otherwise (then no variant is made).
bool fix(std::string& source, std::string_view type, const std::string& name, std::string_view value) {
    size_t length = 0;
    const size_t at = uniformDeclaration(source, type, name, length);
    // A stage that never mentions the name needs no change and counts as success. This is a plain
    // text search, so a longer identifier containing the name also refuses the variant, which
    // costs speed but leaves the drawing to the uniforms.
    if (at == std::string::npos) return source.find(name) == std::string::npos;
    source.replace(at, length, "const " + std::string(type) + " " + name + " = " + std::string(value) + ";");
    return true;
}

constexpr const char* BLEND_ADJUST = "vx_BlendMode";
constexpr const char* HAS_COLOR_TRANSFORM = "opal_HasColorTransform";

}  // namespace

std::unique_ptr<GLProgram> GLProgram::build(std::string_view vertexSource, std::string_view fragmentSource,
                                            const std::vector<ShaderDeclaration>& declarations,
                                            std::string& log) {
    std::string vs = GlslTranslator::translate(vertexSource, GlslTranslator::Stage::VERTEX);
    std::string fs = GlslTranslator::translate(fragmentSource, GlslTranslator::Stage::FRAGMENT);
    std::unique_ptr<GLProgram> p = link(vs, fs, declarations, log);
    if (!p) return p;
    size_t offset = 0;
    for (const ShaderDeclaration& d : declarations) {
        if (!Shader::carriesValues(d)) continue;
        // Only single booleans qualify, and no more than MAX_SWITCHES of them; the rest stay
        // uniforms. The offset moves past each value-carrying declaration, switch or not, so a
        // bool that follows one float4 gets offset 4.
        if (d.type && *d.type == ShaderParameterType::BOOL && d.arraySize == 1 &&
            p->switches_.size() < MAX_SWITCHES) {
            std::string name = GlslTranslator::glName(d.name);
            if (declares(vs, fs, "bool", name)) p->switches_.push_back({offset, std::move(name)});
        }
        offset += Shader::valueCount(d);
    }
    p->fixesColorTransform_ = declares(vs, fs, "bool", HAS_COLOR_TRANSFORM);
    p->fixesBlendAdjust_ = declares(vs, fs, "int", BLEND_ADJUST);
    if (!p->switches_.empty() || p->fixesColorTransform_ || p->fixesBlendAdjust_) {
        // The sources can be moved away only here, after the last declares() that reads them.
        p->vertexGlsl_ = std::move(vs);
        p->fragmentGlsl_ = std::move(fs);
        // One bit per switch, one for the colour transform and two for the adjustment: 2 switches
        // give 2^5 = 32 slots. The last three bits are reserved even if the program lacks one of
        // those settings, so the key layout depends on the switch count alone.
        p->variants_.resize(size_t(1) << (p->switches_.size() + 3));
        p->variantFailed_.assign(p->variants_.size(), false);
    }
    return p;
}

GLProgram* GLProgram::variantFor(const double* values, size_t count, bool hasColorTransform,
                                 int blendAdjust) {
    if (variants_.empty()) return this;
    const size_t n = switches_.size();
    // Bit i is switch i, bit n the colour transform, and the adjustment starts at bit n + 1. With
    // n = 2, only the second switch on, the transform on and adjustment 1, the key is 2 + 4 + 8 =
    // 14.
    size_t key = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = switches_[i].offset;
        // A value missing from the list counts as false, matching the 0 that setUniforms() sends
        // for it.
        if (values && at < count && values[at] != 0) key |= size_t(1) << i;
    }
    if (fixesColorTransform_ && hasColorTransform) key |= size_t(1) << n;
    // Adjustments other than the known ones keep the uniform.
    if (fixesBlendAdjust_) {
        if (blendAdjust < 0 || blendAdjust > 2) return this;
        key |= size_t(blendAdjust) << (n + 1);
    }
    if (variants_[key]) return variants_[key].get();
    // A failed key is remembered, so the same variant is not compiled again on each draw.
    if (variantFailed_[key]) return this;
    std::string vs = vertexGlsl_, fs = fragmentGlsl_;
    bool ok = true;
    auto fixBoth = [&](std::string_view type, const std::string& name, std::string_view value) {
        // Either stage may declare the uniform, so both are rewritten with the same constant.
        // After one failure the remaining rewrites are skipped.
        ok = ok && fix(vs, type, name, value) && fix(fs, type, name, value);
    };
    for (size_t i = 0; i < n; ++i) fixBoth("bool", switches_[i].glName, (key >> i) & 1 ? "true" : "false");
    if (fixesColorTransform_) fixBoth("bool", HAS_COLOR_TRANSFORM, (key >> n) & 1 ? "true" : "false");
    if (fixesBlendAdjust_) fixBoth("int", BLEND_ADJUST, std::to_string(blendAdjust));
    std::string log;
    // Calling link() instead of build() leaves the variant without variants of its own, so its
    // variantFor() returns itself. It gets the same declarations, so indices and offsets fit both
    // programs. This object owns it, and the returned pointer is valid no longer than this object
    // lives.
    if (ok) variants_[key] = link(vs, fs, declarations_, log);
    if (!variants_[key]) {
        // The uniforms still draw right: only the speed is lost.
        variantFailed_[key] = true;
        return this;
    }
    return variants_[key].get();
}

std::unique_ptr<GLProgram> GLProgram::link(const std::string& vs, const std::string& fs,
                                           const std::vector<ShaderDeclaration>& declarations,
                                           std::string& log) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, log);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, log);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return nullptr;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);

    // Attribute locations take effect at the next link, so they are bound before glLinkProgram, as
    // is the fragment output. Names outside the fixed table get 5, 6 and so on, up to 15. A matrix
    // would need a location per column while the counter moves by one, so matrix attributes stay
    // at -1.
    std::vector<GLint> attrLocation(declarations.size(), -1);
    GLuint next = FIRST_USER_ATTR;
    for (size_t i = 0; i < declarations.size(); ++i) {
        const ShaderDeclaration& d = declarations[i];
        if (d.storage != ShaderDeclaration::Storage::ATTRIBUTE || !d.type) continue;
        GLint loc = -1;
        for (const FixedAttr& a : kFixedAttrs)
            if (d.name == a.name) loc = static_cast<GLint>(a.location);
        if (loc < 0 && !shaderParameterIsMatrix(*d.type) && next < MAX_ATTRS)
            loc = static_cast<GLint>(next++);
        if (loc >= 0) {
            glBindAttribLocation(id, static_cast<GLuint>(loc), GlslTranslator::glName(d.name).c_str());
            attrLocation[i] = loc;
        }
    }
    glBindFragDataLocation(id, 0, GlslTranslator::FRAG_OUTPUT);
    glLinkProgram(id);
    // Deleting a shader that is still attached only marks it for deletion. Detaching first lets it
    // go at once, and the linked program no longer needs it.
    glDetachShader(id, v);
    glDetachShader(id, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &len);
        std::string msg(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetProgramInfoLog(id, len, nullptr, msg.data());
        while (!msg.empty() && (msg.back() == '\0' || msg.back() == '\n')) msg.pop_back();
        log += "link: " + msg;
        glDeleteProgram(id);
        return nullptr;
    }

    std::unique_ptr<GLProgram> p(new GLProgram());
    p->id_ = id;
    p->declarations_ = declarations;
    p->locations_.assign(declarations.size(), -1);
    p->units_.assign(declarations.size(), -1);
    // The sampler units below are set with glUniform1i, which writes to the current program.
    glUseProgram(id);
    size_t offset = 0;
    for (size_t i = 0; i < declarations.size(); ++i) {
        const ShaderDeclaration& d = declarations[i];
        std::string glName = GlslTranslator::glName(d.name);
        if (d.storage == ShaderDeclaration::Storage::ATTRIBUTE) {
            // Only active attributes are really there; a dropped one must not get data.
            if (attrLocation[i] >= 0 && glGetAttribLocation(id, glName.c_str()) >= 0)
                p->locations_[i] = attrLocation[i];
            continue;
        }
        GLint loc = glGetUniformLocation(id, glName.c_str());
        // In a variant, uniforms that became constants have no location and get -1 here, so later
        // uploads pass them over.
        p->locations_[i] = loc;
        if (d.isSampler()) {
            // A unit is taken even when the driver dropped the sampler, so units depend only on
            // declaration order: the second sampler gets unit 1 in the general program and in its
            // variants.
            p->units_[i] = p->samplerCount_++;
            if (loc >= 0) glUniform1i(loc, p->units_[i]);
            continue;
        }
        if (Shader::carriesValues(d)) offset += Shader::valueCount(d);
    }
    p->values_.assign(offset, 0.0f);
    p->matrix_ = glGetUniformLocation(id, "opal_Matrix");
    p->textureSize_ = glGetUniformLocation(id, "opal_TextureSize");
    p->hasColorTransform_ = glGetUniformLocation(id, "opal_HasColorTransform");
    p->blendMode_ = glGetUniformLocation(id, "vx_BlendMode");
    return p;
}

GLProgram::~GLProgram() {
    if (id_ && GLInfo::hasContext()) glDeleteProgram(id_);
}

void GLProgram::setUniforms(const double* values, size_t count) {
    size_t offset = 0;
    for (size_t i = 0; i < declarations_.size(); ++i) {
        const ShaderDeclaration& d = declarations_[i];
        if (!Shader::carriesValues(d)) continue;
        size_t n = Shader::valueCount(d);
        scratch_.resize(n);
        for (size_t k = 0; k < n; ++k) {
            size_t at = offset + k;
            scratch_[k] = values && at < count ? static_cast<float>(values[at]) : 0.0f;
        }
        float* cached = values_.data() + offset;
        // The zeros in values_ are placeholders until the first call, so valuesSet_ makes that
        // call upload whatever has a location. The cached copy is refreshed even for a uniform
        // without one.
        if (!valuesSet_ || std::memcmp(cached, scratch_.data(), n * sizeof(float)) != 0) {
            std::memcpy(cached, scratch_.data(), n * sizeof(float));
            if (locations_[i] >= 0) uploadUniform(i, cached);
        }
        offset += n;
    }
    valuesSet_ = true;
}

void GLProgram::uploadUniform(size_t decl, const float* cached) {
    GLint loc = locations_[decl];
    const ShaderDeclaration& d = declarations_[decl];
    size_t total = Shader::valueCount(d);
    GLsizei elems = d.arraySize;
    ShaderParameterType t = *d.type;
    // Booleans and integers are cached as floats and converted here: a non-zero boolean becomes 1,
    // and an integer loses its fraction, so 2.9 is sent as 2.
    if (shaderParameterIsBool(t) || shaderParameterIsInt(t)) {
        scratchInts_.resize(total);
        for (size_t i = 0; i < total; ++i)
            scratchInts_[i] =
                shaderParameterIsBool(t) ? (cached[i] != 0.0f ? 1 : 0) : static_cast<int>(cached[i]);
        const int* iv = scratchInts_.data();
        switch (shaderParameterComponents(t)) {
            case 1: glUniform1iv(loc, elems, iv); break;
            case 2: glUniform2iv(loc, elems, iv); break;
            case 3: glUniform3iv(loc, elems, iv); break;
            default: glUniform4iv(loc, elems, iv); break;
        }
        return;
    }
    switch (t) {
        case ShaderParameterType::FLOAT: glUniform1fv(loc, elems, cached); break;
        case ShaderParameterType::FLOAT2: glUniform2fv(loc, elems, cached); break;
        case ShaderParameterType::FLOAT3: glUniform3fv(loc, elems, cached); break;
        case ShaderParameterType::FLOAT4: glUniform4fv(loc, elems, cached); break;
        // GL_FALSE has the floats read column by column. In GL a 2x3 matrix is two columns of
        // three rows, so each element takes six floats in that order.
        case ShaderParameterType::MATRIX2X2: glUniformMatrix2fv(loc, elems, GL_FALSE, cached); break;
        case ShaderParameterType::MATRIX2X3: glUniformMatrix2x3fv(loc, elems, GL_FALSE, cached); break;
        case ShaderParameterType::MATRIX2X4: glUniformMatrix2x4fv(loc, elems, GL_FALSE, cached); break;
        case ShaderParameterType::MATRIX3X2: glUniformMatrix3x2fv(loc, elems, GL_FALSE, cached); break;
        case ShaderParameterType::MATRIX3X3: glUniformMatrix3fv(loc, elems, GL_FALSE, cached); break;
        case ShaderParameterType::MATRIX3X4: glUniformMatrix3x4fv(loc, elems, GL_FALSE, cached); break;
        case ShaderParameterType::MATRIX4X2: glUniformMatrix4x2fv(loc, elems, GL_FALSE, cached); break;
        case ShaderParameterType::MATRIX4X3: glUniformMatrix4x3fv(loc, elems, GL_FALSE, cached); break;
        case ShaderParameterType::MATRIX4X4: glUniformMatrix4fv(loc, elems, GL_FALSE, cached); break;
        default: break;
    }
}

void GLProgram::setMatrix(const float m[16]) {
    // matrixValue_ starts as zeros, which is also what GL gives a uniform without an initialiser
    // at link time, so a first matrix of zeros needs no call.
    if (matrix_ < 0 || std::memcmp(matrixValue_, m, sizeof(matrixValue_)) == 0) return;
    std::memcpy(matrixValue_, m, sizeof(matrixValue_));
    glUniformMatrix4fv(matrix_, 1, GL_FALSE, m);
}

void GLProgram::setTextureSize(float w, float h) {
    // The cached size starts at -1, -1, which no texture has, so the first real size is sent.
    if (textureSize_ < 0 || (textureSizeValue_[0] == w && textureSizeValue_[1] == h)) return;
    textureSizeValue_[0] = w;
    textureSizeValue_[1] = h;
    glUniform2f(textureSize_, w, h);
}

void GLProgram::setHasColorTransform(bool on) {
    // The cached value starts at -1, equal to neither 0 nor 1, so the first call uploads whichever
    // way the switch stands.
    if (hasColorTransform_ < 0 || hasColorTransformValue_ == int(on)) return;
    hasColorTransformValue_ = int(on);
    glUniform1i(hasColorTransform_, on ? 1 : 0);
}

void GLProgram::setBlendAdjust(int mode) {
    // The cached mode starts at 0, like the uniform itself after linking, so a program that never
    // needs an adjustment makes no call.
    if (blendMode_ < 0 || blendModeValue_ == mode) return;
    blendModeValue_ = mode;
    glUniform1i(blendMode_, mode);
}

}  // namespace platform
