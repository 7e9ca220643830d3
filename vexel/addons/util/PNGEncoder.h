#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"

namespace vexel {

// A bitmap as the bytes of a PNG file: 8-bit RGBA, unfiltered rows, one zlib-compressed
// IDAT. It is the project's one PNG writer (BitmapData::encodePNG writes the same).
class PNGEncoder {
public:
    static std::vector<uint8_t> encode(const platform::BitmapData& image);
    // Appends one chunk: length, type (four letters read big-endian), data, CRC.
    static void writeChunk(std::vector<uint8_t>& png, uint32_t type, const std::vector<uint8_t>* data);
    static const std::array<uint32_t, 256>& get_crcTable();
    static Bool get_crcTableComputed();
};

}  // namespace vexel
