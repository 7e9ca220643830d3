/*
 * Forwards each call unchanged to the platform's PNG encoder, so callers of either one get the
 * same bytes and share one CRC table, which is handed out by reference.
 */
#include "vexel/addons/util/PNGEncoder.h"

#include "platform/display/PngEncoder.h"

namespace vexel {

std::vector<uint8_t> PNGEncoder::encode(const platform::BitmapData& image) {
    return platform::PngEncoder::encode(image);
}

void PNGEncoder::writeChunk(std::vector<uint8_t>& png, uint32_t type, const std::vector<uint8_t>* data) {
    platform::PngEncoder::writeChunk(png, type, data);
}

const std::array<uint32_t, 256>& PNGEncoder::get_crcTable() { return platform::PngEncoder::crcTable(); }

Bool PNGEncoder::get_crcTableComputed() { return platform::PngEncoder::crcTableComputed(); }

}  // namespace vexel
