/*
 * Feeds GLSL text to ShaderSourceScanner::scan and compares the declarations that come back. The
 * first source is read before the second, and the result is one list in source order in which a
 * repeated name appears once. The tests go from well-formed sources, through broken ones that must
 * still return, to arrays larger than MAX_ARRAY_SIZE, which end in an error whose text errorOf
 * hands back for comparison.
 */
#include <gtest/gtest.h>

#include "platform/display/ShaderSourceScanner.h"
#include "support/ErrorOf.h"

using namespace platform;
using Storage = ShaderDeclaration::Storage;

TEST(ShaderSourceScanner, FindsTopLevelDeclarationsInOrder) {
    const char* vertex =
        "attribute float opal_Alpha;\n"
        "attribute vec4 colorMultiplier, colorOffset;\n"
        "uniform mat4 opal_Matrix;\n"
        "uniform lowp vec2 opal_TextureSize;\n"
        "void main() { float uniformish = 1.0; }\n";
    const char* fragment =
        "#define TAPS 3\n"
        "// uniform float commented;\n"
        "/* uniform float alsoCommented; */\n"
        "uniform vec2 opal_TextureSize;\n"  // already declared by the vertex source
        "uniform sampler2D bitmap;\n"
        "uniform highp float weights[TAPS];\n"
        "uniform bool hasTransform;\n"
        "uniform ivec2 steps[4];\n"
        "struct Light { vec3 c; };\n"
        "uniform Light light;\n"
        "void main() { }\n";
    // Nine declarations remain: TAPS is resolved to 3, the precision words lowp and highp do not
    // become part of the type, and light is left out because its type is a struct.
    auto decls = ShaderSourceScanner::scan(vertex, fragment);
    struct Expect {
        Storage storage;
        const char* name;
        const char* glslType;
        int arraySize;
        bool sampler;
    } expected[] = {
        {Storage::ATTRIBUTE, "opal_Alpha", "float", 1, false},
        {Storage::ATTRIBUTE, "colorMultiplier", "vec4", 1, false},
        {Storage::ATTRIBUTE, "colorOffset", "vec4", 1, false},
        {Storage::UNIFORM, "opal_Matrix", "mat4", 1, false},
        {Storage::UNIFORM, "opal_TextureSize", "vec2", 1, false},
        {Storage::UNIFORM, "bitmap", "sampler2D", 1, true},
        {Storage::UNIFORM, "weights", "float", 3, false},
        {Storage::UNIFORM, "hasTransform", "bool", 1, false},
        {Storage::UNIFORM, "steps", "ivec2", 4, false},
    };
    // Stops the test on a mismatch, because the loop indexes the table by the scanner's count and
    // the fixed indices after it need nine entries.
    ASSERT_EQ(decls.size(), std::size(expected));
    for (size_t i = 0; i < decls.size(); ++i) {
        EXPECT_EQ(decls[i].storage, expected[i].storage) << i;
        EXPECT_EQ(decls[i].name, expected[i].name) << i;
        EXPECT_EQ(decls[i].glslType, expected[i].glslType) << i;
        EXPECT_EQ(decls[i].arraySize, expected[i].arraySize) << i;
        EXPECT_EQ(decls[i].isSampler(), expected[i].sampler) << i;
    }
    // Index 8 is steps and index 3 is opal_Matrix, so a row added before either one shifts these
    // numbers.
    EXPECT_EQ(*decls[8].type, ShaderParameterType::INT2);
    EXPECT_EQ(*decls[3].type, ShaderParameterType::MATRIX4X4);
}

TEST(ShaderSourceScanner, BrokenSourcesGiveWhatCanBeRead) {
    // Truncated declarations and stray braces must not crash or invent parameters.
    for (const char* src : {"uniform", "uniform float", "uniform float x[", "}} uniform vec4 a; {",
                            "attribute ;", "uniform float y[0];", "/* open comment uniform float z;"}) {
        auto decls = ShaderSourceScanner::scan(src, "");
        // For these inputs only the lower bound matters: whatever is returned, even for y[0], has
        // a size of at least 1.
        for (const auto& d : decls) EXPECT_GE(d.arraySize, 1) << src;
    }
    // Closing braces without an opening one must leave the scan at top level, or a would be lost.
    auto decls = ShaderSourceScanner::scan("}} uniform vec4 a; {", "");
    ASSERT_EQ(decls.size(), 1u);
    EXPECT_EQ(decls[0].name, "a");
    EXPECT_TRUE(ShaderSourceScanner::scan("void f() { uniform float inside; }", "").empty());
}

TEST(ShaderSourceScanner, ArraysBeyondTheLimitAreRefused) {
    const std::string limit = std::to_string(ShaderSourceScanner::MAX_ARRAY_SIZE);
    // Exactly the limit is still accepted; the second case below uses one more.
    auto decls = ShaderSourceScanner::scan("uniform float w[" + limit + "];", "");
    ASSERT_EQ(decls.size(), 1u);
    EXPECT_EQ(decls[0].arraySize, ShaderSourceScanner::MAX_ARRAY_SIZE);

    // The name and size are those expected in the message. A missing closing bracket does not hide
    // the size, and in a list such as a, b the oversized name is the one reported.
    struct Case {
        std::string source, name, size;
    } cases[] = {
        {"uniform float W[470872964", "W", "470872964"},
        {"uniform vec4 a, b[" + std::to_string(ShaderSourceScanner::MAX_ARRAY_SIZE + 1) + "];", "b",
         std::to_string(ShaderSourceScanner::MAX_ARRAY_SIZE + 1)},
        {"#define TAPS 0x7fffffff\nuniform float W[TAPS];", "W", "2147483647"},
        // Wider than 64 bits: saturated, never wrapped to a small size.
        {"uniform sampler2D S[18446744073709551617];", "S", "9223372036854775807"},
        {"uniform float W[4294967297];", "W", "4294967297"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { ShaderSourceScanner::scan("", c.source); }),
                  "Shader parameter \"" + c.name + "\" is an array of " + c.size + " elements; at most " +
                      limit + " are allowed")
            << c.source;
    }
    // Struct arrays are no parameters and are not sized.
    EXPECT_TRUE(ShaderSourceScanner::scan("uniform Light lights[99999999];", "").empty());
}
