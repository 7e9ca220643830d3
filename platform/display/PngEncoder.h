#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Types.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapData;

// The project's PNG writer: signature, IHDR (8-bit RGBA, no interlace), one IDAT of unfiltered
// rows compressed with zlib at its default level, IEND. Opaque bitmaps are written with alpha
// 0xFF.
class PngEncoder {
public:
    // The whole bitmap, or the part of `rect` inside it (empty bytes when nothing is left).
    // Throws Error when the image exceeds what the format holds.
    static std::vector<uint8_t> encode(const BitmapData& bitmap, const Rectangle* rect = nullptr);
    // Appends one chunk: length, type, data and the CRC of type and data.
    static void writeChunk(std::vector<uint8_t>& out, uint32_t type, const std::vector<uint8_t>* data);
    // The standard CRC-32 (reflected polynomial 0xEDB88320), table-driven.
    static uint32_t crc32(const uint8_t* bytes, size_t length, uint32_t crc = 0xFFFFFFFFu);
    static const std::array<uint32_t, 256>& crcTable();
    static bool crcTableComputed();
};

}  // namespace platform
