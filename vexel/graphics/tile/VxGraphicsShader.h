#pragma once

#include <cstdint>

#include "platform/display/GraphicsShader.h"
#include "vexel/VxTypes.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxBatchShader;

// The shader of quad batches; every graphic owns one and game shaders extend it. It reads
// the graphic's texture through `bitmap` and applies the per-vertex alpha and colour
// transform the batch gives (`alpha`, `colorMultiplier`, `colorOffset`), switched on by the
// uniforms `hasTransform` and `hasColorTransform`.
//
// A game shader builds its fragment source from FRAGMENT_HEADER and its own main, which
// samples with vexel_texture2D (sampler, coordinate) so that the batch's alpha and colour
// transform still apply.
class VxGraphicsShader : public platform::GraphicsShader {
    // Game shaders list their own uniforms; the sources of a shader are no members by name.
    VX_PROPERTIES_ROOT(VxGraphicsShader)
public:
    static const char* const VERTEX_HEADER;
    static const char* const VERTEX_BODY;
    static const char* const FRAGMENT_HEADER;
    static const char* const FRAGMENT_BODY;
    // Header, then main with the body.
    static String defaultVertexSource();
    static String defaultFragmentSource();

    VxGraphicsShader();
    // An empty source takes the default.
    VxGraphicsShader(String vertexSource, String fragmentSource);

    // The batch's parameters; null when the sources do not declare them.
    struct Parameters {
        platform::ShaderParameter* alpha = nullptr;
        platform::ShaderParameter* colorMultiplier = nullptr;
        platform::ShaderParameter* colorOffset = nullptr;
        platform::ShaderParameter* hasTransform = nullptr;
        platform::ShaderParameter* hasColorTransform = nullptr;
        platform::ShaderParameter* camSize = nullptr;
        platform::ShaderInput* bitmap = nullptr;
        // alpha is per vertex with one component.
        Bool alphaPerVertex = false;
        // The other per-vertex parameters, when they are at most MAX_OTHER_ATTRIBUTES.
        static constexpr int MAX_OTHER_ATTRIBUTES = 6;
        int otherAttributeCount = 0;
        platform::ShaderParameter* otherAttributes[MAX_OTHER_ATTRIBUTES] = {};
    };
    // Looked up again only after a source change.
    const Parameters& batchParameters();

    // The view rectangle that the header's camera helpers map texture coordinates through.
    void setCamSize(Float x, Float y, Float width, Float height);

    // [SECTION] Shared batches
    // The shader that draws this shader's quads together with those of other shaders of its
    // kind (VxBatchShader); null, the default, batches only with draws of this very shader.
    virtual VxBatchShader* get_batchShader() { return nullptr; }
    // This shader's values for one quad, in its batch shader's attribute layout.
    virtual void writeQuadValues(Float* values) { (void)values; }
    // Whether the shader still runs the default sources (made with them and never changed).
    Bool get_isDefaultProgram() const { return _defaultSources && sourceVersion() == 0; }

private:
    Parameters _parameters;
    uint32_t _parametersVersion = UINT32_MAX;
    Bool _defaultSources = false;
};

}  // namespace vexel
