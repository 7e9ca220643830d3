/*
 * Checks the text that GlslTranslator::translate produces from old-dialect shader source, by
 * string comparison alone, without compiling a shader. body() cuts the generated header and tail
 * off the output, so the rewriting table can compare just the translated source. The header, the
 * line numbering and the appended entry point are then checked on the full output. The last test
 * holds glName to the same renaming that translate applies to identifiers.
 */
#include <gtest/gtest.h>

#include "platform/gl/GlslTranslator.h"

using namespace platform;
using Stage = GlslTranslator::Stage;

namespace {
// The translated body without the header lines and the appended entry point.
std::string body(const std::string& out) {
    size_t start = out.find("#line 1\n");
    EXPECT_NE(start, std::string::npos);
    std::string b = out.substr(start + 8);
    size_t tail = b.find("uniform int vx_BlendMode;");
    // Only fragment output carries this uniform; a vertex body has no tail and stays whole.
    if (tail != std::string::npos) b = b.substr(0, tail);
    return b;
}
}  // namespace

TEST(GlslTranslator, RewritesTheDialectPerStage) {
    struct Case {
        Stage stage;
        const char* in;
        const char* out;
    } cases[] = {
        {Stage::VERTEX, "attribute vec4 p;", "in vec4 p;"},
        {Stage::VERTEX, "varying vec2 v;", "out vec2 v;"},
        {Stage::FRAGMENT, "varying vec2 v;", "in vec2 v;"},
        {Stage::FRAGMENT, "gl_FragColor = texture2D(s, v);", "vx_FragColor = texture(s, v);"},
        {Stage::FRAGMENT, "void main(void) {}", "void vx_main(void) {}"},
        {Stage::VERTEX, "void main(void) {}", "void main(void) {}"},
        {Stage::FRAGMENT, "c = textureCube(e, d) + texture2DLodEXT(s, v, 1.0);",
         "c = texture(e, d) + textureLod(s, v, 1.0);"},
        // Words of 3.30 that are plain names in the dialect are renamed everywhere.
        {Stage::FRAGMENT,
         "uniform sampler2D texture; float round(float x); y = round(texture2D(texture, v).r);",
         "uniform sampler2D vx_texture; float vx_round(float x); y = vx_round(texture(vx_texture, v).r);"},
        // Only whole identifiers change; comments and numbers are kept.
        {Stage::FRAGMENT, "float myvarying = 1e-5; // varying texture2D\n/* gl_FragColor */",
         "float myvarying = 1e-5; // varying texture2D\n/* gl_FragColor */"},
        {Stage::FRAGMENT, "/* a\nvarying b */ varying float x;", "/* a\nvarying b */ in float x;"},
        {Stage::VERTEX, "#define TEX(s, c) texture2D(s, c)", "#define TEX(s, c) texture(s, c)"},
    };
    for (const Case& c : cases) {
        // The expected text gains a newline because translate ends the body with one even when the
        // input has none. Printing the input tells which row failed.
        EXPECT_EQ(body(GlslTranslator::translate(c.in, c.stage)), std::string(c.out) + "\n") << c.in;
    }
}

TEST(GlslTranslator, HeaderKeepsLineNumbersAndHoistsExtensions) {
    std::string in =
        "#version 100\n"
        "#extension GL_OES_standard_derivatives : enable\n"
        "#extension GL_ARB_something : enable\n"
        "#ifdef GL_ES\n"
        "precision mediump float;\n"
        "#endif\n"
        "void main() { gl_FragColor = vec4(1.0); }";
    std::string out = GlslTranslator::translate(in, Stage::FRAGMENT);
    // rfind with position 0 can match only at the very start, so a result of 0 means the output
    // begins with exactly this header.
    EXPECT_EQ(
        out.rfind(
            "#version 330 core\n#extension GL_ARB_something : enable\nout vec4 vx_FragColor;\n#line 1\n", 0),
        0u)
        << out;
    // The version, the dropped and the hoisted extension leave blank lines: line 7 is still main.
    std::string b = body(out);
    EXPECT_EQ(b.substr(0, 3), "\n\n\n");
    EXPECT_NE(b.find("#ifdef GL_ES\nprecision mediump float;\n#endif\nvoid vx_main()"), std::string::npos)
        << b;
    // Searched in the full output, since body() cuts the appended entry point away.
    EXPECT_NE(out.find("void main() {\n    vx_main();"), std::string::npos);
    EXPECT_EQ(GlslTranslator::translate("void main(){}", Stage::VERTEX).find("vx_BlendMode"),
              std::string::npos);
}

TEST(GlslTranslator, GlNameFollowsTheRenaming) {
    // Must agree with the table above, where a sampler declared as texture becomes vx_texture;
    // otherwise a lookup by the source name would miss it.
    EXPECT_EQ(GlslTranslator::glName("texture"), "vx_texture");
    EXPECT_EQ(GlslTranslator::glName("sample"), "vx_sample");
    EXPECT_EQ(GlslTranslator::glName("bitmap"), "bitmap");
    EXPECT_EQ(GlslTranslator::glName("opal_Alpha"), "opal_Alpha");
}
