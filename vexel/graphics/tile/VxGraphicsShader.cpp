/*
 * Builds the default shader program for batched drawing and finds the parameters a batch has to
 * fill. The sources are joined from the platform's declarations and the additions here: per-vertex
 * alpha and colour terms, switched by uniforms. The constructor puts them in for empty sources,
 * and batchParameters looks up the parameters by name and keeps the result until the source
 * version changes. Draw items then set values through those pointers without searching again.
 */
#include "vexel/graphics/tile/VxGraphicsShader.h"

#include <utility>

#include "platform/display/ShaderDialect.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

using namespace platform::shader_dialect;

constexpr auto kVertexHeader = join(VERTEX_DECLARATIONS, "\n", R"(attribute float alpha;
attribute vec4 colorMultiplier;
attribute vec4 colorOffset;
uniform bool hasColorTransform;
)");

// Offsets come in steps of 255 and are scaled to the shader's range, so 51 becomes 0.2. The colour
// varyings are written only under hasColorTransform, and the fragment code reads them only under
// the same flag.
constexpr auto kVertexBody = join(VERTEX_MAIN, "\n", R"(    opal_Alphav = opal_Alpha * alpha;
    if (hasColorTransform) {
        opal_ColorOffsetv = colorOffset / 255.0;
        opal_ColorMultiplierv = colorMultiplier;
    }
)");

// With a multiplier of 2 on red and an alpha of 0.5, the texel (0.25, 0, 0, 0.5) becomes (0.5, 0,
// 0, 0.5) straight, then (1, 0, 0, 0.5), and leaves as (0.25, 0, 0, 0.25). For the camera
// functions, a texture 100 wide with _camSize x 20 and z 50 takes 0.5 to 1.4, and camToOg takes it
// back.
constexpr auto kFragmentHeader = join(FRAGMENT_DECLARATIONS, "\n", R"(uniform bool hasTransform;
uniform bool hasColorTransform;
uniform vec4 _camSize;

// The texel with the batch's alpha and colour transform; textures hold premultiplied
// colour, the transform works on straight colour.
vec4 vexel_texture2D(sampler2D sampler, vec2 coord) {
    vec4 color = texture2D(sampler, coord);
    if (!hasTransform) return color;
    // Premultiplied: a transparent texel is (0, 0, 0, 0) already, so only the transform
    // below, whose offsets could show it, has to test for it.
    if (!hasColorTransform) return color * opal_Alphav;
    if (color.a == 0.0) return vec4(0.0, 0.0, 0.0, 0.0);
    color = vec4(color.rgb / color.a, color.a);
    color = clamp(opal_ColorOffsetv + color * opal_ColorMultiplierv, 0.0, 1.0);
    if (color.a > 0.0) return vec4(color.rgb * color.a * opal_Alphav, color.a * opal_Alphav);
    return vec4(0.0, 0.0, 0.0, 0.0);
}

// Texture coordinates to the camera view given by _camSize, and back.
vec2 getCamPos(vec2 pos) {
    return pos * opal_TextureSize / vec2(_camSize.z, _camSize.w) + vec2(_camSize.x / _camSize.z, _camSize.y / _camSize.w);
}
vec2 camToOg(vec2 pos) {
    return (pos - vec2(_camSize.x / _camSize.z, _camSize.y / _camSize.w)) * vec2(_camSize.z, _camSize.w) / opal_TextureSize;
}
vec4 textureCam(sampler2D sampler, vec2 pos) {
    return texture2D(sampler, camToOg(pos));
}
)");

}  // namespace

const char* const VxGraphicsShader::VERTEX_HEADER = kVertexHeader.data();
const char* const VxGraphicsShader::VERTEX_BODY = kVertexBody.data();

const char* const VxGraphicsShader::FRAGMENT_HEADER = kFragmentHeader.data();

const char* const VxGraphicsShader::FRAGMENT_BODY =
    R"(    gl_FragColor = vexel_texture2D(bitmap, opal_TextureCoordv);
)";

String VxGraphicsShader::defaultVertexSource() {
    return String(VERTEX_HEADER) + "\nvoid main(void) {\n" + VERTEX_BODY + "}\n";
}

String VxGraphicsShader::defaultFragmentSource() {
    return String(FRAGMENT_HEADER) + "\nvoid main(void) {\n" + FRAGMENT_BODY + "}\n";
}

VxGraphicsShader::VxGraphicsShader() : VxGraphicsShader(String(), String()) {}

// Each empty source is replaced by itself, but _defaultSources needs both to be empty. The
// arguments are copied to the base, not moved, because that test still reads them afterwards.
VxGraphicsShader::VxGraphicsShader(String vertexSource, String fragmentSource)
    : platform::GraphicsShader(vertexSource.empty() ? defaultVertexSource() : vertexSource,
                               fragmentSource.empty() ? defaultFragmentSource() : fragmentSource),
      _defaultSources(vertexSource.empty() && fragmentSource.empty()) {
    // Scanned now, where the shader is made (at load, or on the frame that makes its sprite),
    // not on the first frame that draws with it.
    batchParameters();
}

// Returns the same struct each time, so a reference to it shows the new pointers after a rescan. A
// name the shader doesn't declare has to be expected as null by callers.
const VxGraphicsShader::Parameters& VxGraphicsShader::batchParameters() {
    if (_parametersVersion != sourceVersion()) {
        _parametersVersion = sourceVersion();
        _parameters.alpha = parameter("alpha");
        _parameters.colorMultiplier = parameter("colorMultiplier");
        _parameters.colorOffset = parameter("colorOffset");
        _parameters.hasTransform = parameter("hasTransform");
        _parameters.hasColorTransform = parameter("hasColorTransform");
        _parameters.camSize = parameter("_camSize");
        _parameters.bitmap = input("bitmap");
        const platform::ShaderParameter* a = _parameters.alpha;
        _parameters.alphaPerVertex = a && a->perVertex && a->components() == 1;
        _parameters.otherAttributeCount = 0;
        // Counts the per-vertex parameters besides alpha, such as colorMultiplier. The count goes
        // on when the array is full, which tells canFinish that the array doesn't hold them all.
        for (const Ref<platform::ShaderParameter>& q : parameters()) {
            if (!q->perVertex || q.get() == a) continue;
            if (_parameters.otherAttributeCount < Parameters::MAX_OTHER_ATTRIBUTES)
                _parameters.otherAttributes[_parameters.otherAttributeCount] = q.get();
            ++_parameters.otherAttributeCount;
        }
    }
    return _parameters;
}

// Replaces the whole value list, so it works on an empty one too; a shader without _camSize is
// left alone.
void VxGraphicsShader::setCamSize(Float x, Float y, Float width, Float height) {
    if (platform::ShaderParameter* p = batchParameters().camSize) p->value.assign({x, y, width, height});
}

const VxPropertyRegistry& VxGraphicsShader::staticProperties() {
    static const VxPropertyRegistry r("vexel.graphics.tile.VxGraphicsShader");
    return r;
}

}  // namespace vexel
