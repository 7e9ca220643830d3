/*
 * Rewrites shader source line by line. translate() separates preprocessor directives from code and
 * hands the code to translateCode(), which copies comments and numbers unchanged and passes
 * identifiers to appendIdentifier() for renaming. An open block comment and the #if depth are the
 * two states carried from line to line. The rewritten body is put together last, behind a new
 * header and, for fragments, in front of a generated main. glName() has to follow the same prefix
 * rule as appendIdentifier(), or lookups in the compiled program would miss.
 */
#include "platform/gl/GlslTranslator.h"

#include <array>
#include <cctype>
#include <utility>

namespace platform {

namespace {

using Stage = GlslTranslator::Stage;

// Dialect built-ins and their 3.30 names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kBuiltins{{
    {"texture2D", "texture"},
    {"texture2DProj", "textureProj"},
    {"texture2DLod", "textureLod"},
    {"texture2DProjLod", "textureProjLod"},
    {"texture2DLodEXT", "textureLod"},
    {"texture2DProjLodEXT", "textureProjLod"},
    {"texture2DGradEXT", "textureGrad"},
    {"textureCube", "texture"},
    {"textureCubeLod", "textureLod"},
    {"textureCubeLodEXT", "textureLod"},
}};

// Plain identifiers in the dialect that 3.30 reserves or defines as built-ins.
constexpr std::array<std::string_view, 44> kReserved{
    "texture",
    "textureProj",
    "textureLod",
    "textureProjLod",
    "textureGrad",
    "textureOffset",
    "textureSize",
    "texelFetch",
    "sample",
    "smooth",
    "flat",
    "centroid",
    "noperspective",
    "layout",
    "patch",
    "subroutine",
    "uint",
    "uvec2",
    "uvec3",
    "uvec4",
    "isampler2D",
    "usampler2D",
    "sampler2DArray",
    "samplerBuffer",
    "round",
    "roundEven",
    "trunc",
    "sinh",
    "cosh",
    "tanh",
    "asinh",
    "acosh",
    "atanh",
    "isnan",
    "isinf",
    "modf",
    "determinant",
    "inverse",
    "outerProduct",
    "transpose",
    "floatBitsToInt",
    "intBitsToFloat",
    "floatBitsToUint",
    "uintBitsToFloat",
};

// Extensions whose features are core in 3.30; asking for them on desktop GL only warns.
constexpr std::array<std::string_view, 3> kCoreExtensions{
    "GL_OES_standard_derivatives",
    "GL_EXT_shader_texture_lod",
    "GL_EXT_frag_depth",
};

bool isReserved(std::string_view id) {
    for (std::string_view r : kReserved)
        if (r == id) return true;
    return false;
}

// The cast is needed because a plain char may be negative for bytes above 127, and isalpha() is
// undefined for such values.
bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The first match wins and the appended text is not scanned again. So texture2D becomes texture
// and stays so, while an author's own texture becomes vx_texture, and the two cannot collide.
void appendIdentifier(std::string& out, std::string_view id, Stage stage) {
    if (id == "attribute") {
        out += "in";
        return;
    }
    if (id == "varying") {
        // The vertex stage writes a varying and the fragment stage reads it, so the direction
        // depends on the stage.
        out += stage == Stage::VERTEX ? "out" : "in";
        return;
    }
    if (stage == Stage::FRAGMENT) {
        if (id == "gl_FragColor") {
            out += GlslTranslator::FRAG_OUTPUT;
            return;
        }
        if (id == "main") {
            out += "vx_main";
            return;
        }
    }
    for (const auto& [from, to] : kBuiltins) {
        if (from == id) {
            out += to;
            return;
        }
    }
    if (isReserved(id)) out += "vx_";
    out += id;
}

// Copies code (no directives) from text, rewriting identifiers and keeping comments as
// they are. `inBlockComment` carries an open /* comment across calls.
void translateCode(std::string_view text, Stage stage, std::string& out, bool& inBlockComment) {
    size_t i = 0, n = text.size();
    while (i < n) {
        if (inBlockComment) {
            size_t end = text.find("*/", i);
            // The comment does not close here, so the flag stays set and the next line continues
            // inside it.
            if (end == std::string_view::npos) {
                out.append(text.substr(i));
                return;
            }
            out.append(text.substr(i, end + 2 - i));
            i = end + 2;
            inBlockComment = false;
            continue;
        }
        char c = text[i];
        // Dropping out is enough because translate() passes one line at a time, without its
        // newline.
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            out.append(text.substr(i));
            return;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            out += "/*";
            i += 2;
            inBlockComment = true;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            // A number, suffixes and exponents included, is never an identifier.
            size_t start = i;
            while (i < n) {
                char d = text[i];
                if (isIdentChar(d) || d == '.') {
                    ++i;
                } else if ((d == '+' || d == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E')) {
                    // A sign belongs to the number only straight after an e: 1e-3 is one token,
                    // while 2-x ends at the minus. The first character is a digit or a dot, so i -
                    // 1 lies within the number.
                    ++i;
                } else {
                    break;
                }
            }
            out.append(text.substr(start, i - start));
            continue;
        }
        if (isIdentStart(c)) {
            size_t start = i;
            while (i < n && isIdentChar(text[i])) ++i;
            appendIdentifier(out, text.substr(start, i - start), stage);
            continue;
        }
        out += c;
        ++i;
    }
}

