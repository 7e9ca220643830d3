// Shader sources: the declaration scanner, the GLSL translation of both stages and the
// packing of the uniforms that the declarations ask for. A source whose arrays cannot fit a
// shader's uniforms is refused with an error, never packed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Error.h"
#include "platform/display/Shader.h"
#include "platform/gl/GlslTranslator.h"

using platform::GlslTranslator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The vertex source up to the first NUL byte, the fragment source after it.
    std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find('\0');
    std::string vertex(all.substr(0, cut));
    std::string fragment(cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1));
    (void)GlslTranslator::translate(vertex, GlslTranslator::Stage::VERTEX);
    (void)GlslTranslator::translate(fragment, GlslTranslator::Stage::FRAGMENT);
    try {
        auto shader = platform::makeRef<platform::Shader>();
        shader->set_glVertexSource(vertex);
        shader->set_glFragmentSource(fragment);
        std::vector<platform::Float> values;
        (void)shader->packUniforms(values);
        for (const auto& p : shader->parameters()) (void)p;
    } catch (const platform::Error&) {
    }
    return 0;
}
