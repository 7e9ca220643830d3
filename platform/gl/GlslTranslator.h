#pragma once

#include <string>
#include <string_view>

namespace platform {

// Turns shader sources written in the engine's GLSL dialect (GLSL ES 1.00 style:
// `attribute`, `varying`, `texture2D`, `gl_FragColor`) into GLSL 3.30 core.
//
// The rewrite works on tokens, so comments and names that merely contain a keyword are
// left alone. Identifiers of the dialect that are reserved words or built-in functions in
// 3.30 (`texture`, `round`, `sample`, ...) are renamed consistently with a `vx_` prefix;
// glName gives the name a declaration ends up with, so parameters found in the original
// source can be located in the compiled program. Line numbers of the original source are
// kept, so compiler messages point at the author's lines.
//
// The fragment stage's main is renamed and called from a main of ours, which afterwards
// applies the output adjustment some blend modes need (uniform `vx_BlendMode`).
class GlslTranslator {
public:
    enum class Stage { VERTEX, FRAGMENT };

    // The fragment stage writes its colour to this output.
    static constexpr const char* FRAG_OUTPUT = "vx_FragColor";

    static std::string translate(std::string_view source, Stage stage);

    // The name of a declared identifier in the translated source.
    static std::string glName(std::string_view name);
};

}  // namespace platform
