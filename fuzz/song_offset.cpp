// Song offset files: the offset is read from the file's name, any name gives a number
// (0 when it has no leading one).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "source/play/SongOffsetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::String name(reinterpret_cast<const char*>(data), size);
    const platform::Float offset = game::SongOffsetFile::parseName(name);
    if (std::isnan(offset)) std::abort();
    return 0;
}
