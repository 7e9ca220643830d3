/*
 * The constructor fixes the layout of one quad's values; attributeParameter then finds the
 * program's parameter for each attribute, and writeQuadValues fills a quad's values in the same
 * order.
 */
#include "vexel/graphics/tile/VxBatchShader.h"

#include <algorithm>
#include <utility>

namespace vexel {

VxBatchShader::VxBatchShader(String vertexSource, String fragmentSource, std::vector<Attribute> attributes,
                             std::vector<Float> plainValues)
    : VxGraphicsShader(std::move(vertexSource), std::move(fragmentSource)) {
    size_t values = 0;
    for (Attribute& a : attributes) {
        a.components = std::clamp<Int>(a.components, 1, 4);
        if (_attributes.size() == MAX_ATTRIBUTES || values + size_t(a.components) > MAX_VALUES) break;
        values += size_t(a.components);
        _attributes.push_back(std::move(a));
    }
    _valuesPerQuad = static_cast<Int>(values);
    if (!plainValues.empty()) {
        // Cut or padded to the quad's length, so the copy in writeQuadValues cannot run past it.
        plainValues.resize(values, 0.0);
        _plainValues = std::move(plainValues);
    }
}

platform::ShaderParameter* VxBatchShader::attributeParameter(size_t i) {
    // Parameters are looked up again when the source version changes, since the stored pointers
    // belong to the earlier one. One that is not per-vertex counts as missing.
    if (_parametersVersion != sourceVersion()) {
        _parametersVersion = sourceVersion();
        for (size_t k = 0; k < MAX_ATTRIBUTES; ++k) {
            platform::ShaderParameter* p = k < _attributes.size() ? parameter(_attributes[k].name) : nullptr;
            _parameters[k] = p && p->perVertex ? p : nullptr;
        }
    }
    return i < MAX_ATTRIBUTES ? _parameters[i] : nullptr;
}

void VxBatchShader::writeQuadValues(Float* values) {
    std::fill(values, values + _valuesPerQuad, 0.0);
    std::copy(_plainValues.begin(), _plainValues.end(), values);
}

}  // namespace vexel
