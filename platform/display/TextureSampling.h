#pragma once

#include <cstdint>

namespace platform {

// How a shader input samples its bitmap.
enum class TextureFilter : uint8_t { NEAREST, LINEAR };
enum class TextureWrap : uint8_t { CLAMP, REPEAT };

}  // namespace platform
