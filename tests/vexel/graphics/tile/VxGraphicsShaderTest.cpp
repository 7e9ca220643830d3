/*
 * Checks which parameters the shader offers to the batch renderer and how they follow its sources.
 * The first test takes a default shader, compares each batch parameter with its expected type and
 * per-vertex flag, then writes the camera size. The second adds game code to the fragment header,
 * then swaps the vertex source to see the lookups change.
 */
#include <gtest/gtest.h>

#include "platform/display/ShaderParameter.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

using namespace vexel;
using platform::ShaderParameterType;

TEST(VxGraphicsShader, DeclaresTheBatchParametersByType) {
    auto shader = makeRef<VxGraphicsShader>();
    const auto& p = shader->batchParameters();
    struct Case {
        platform::ShaderParameter* param;
        ShaderParameterType type;
        bool perVertex;
    };
    for (Case c : {Case{p.alpha, ShaderParameterType::FLOAT, true},
                   Case{p.colorMultiplier, ShaderParameterType::FLOAT4, true},
                   Case{p.colorOffset, ShaderParameterType::FLOAT4, true},
                   Case{p.hasTransform, ShaderParameterType::BOOL, false},
                   Case{p.hasColorTransform, ShaderParameterType::BOOL, false},
                   Case{p.camSize, ShaderParameterType::FLOAT4, false}}) {
        // A null parameter has to end the test here, because the trace on the next line already
        // reads its name.
        ASSERT_NE(c.param, nullptr);
        SCOPED_TRACE(c.param->name);
        EXPECT_EQ(c.param->type, c.type);
        EXPECT_EQ(c.param->perVertex, c.perVertex);
    }
    ASSERT_NE(p.bitmap, nullptr);
    EXPECT_EQ(shader->get_bitmap(), p.bitmap);

    shader->setCamSize(1, 2, 3, 4);
    // The four arguments must land in the vector in call order.
    EXPECT_EQ(p.camSize->value, (std::vector<Float>{1, 2, 3, 4}));
}

TEST(VxGraphicsShader, AGameShaderBuiltOnTheHeaderKeepsTheBatchParameters) {
    auto shader = makeRef<VxGraphicsShader>(
        "", String(VxGraphicsShader::FRAGMENT_HEADER) +
                "uniform float amount;\nvoid main(void) {\n"
                "    gl_FragColor = vexel_texture2D(bitmap, opal_TextureCoordv) * amount;\n}\n");
    EXPECT_EQ(shader->get_glVertexSource(), VxGraphicsShader::defaultVertexSource());
    // Only the game's own code declares this uniform, so finding it shows that added uniforms are
    // picked up too.
    EXPECT_NE(shader->parameter("amount"), nullptr);
    EXPECT_NE(shader->batchParameters().hasTransform, nullptr);
    EXPECT_NE(shader->batchParameters().alpha, nullptr);

    // A source without them: the lookups answer null, again after a source change.
    shader->set_glVertexSource(
        "attribute vec4 opal_Position;\nvoid main(void) { gl_Position = opal_Position; }\n");
    EXPECT_EQ(shader->batchParameters().alpha, nullptr);
}
