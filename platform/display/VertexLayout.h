#pragma once

#include <cstdint>

namespace platform {

// The vertex format of one recorded draw: x, y, u, v, then the shader's per-vertex
// attributes that were given values, each named by its index among the shader's
// declarations. Sizes and offsets count floats.
struct VertexLayout {
    static constexpr int MAX_ATTRIBUTES = 8;
    struct Attribute {
        uint16_t declaration = 0;
        uint8_t components = 0;
        uint8_t offset = 0;
    };
    uint8_t stride = 4;
    uint8_t count = 0;
    Attribute attributes[MAX_ATTRIBUTES] = {};

    bool operator==(const VertexLayout& o) const {
        if (stride != o.stride || count != o.count) return false;
        for (int i = 0; i < count; ++i) {
            const Attribute &a = attributes[i], &b = o.attributes[i];
            if (a.declaration != b.declaration || a.components != b.components || a.offset != b.offset)
                return false;
        }
        return true;
    }
};

}  // namespace platform
