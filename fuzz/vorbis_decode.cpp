// Ogg Vorbis sounds: any bytes decode or give a clear error; memory stays bounded by the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/core/Error.h"
#include "platform/media/VorbisDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto pcm = platform::VorbisDecoder::decode(data, size, "fuzz");
        if (!pcm) std::abort();
    } catch (const platform::Error&) {
    }
    return 0;
}
