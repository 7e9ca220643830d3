/*
 * Writes a bitmap, or a clipped part of it, as a PNG file in memory. encode lays the pixels out as
 * rows of RGBA bytes, compresses them in one zlib call and frames the result through writeChunk.
 * Each chunk ends in a checksum from crc32, whose lookup tables are built on first use and then
 * shared by later calls.
 */
#include "platform/display/PngEncoder.h"

#include <zlib.h>

#include <limits>

#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BitmapRenderer.h"
#include "platform/display/PixelMath.h"

namespace platform {

namespace {

// Kept apart from the table so that crcTableComputed can ask without causing it to be built.
bool& tableReady() {
    static bool ready = false;
    return ready;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Chunk names as big-endian numbers: put32 writes the high byte first, so the letters come out in
// order.
constexpr uint32_t IHDR = 0x49484452u, IDAT = 0x49444154u, IEND = 0x49454E44u;

}  // namespace

const std::array<uint32_t, 256>& PngEncoder::crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        tableReady() = true;
        return t;
    }();
    return table;
}

bool PngEncoder::crcTableComputed() { return tableReady(); }

namespace {

// Slicing by eight: tables 1..7 derived from the byte table, eight bytes per step.
const std::array<std::array<uint32_t, 256>, 8>& sliceTables() {
    static const std::array<std::array<uint32_t, 256>, 8> tables = [] {
        std::array<std::array<uint32_t, 256>, 8> t{};
        t[0] = PngEncoder::crcTable();
        // Entry n of table k is the effect of byte n followed by k zero bytes, got by pushing the
        // entry of table k - 1 through one more zero byte.
        for (int k = 1; k < 8; ++k)
            for (int n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
        return t;
    }();
    return tables;
}

}  // namespace

// Returns the running value without the final inversion, so it can be passed back in as `crc` to
// continue over more bytes; writeChunk does the inversion itself.
uint32_t PngEncoder::crc32(const uint8_t* bytes, size_t length, uint32_t crc) {
    const auto& t = sliceTables();
    while (length >= 8) {
        // The running value mixes into the first four bytes only. The first byte has seven more
        // behind it in the step, hence table 7, and the last has none, hence table 0.
        const uint32_t lo = crc ^ (uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                   uint32_t(bytes[3]) << 24);
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
        bytes += 8;
        length -= 8;
    }
    for (size_t i = 0; i < length; ++i) crc = t[0][(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void PngEncoder::writeChunk(std::vector<uint8_t>& out, uint32_t type, const std::vector<uint8_t>* data) {
    const size_t length = data ? data->size() : 0;
    if (length > 0x7FFFFFFFu) throw Error("PNG chunk too large");
    put32(out, uint32_t(length));
    // The checksum starts at the type; the length field before it is left out.
    const size_t typeAt = out.size();
    put32(out, type);
    if (data) out.insert(out.end(), data->begin(), data->end());
    const uint32_t crc = crc32(out.data() + typeAt, out.size() - typeAt) ^ 0xFFFFFFFFu;
    put32(out, crc);
}

std::vector<uint8_t> PngEncoder::encode(const BitmapData& bitmap, const Rectangle* rect) {
    const PixelRect r =
        rect ? PixelRect::fromRectangle(*rect).intersect({0, 0, bitmap.get_width(), bitmap.get_height()})
             : PixelRect{0, 0, bitmap.get_width(), bitmap.get_height()};
    if (r.empty()) return {};
    const size_t w = size_t(r.width()), h = size_t(r.height());
    const size_t rowBytes = 1 + 4 * w;
    // Tested by division, since rowBytes * h itself could wrap round and allocate too little.
    if (h > std::numeric_limits<size_t>::max() / rowBytes)
        throw Error("Could not encode PNG image: too large");

    std::vector<uint8_t> raw(rowBytes * h);
    uint8_t* o = raw.data();
    const bool opaque = !bitmap.get_transparent();
    const uint32_t* pixels = bitmap.data();
    for (Int y = r.y0; y < r.y1; ++y) {
        *o++ = 0;  // no filter
        // The stride is the full bitmap's width, even when a narrower part is written.
        const uint32_t* p = pixels + size_t(y) * size_t(bitmap.get_width());
        for (Int x = r.x0; x < r.x1; ++x) {
            const uint32_t c = p[x];
            *o++ = uint8_t(c >> 16);
            *o++ = uint8_t(c >> 8);
            *o++ = uint8_t(c);
            *o++ = opaque ? 0xFF : uint8_t(c >> 24);
        }
    }

    // compressBound gives the worst case as capacity; compress2 then replaces packedSize with the
    // length really used.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw Error("Could not encode PNG image: compression failed");
    packed.resize(packedSize);

    std::vector<uint8_t> out;
    // 64 covers the fixed parts: signature 8, IHDR 25, and 12 bytes of framing each for IDAT and
    // IEND, 57 in all.
    out.reserve(packed.size() + 64);
    put32(out, 0x89504E47u);
    put32(out, 0x0D0A1A0Au);
    std::vector<uint8_t> header;
    put32(header, uint32_t(w));
    put32(header, uint32_t(h));
    // Four one-byte fields at once: depth 8, colour type 6 (RGBA), compression 0, filter method 0.
    // The interlace byte after them completes the 13 bytes of IHDR.
    put32(header, 0x08060000u);
    header.push_back(0);
    writeChunk(out, IHDR, &header);
    writeChunk(out, IDAT, &packed);
    writeChunk(out, IEND, nullptr);
    return out;
}

}  // namespace platform
