/*
 * Covers how a Shader turns its two sources into parameters and sampler inputs, and how parameter
 * values are packed into floats. Setting a different source changes the version and keeps the
 * parameters whose name and type survive. A source with an oversized array leaves no declarations
 * and a stored error, until a usable source replaces it.
 */
#include <gtest/gtest.h>

#include "platform/display/GraphicsShader.h"
#include "support/TraceCapture.h"

using namespace platform;

TEST(Shader, ParametersAndInputsComeFromTheSources) {
    GraphicsShader s;
    // The default sources: the bitmap input and only platform attributes and uniforms.
    ASSERT_NE(s.get_bitmap(), nullptr);
    EXPECT_EQ(s.get_bitmap()->index, 0);
    EXPECT_TRUE(s.parameters().empty());

    // Of these five uniforms the two samplers become inputs, uTime and awesomeOutline become
    // parameters, and the one with the opal_ prefix cannot be looked up as a parameter.
    s.set_glFragmentSource(
        "uniform sampler2D palette;\n"
        "uniform sampler2D bitmap;\n"
        "uniform vec3 uTime;\n"
        "uniform bool awesomeOutline;\n"
        "uniform float opal_Hidden;\n"
        "void main() {}\n");
    ASSERT_EQ(s.inputs().size(), 2u);
    EXPECT_EQ(s.input("palette")->index, 0);
    EXPECT_EQ(s.get_bitmap()->index, 1);  // texture units follow declaration order
    ASSERT_EQ(s.parameters().size(), 2u);
    EXPECT_EQ(s.parameter("uTime")->type, ShaderParameterType::FLOAT3);
    EXPECT_EQ(s.parameter("awesomeOutline")->type, ShaderParameterType::BOOL);
    EXPECT_FALSE(s.parameter("awesomeOutline")->perVertex);
    EXPECT_EQ(s.parameter("opal_Hidden"), nullptr);
    EXPECT_EQ(s.parameter("missing"), nullptr);
}

TEST(Shader, ASourceChangeKeepsWhatSurvivesIt) {
    Shader s("attribute float alpha;\nvoid main() {}\n",
             "uniform vec4 tint;\nuniform float strength;\nvoid main() {}\n");
    ShaderParameter* tint = s.parameter("tint");
    ShaderParameter* strength = s.parameter("strength");
    tint->value = {1, 2, 3, 4};
    strength->setFloat(0.5);
    uint32_t version = s.sourceVersion();
    s.set_glFragmentSource("uniform vec4 tint;\nuniform int strength;\nvoid main() {}\n");
    EXPECT_NE(s.sourceVersion(), version);
    EXPECT_EQ(s.parameter("tint"), tint);  // same object, value kept
    EXPECT_EQ(tint->value, (std::vector<Float>{1, 2, 3, 4}));
    EXPECT_NE(s.parameter("strength"), strength);  // a new type is a new parameter
    EXPECT_TRUE(s.parameter("strength")->value.empty());
    EXPECT_TRUE(s.parameter("alpha")->perVertex);
    s.set_glFragmentSource(s.get_glFragmentSource());
    // version was read before the first change, so the single step comes from that change and the
    // repeated text adds none.
    EXPECT_EQ(s.sourceVersion(), version + 1);  // the same text again is no change
}

TEST(Shader, UniformsArePackedInDeclarationOrder) {
    Shader s(
        "attribute float alpha;\nuniform mat4 opal_Matrix;\nvoid main() {}\n",
        "uniform sampler2D bitmap;\nuniform vec2 offset;\nuniform bool flags[2];\nuniform float amount;\n"
        "void main() {}\n");
    s.parameter("offset")->value = {1, 2, 3};    // longer than its size: cut
    s.parameter("flags")->setFirst(1);           // shorter: padded with 0
    s.parameter("alpha")->value = {9, 9, 9, 9};  // per-vertex values are not uniforms
    // The leading -1 shows that packing appends to the vector instead of replacing its contents.
    std::vector<Float> packed{-1};
    // The count covers only the added floats: 2 for offset, 2 for flags and 1 for amount, which
    // has no value and is packed as 0. The sampler and opal_Matrix take no space.
    EXPECT_EQ(s.packUniforms(packed), 5u);
    EXPECT_EQ(packed, (std::vector<Float>{-1, 1, 2, 1, 0, 0}));
}

TEST(Shader, SourcesWithAnOversizedArrayDeclareNothingAndSayWhy) {
    // Created before the shader so that a line traced as early as the constructor is caught.
    TraceCapture traces;
    Shader s("attribute float alpha;\nvoid main() {}\n",
             "uniform vec4 tint;\nuniform float W[470872964];\nvoid main() {}\n");
    std::vector<Float> packed;
    EXPECT_EQ(s.packUniforms(packed), 0u);
    // One oversized array empties the whole shader: alpha and tint are well formed but are dropped
    // too.
    EXPECT_TRUE(s.parameters().empty());
    EXPECT_TRUE(s.declarations().empty());
    EXPECT_EQ(s.error(),
              "Shader parameter \"W\" is an array of 470872964 elements; at most 4096 are allowed");
    EXPECT_EQ(traces.lines, std::vector<std::string>{s.error()});  // once, not per use

    s.set_glFragmentSource("uniform vec4 tint;\nuniform float W[16];\nvoid main() {}\n");
    EXPECT_EQ(s.error(), "");
    // 4 floats for tint and 16 for W; alpha is per-vertex and adds none.
    EXPECT_EQ(s.packUniforms(packed), 20u);
}
