/*
 * Keeps a shader's two sources and derives parameter and input objects from them lazily. A setter
 * only moves a version counter. The accessors and the packing of uniforms first compare it with
 * the version last scanned, and rescan when they differ. The returned references point at lists
 * that the first such call after a source change rebuilds.
 */
#include "platform/display/Shader.h"

#include <utility>

#include "platform/core/Error.h"
#include "platform/core/Trace.h"

namespace platform {

Shader::Shader() = default;

Shader::Shader(String vertexSource, String fragmentSource)
    : vertexSource_(std::move(vertexSource)), fragmentSource_(std::move(fragmentSource)) {}

Shader::~Shader() = default;

const String& Shader::set_glVertexSource(const String& source) {
    // Setting the same text again leaves the version alone, so neither a rescan nor a new program
    // key follows.
    if (source != vertexSource_) {
        vertexSource_ = source;
        ++version_;
    }
    return vertexSource_;
}

const String& Shader::set_glFragmentSource(const String& source) {
    if (source != fragmentSource_) {
        fragmentSource_ = source;
        ++version_;
    }
    return fragmentSource_;
}

bool Shader::isPlatformName(std::string_view name) {
    // substr clamps to the name's length, so a name shorter than the prefix simply compares
    // unequal.
    return name.substr(0, 5) == "opal_" || name.substr(0, 3) == "vx_";
}

bool Shader::carriesValues(const ShaderDeclaration& d) {
    return d.storage == ShaderDeclaration::Storage::UNIFORM && !d.isSampler() && !isPlatformName(d.name);
}

size_t Shader::valueCount(const ShaderDeclaration& d) {
    if (!d.type) return 0;
    // For example, a vec3 array of 4 elements gives 3 * 4 = 12.
    return static_cast<size_t>(shaderParameterComponents(*d.type)) * static_cast<size_t>(d.arraySize);
}

size_t Shader::packUniforms(std::vector<Float>& out) {
    scanIfChanged();
    size_t start = out.size();
    // Both lists share one order, so p only moves forward, stepping over attributes on the way.
    size_t p = 0;  // parameters_ follow declaration order
    for (const ShaderDeclaration& d : declarations_) {
        if (!carriesValues(d)) continue;
        while (p < parameters_.size() && parameters_[p]->name != d.name) ++p;
        size_t n = valueCount(d);
        if (p < parameters_.size()) {
            const std::vector<Float>& v = parameters_[p]->value;
            // A vec4 uniform holding 2 values contributes those 2 and then two zeros; with 6
            // values, the last 2 are dropped.
            size_t given = v.size() < n ? v.size() : n;
            out.insert(out.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(given));
            out.resize(out.size() + (n - given), 0.0);
        } else {
            out.resize(out.size() + n, 0.0);
        }
    }
    return out.size() - start;
}

void Shader::scanIfChanged() {
    if (scannedVersion_ == version_) return;
    // Marked before scanning, so sources that fail are not scanned again on every access.
    scannedVersion_ = version_;
    error_.clear();
    try {
        declarations_ = ShaderSourceScanner::scan(vertexSource_, fragmentSource_);
    } catch (const Error& e) {
        // Found while drawing as often as not: reported once per source change, never thrown.
        declarations_.clear();
        error_ = e.what();
        VX_TRACE("Shader", "scan", error_);
    }

    std::vector<Ref<ShaderParameter>> oldParams = std::move(parameters_);
    std::vector<Ref<ShaderInput>> oldInputs = std::move(inputs_);
    parameters_.clear();
    inputs_.clear();
    int unit = 0;
    for (size_t i = 0; i < declarations_.size(); ++i) {
        const ShaderDeclaration& d = declarations_[i];
        auto decl = static_cast<uint16_t>(i);
        if (d.isSampler()) {
            // Platform samplers take a unit too, even though they get no input object. If one is
            // declared first, the next sampler has index 1.
            int myUnit = unit++;
            if (isPlatformName(d.name)) continue;
            // Matched by name alone, so the bitmap, filter and wrap survive a change of sampler
            // type.
            Ref<ShaderInput> in;
            for (auto& o : oldInputs)
                if (o && o->name == d.name) in = std::move(o);
            if (!in) {
                in = makeRef<ShaderInput>();
                in->name = d.name;
            }
            in->index = myUnit;
            in->declaration = decl;
            inputs_.push_back(std::move(in));
            continue;
        }
        if (isPlatformName(d.name)) continue;
        bool perVertex = d.storage == ShaderDeclaration::Storage::ATTRIBUTE;
        // A change of type or storage yields a fresh object with an empty value; a change of array
        // size alone keeps the object and its values.
        Ref<ShaderParameter> p;
        for (auto& o : oldParams)
            if (o && o->name == d.name && o->type == *d.type && o->perVertex == perVertex) p = std::move(o);
        if (!p) {
            p = makeRef<ShaderParameter>();
            p->name = d.name;
            p->type = *d.type;
            p->perVertex = perVertex;
        }
        p->arraySize = d.arraySize;
        p->declaration = decl;
        parameters_.push_back(std::move(p));
    }
}

const std::vector<Ref<ShaderParameter>>& Shader::parameters() {
    scanIfChanged();
    return parameters_;
}

const std::vector<Ref<ShaderInput>>& Shader::inputs() {
    scanIfChanged();
    return inputs_;
}

const String& Shader::error() {
    scanIfChanged();
    return error_;
}

const std::vector<ShaderDeclaration>& Shader::declarations() {
    scanIfChanged();
    return declarations_;
}

// The pointer is borrowed: a later rescan may drop the object unless the caller holds its own Ref.
ShaderParameter* Shader::parameter(std::string_view name) {
    scanIfChanged();
    for (auto& p : parameters_)
        if (p->name == name) return p.get();
    return nullptr;
}

ShaderInput* Shader::input(std::string_view name) {
    scanIfChanged();
    for (auto& in : inputs_)
        if (in->name == name) return in.get();
    return nullptr;
}

}  // namespace platform
