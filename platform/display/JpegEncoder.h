#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Types.h"

namespace platform {

class BitmapData;

// JPEG files through libjpeg-turbo: baseline, 4:2:0, RGB from the bitmap's colours (alpha
// is dropped).
class JpegEncoder {
public:
    // Quality 1 to 100 (cut to that range). Throws Error when the bitmap is empty or larger
    // than the format holds, or when the library fails.
    static std::vector<uint8_t> encode(const BitmapData& bitmap, Int quality = 80);
};

}  // namespace platform
