#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/BitmapData.h"

namespace platform::png {

// The PNG decoding of the common kinds without libpng: 8-bit grey, grey with alpha, RGB and
// RGBA, and palettes of 1 to 8 bits (with or without tRNS), not interlaced, the stream inflated
// in one call. The pixels are those libpng gives with BitmapData's transforms (B, G, R, A bytes,
// no gamma). Any other kind, and anything libpng might read differently or refuse (a CRC
// error in a critical chunk, chunks out of order, a missing IEND, a zlib window smaller than the
// rows, a short or long stream, a palette index past the palette), makes it return false with
// `out` unspecified: the caller then decodes with libpng, whose pixels and messages stand.
// `maxSide` and `maxPixels` bound the size decoded here; a larger image is left to libpng too.
bool decodeFast(const uint8_t* bytes, size_t size, uint32_t maxSide, uint64_t maxPixels,
                BitmapData::Pixels& out);

// Asks for huge pages for pixel storage of 8 MB or more (advice only).
void adviseHugePages(const void* data, size_t bytes);

// libpng's decoding alone: what BitmapData::decodePNG gives for every file decodeFast leaves,
// with the same errors.
BitmapData::Pixels decodeWithLibpng(const uint8_t* bytes, size_t size);

}  // namespace platform::png