std::string_view trimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// The word after '#' and the rest of the directive.
std::pair<std::string_view, std::string_view> directiveName(std::string_view line) {
    // The line must have '#' as its first character after blanks, as translate() checks; substr(1)
    // would throw on an empty one. Blanks after the '#' are skipped too, so "#  version" gives
    // "version".
    std::string_view rest = trimLeft(trimLeft(line).substr(1));
    size_t i = 0;
    while (i < rest.size() && isIdentChar(rest[i])) ++i;
    return {rest.substr(0, i), trimLeft(rest.substr(i))};
}

std::string_view firstWord(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isIdentChar(s[i])) ++i;
    return s.substr(0, i);
}

}  // namespace

// Applies the prefix rule alone: "round" gives "vx_round", and an unreserved name comes back
// unchanged.
std::string GlslTranslator::glName(std::string_view name) {
    std::string out;
    if (isReserved(name)) out = "vx_";
    out += name;
    return out;
}

std::string GlslTranslator::translate(std::string_view source, Stage stage) {
    std::string body;
    body.reserve(source.size() + source.size() / 8);
    std::string hoisted;
    bool inBlockComment = false;
    int depth = 0;  // nesting of #if blocks

    size_t pos = 0;
    // The test is <= so that a source ending in a newline, or an empty one, still yields its final
    // empty line.
    while (pos <= source.size()) {
        size_t eol = source.find('\n', pos);
        bool last = eol == std::string_view::npos;
        std::string_view line = source.substr(pos, last ? std::string_view::npos : eol - pos);
        // Lines ending in CR LF come out with LF alone.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::string_view lead = trimLeft(line);
        // A '#' inside an open block comment is comment text, not a directive.
        if (!inBlockComment && !lead.empty() && lead[0] == '#') {
            auto [name, rest] = directiveName(lead);
            if (name == "version") {
                // Replaced by the 3.30 header; the line stays so numbering is kept.
            } else if (name == "extension") {
                std::string_view ext = firstWord(rest);
                bool core = false;
                for (std::string_view e : kCoreExtensions) core = core || e == ext;
                if (!core) {
                    // GLSL wants #extension ahead of other code, and the fragment output
                    // declaration is placed before the body, so unconditional requests move above
                    // it. Inside an #if the line has to stay under its condition. A moved or
                    // dropped line leaves an empty one behind, which keeps the numbering.
                    if (depth == 0) {
                        hoisted.append(line);
                        hoisted += '\n';
                    } else {
                        body.append(line);
                    }
                }
            } else {
                if (name == "if" || name == "ifdef" || name == "ifndef") ++depth;
                // The guard keeps a stray #endif from making the depth negative, which would stop
                // later extensions from being hoisted.
                if (name == "endif" && depth > 0) --depth;
                // Directives are translated as well, so a macro body follows the renames: "#define
                // S texture2D" becomes "#define S texture".
                translateCode(line, stage, body, inBlockComment);
            }
        } else {
            translateCode(line, stage, body, inBlockComment);
        }
        if (last) break;
        body += '\n';
        pos = eol + 1;
    }

    std::string out = "#version 330 core\n";
    out += hoisted;
    if (stage == Stage::FRAGMENT) {
        out += "out vec4 ";
        out += FRAG_OUTPUT;
        out += ";\n";
    }
    // Restarts the numbering, so the header, the hoisted lines and the output declaration do not
    // shift the author's lines.
    out += "#line 1\n";
    out += body;
    // Without this newline, a source ending in a // comment would swallow the first line appended
    // below.
    if (out.back() != '\n') out += '\n';
    if (stage == Stage::FRAGMENT) {
        // The author's main runs first; then blend modes that fixed-function blending
        // cannot express alone adjust the output (see GLBlend).
        const std::string o = FRAG_OUTPUT;
        // With red 0.2 and alpha 0.5, mode 1 gives 0.2 + 0.5 = 0.7 and mode 2 gives 0.5. Other
        // values leave the colour as the author's main wrote it.
        out +=
            "uniform int vx_BlendMode;\n"
            "void main() {\n"
            "    vx_main();\n"
            "    if (vx_BlendMode == 1) " +
            o + ".rgb += vec3(1.0 - " + o +
            ".a);\n"
            "    else if (vx_BlendMode == 2) " +
            o + ".rgb = vec3(" + o +
            ".a);\n"
            "}\n";
    }
    return out;
}

}  // namespace platform
