#include "platform/display/PngFastDecode.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform::png {

namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

constexpr uint32_t chunk(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

constexpr uint32_t IHDR = chunk("IHDR"), PLTE = chunk("PLTE"), IDAT = chunk("IDAT"), IEND = chunk("IEND"),
                   TRNS = chunk("tRNS");

bool letters(uint32_t name) {
    for (int shift = 0; shift < 32; shift += 8) {
        const uint8_t c = uint8_t(name >> shift);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

// One decompressor per thread, made on first use (decoding runs on loader threads too).
struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor() { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* decompressor() {
    thread_local Decompressor d;
    return d.d;
}

uint8_t paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = int(a) + int(b) - int(c);
    const int pa = std::abs(p - int(a)), pb = std::abs(p - int(b)), pc = std::abs(p - int(c));
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the row's filter: `out` gets the row, from the filtered bytes and the previous row
// (zeros above the first). False for an unknown filter type.
bool unfilter(uint8_t type, const uint8_t* in, const uint8_t* prev, uint8_t* out, size_t n, size_t bpp) {
    switch (type) {
        case 0: std::memcpy(out, in, n); return true;
        case 1:
            for (size_t i = 0; i < bpp && i < n; ++i) out[i] = in[i];
            for (size_t i = bpp; i < n; ++i) out[i] = uint8_t(in[i] + out[i - bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < n; ++i) out[i] = uint8_t(in[i] + prev[i]);
            return true;
        case 3:
            for (size_t i = 0; i < bpp && i < n; ++i) out[i] = uint8_t(in[i] + (prev[i] >> 1));
            for (size_t i = bpp; i < n; ++i)
                out[i] = uint8_t(in[i] + ((unsigned(out[i - bpp]) + prev[i]) >> 1));
            return true;
        case 4:
            for (size_t i = 0; i < bpp && i < n; ++i) out[i] = uint8_t(in[i] + prev[i]);
            for (size_t i = bpp; i < n; ++i)
                out[i] = uint8_t(in[i] + paeth(out[i - bpp], prev[i], prev[i - bpp]));
            return true;
        default: return false;
    }
}

// The longest chunk taken here: libpng may refuse a longer one (8 MB for any chunk but IDAT;
// for IDAT what the image's rows could need, with the stream's overhead).
uint64_t chunkLimit(uint32_t name, uint32_t w, uint32_t h, uint8_t colour, uint8_t depth) {
    const uint64_t plain = uint64_t(8) << 20;
    if (name != IDAT) return plain;
    const uint64_t channels = colour == 6 ? 4 : colour == 2 ? 3 : colour == 4 ? 2 : 1;
    const uint64_t rowFactor = uint64_t(w) * channels + 1;
    const uint64_t rows = uint64_t(h) * rowFactor;
    const uint64_t limit = rows + 6 + 5 * (rows / std::min<uint64_t>(rowFactor, 32566) + 1);
    (void)depth;
    return std::max(plain, std::min<uint64_t>(limit, 0x7FFFFFFFu));
}

// R, G, B, A bytes to pixels. The pixels may lie before the bytes in the same storage (never
// after): each group of four is read before it is written.
void rgbaToPixels(const uint8_t* in, uint32_t* out, size_t count) {
    size_t x = 0;
#ifdef __SSE2__
    const __m128i greenAlpha = _mm_set1_epi32(int(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    for (; x + 4 <= count; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
        const __m128i swapped = _mm_or_si128(_mm_and_si128(p, greenAlpha),
                                             _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low),
                                                          _mm_slli_epi32(_mm_and_si128(p, low), 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), swapped);
    }
#endif
    for (; x < count; ++x) {
        uint32_t p;
        std::memcpy(&p, in + 4 * x, 4);
        p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
        std::memcpy(out + x, &p, 4);
    }
}

constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace

bool decodeFast(const uint8_t* bytes, size_t size, uint32_t maxSide, uint64_t maxPixels,
                BitmapData::Pixels& pixels) {
    std::vector<uint32_t>& out = pixels.data;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!bytes || size < 8 + 25 || std::memcmp(bytes, signature, 8) != 0) return false;

    // [Chunks] IHDR first, PLTE and tRNS once each before the IDATs, the IDATs in one run, IEND.
    uint32_t w = 0, h = 0;
    uint8_t depth = 0, colour = 0;
    uint32_t palette[256] = {};
    size_t paletteSize = 0;
    bool seenPalette = false, seenTrns = false, idatDone = false, ended = false;
    const uint8_t* firstIdat = nullptr;
    size_t firstIdatLength = 0, idatCount = 0, idatTotal = 0;
    std::vector<uint8_t> joined;
    size_t at = 8;
    bool first = true;
    while (!ended) {
        if (size - at < 12) return false;
        const uint32_t length = be32(bytes + at);
        const uint32_t name = be32(bytes + at + 4);
        if (length > 0x7FFFFFFFu || size - at - 12 < length || !letters(name)) return false;
        const uint8_t* data = bytes + at + 8;
        const bool critical = !(name & 0x20000000u);
        if (length > chunkLimit(name, w, h, colour, depth)) return false;
        if (critical || name == TRNS) {
            const uint32_t crc = uint32_t(libdeflate_crc32(0, bytes + at + 4, size_t(length) + 4));
            if (crc != be32(data + length)) return false;
        }
        if (first != (name == IHDR)) return false;
        if (name != IDAT && idatCount > 0) idatDone = true;
        switch (name) {
            case IHDR:
                if (length != 13) return false;
                w = be32(data);
                h = be32(data + 4);
                depth = data[8];
                colour = data[9];
                // Compression, filter method and interlacing: only the plain ones.
                if (data[10] != 0 || data[11] != 0 || data[12] != 0) return false;
                if (w == 0 || h == 0 || w > maxSide || h > maxSide || uint64_t(w) * h > maxPixels)
                    return false;
                if (colour == 3) {
                    if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return false;
                } else if (colour == 0 || colour == 2 || colour == 4 || colour == 6) {
                    if (depth != 8) return false;
                } else {
                    return false;
                }
                first = false;
                break;
            case PLTE: {
                if (colour != 3 || seenPalette || idatCount > 0 || length % 3 != 0 || length == 0)
                    return false;
                paletteSize = length / 3;
                if (paletteSize > (size_t(1) << depth)) return false;
                for (size_t i = 0; i < paletteSize; ++i)
                    palette[i] = argb(0xFF, data[3 * i], data[3 * i + 1], data[3 * i + 2]);
                seenPalette = true;
                break;
            }
            case TRNS:
                if (colour != 3 || !seenPalette || seenTrns || idatCount > 0 || length == 0 ||
                    length > paletteSize)
                    return false;
                for (size_t i = 0; i < length; ++i)
                    palette[i] = (palette[i] & 0x00FFFFFFu) | uint32_t(data[i]) << 24;
                seenTrns = true;
                break;
            case IDAT:
                if (idatDone || (colour == 3 && !seenPalette)) return false;
                if (idatCount == 0) {
                    firstIdat = data;
                    firstIdatLength = length;
                } else {
                    if (idatCount == 1) joined.assign(firstIdat, firstIdat + firstIdatLength);
                    joined.insert(joined.end(), data, data + length);
                }
                ++idatCount;
                idatTotal += length;
                break;
            case IEND:
                if (length != 0 || idatCount == 0) return false;
                ended = true;
                break;
            default:
                // Another critical chunk is one libpng refuses; ancillary ones are not read.
                if (critical) return false;
                break;
        }
        at += size_t(length) + 12;
    }
    const uint8_t* stream = idatCount > 1 ? joined.data() : firstIdat;
    const size_t streamSize = idatTotal;

    // [Stream] A zlib header of deflate without a dictionary; the checksum after the data is
    // not read (as the libpng path is set up).
    if (streamSize < 2) return false;
    const uint8_t cmf = stream[0], flg = stream[1];
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (flg & 0x20) || (uint32_t(cmf) << 8 | flg) % 31 != 0)
        return false;

    const size_t channels = colour == 6 ? 4 : colour == 2 ? 3 : colour == 4 ? 2 : 1;
    const size_t rowBytes = (size_t(w) * channels * depth + 7) / 8;
    const size_t bpp = std::max<size_t>(1, channels * depth / 8);
    const size_t rawRow = rowBytes + 1;
    const size_t rawSize = rawRow * h;
    const size_t outRow = size_t(w) * 4;
    const size_t outSize = outRow * h;
    // zlib refuses a distance past the window the header names, which the inflate here does
    // not check: a smaller window is taken only when the data fits in it.
    if ((cmf >> 4) < 7 && rawSize > (size_t(1) << ((cmf >> 4) + 8))) return false;
    // The inflated rows lie at the end of the pixel storage and are turned into pixels from
    // the top: a row is read out (into `cur`) before any pixel is written over it, and the
    // pixels of the rows above never reach the rows still to read.
    const size_t lead = outRow > rawRow ? (outRow - rawRow) * (h - 1) : 0;
    const size_t storage = std::max(outSize, lead + rawSize);
    out.reserve((storage + 3) / 4);
    adviseHugePages(out.data(), storage);
    out.resize((storage + 3) / 4);
    uint8_t* base = reinterpret_cast<uint8_t*>(out.data());
    uint8_t* raw = base + (storage - rawSize);
    if (libdeflate_deflate_decompress(decompressor(), stream + 2, streamSize - 2, raw, rawSize, nullptr) !=
        LIBDEFLATE_SUCCESS)
        return false;

    // Two row buffers: the row being unfiltered and the previous unfiltered row, when the
    // next row needs it and the inflated row itself will be written over.
    std::unique_ptr<uint8_t[]> rows(new uint8_t[3 * rowBytes]());
    const uint8_t* zeros = rows.get();
    uint8_t* buffers[2] = {rows.get() + rowBytes, rows.get() + 2 * rowBytes};
    const uint8_t* prev = zeros;
    const uint8_t bitMask = uint8_t((1u << depth) - 1);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* in = raw + y * rawRow;
        uint8_t* spare = buffers[0] == prev ? buffers[1] : buffers[0];
        const uint8_t* row = in + 1;
        // An RGBA row without a filter is read where it was inflated; any other is copied out
        // first, since its pixels reach over it.
        if (in[0] != 0 || colour != 6) {
            if (!unfilter(in[0], in + 1, prev, spare, rowBytes, bpp)) return false;
            row = spare;
        }
        const bool nextNeedsRow = y + 1 < h && raw[(y + 1) * rawRow] >= 2;
        if (nextNeedsRow && row != spare) {
            std::memcpy(spare, row, rowBytes);
            row = spare;
        }
        prev = nextNeedsRow ? spare : zeros;
        uint32_t* o = reinterpret_cast<uint32_t*>(base + y * outRow);
        switch (colour) {
            case 6: rgbaToPixels(row, o, w); break;
            case 2:
                for (size_t x = 0; x < w; ++x) o[x] = argb(0xFF, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
                break;
            case 4:
                for (size_t x = 0; x < w; ++x) {
                    const uint32_t g = row[2 * x];
                    o[x] = argb(row[2 * x + 1], g, g, g);
                }
                break;
            case 0:
                for (size_t x = 0; x < w; ++x) {
                    const uint32_t g = row[x];
                    o[x] = argb(0xFF, g, g, g);
                }
                break;
            default: {
                // Palette indices, the leftmost pixel in the high bits; an index past the
                // palette is left to libpng.
                uint8_t highest = 0;
                if (depth == 8) {
                    for (size_t x = 0; x < w; ++x) {
                        highest = std::max(highest, row[x]);
                        o[x] = palette[row[x]];
                    }
                } else {
                    const unsigned perByte = 8u / depth;
                    for (size_t x = 0; x < w; ++x) {
                        const unsigned shift = 8u - depth * unsigned(x % perByte + 1);
                        const uint8_t index = uint8_t(row[x / perByte] >> shift) & bitMask;
                        highest = std::max(highest, index);
                        o[x] = palette[index];
                    }
                }
                if (highest >= paletteSize) return false;
                break;
            }
        }
    }
    out.resize(size_t(w) * h);
    pixels.width = Int(w);
    pixels.height = Int(h);
    return true;
}

}  // namespace platform::png
