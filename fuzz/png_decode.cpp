// PNG images: any bytes give a bitmap of a sane size or null, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        platform::Ref<platform::BitmapData> b = platform::BitmapData::fromPNG(data, size);
        if (b && (b->get_width() <= 0 || b->get_height() <= 0)) std::abort();
    } catch (const platform::Error&) {
    }
    return 0;
}
