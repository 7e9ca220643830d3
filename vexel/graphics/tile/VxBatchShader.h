#pragma once

#include <cstdint>
#include <vector>

#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace vexel {

// The shader of a shared batch. Shaders of one kind that differ only in a few values (one
// program, other uniforms) let their quads join one batch: the batch draws with this shader,
// whose sources take those values as per-vertex attributes, and each quad carries its own
// shader's values as the batch already carries alpha and the colour transform. A shader joins
// by answering its batch shader from get_batchShader and writing its values with
// writeQuadValues in this shader's attribute layout.
//
// A batch shader that is given plain values can also draw quads that have no shader of their
// own (the graphic's default one): those values make it draw exactly as that shader does.
class VxBatchShader : public VxGraphicsShader {
public:
    static constexpr size_t MAX_ATTRIBUTES = 4;
    // Floats of one quad's values, all attributes together.
    static constexpr size_t MAX_VALUES = 16;

    struct Attribute {
        String name;
        Int components = 4;
    };

    // attributes: the per-vertex attributes of the sources that carry the values, in the order
    // of the values; plainValues: the values of a quad drawn as the default shader (empty: such
    // quads do not join). Attributes past MAX_ATTRIBUTES or values past MAX_VALUES are dropped.
    VxBatchShader(String vertexSource, String fragmentSource, std::vector<Attribute> attributes,
                  std::vector<Float> plainValues = {});

    const std::vector<Attribute>& attributes() const { return _attributes; }
    Int get_valuesPerQuad() const { return _valuesPerQuad; }
    Bool get_drawsPlainQuads() const { return !_plainValues.empty(); }
    const std::vector<Float>& plainValues() const { return _plainValues; }
    // The parameter of attribute i; null when the sources do not declare it.
    platform::ShaderParameter* attributeParameter(size_t i);

    // Drawn as a sprite's own shader, it draws its plain values (zeros when it has none).
    VxBatchShader* get_batchShader() override { return this; }
    void writeQuadValues(Float* values) override;

private:
    std::vector<Attribute> _attributes;
    std::vector<Float> _plainValues;
    Int _valuesPerQuad = 0;
    platform::ShaderParameter* _parameters[MAX_ATTRIBUTES] = {};
    uint32_t _parametersVersion = UINT32_MAX;
};

}  // namespace vexel
