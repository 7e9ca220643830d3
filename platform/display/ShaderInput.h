#pragma once

#include <cstdint>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/TextureSampling.h"

namespace platform {

class BitmapData;

// A sampler of a shader: the bitmap it reads and how. `index` is its texture unit.
class ShaderInput : public RefCounted {
public:
    ShaderInput();
    ~ShaderInput() override;

    String name;
    int index = 0;
    uint16_t declaration = 0;
    Ref<BitmapData> input;  // the input keeps the bitmap alive while it is set
    TextureFilter filter = TextureFilter::NEAREST;
    TextureWrap wrap = TextureWrap::CLAMP;
};

}  // namespace platform
