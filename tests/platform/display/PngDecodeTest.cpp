/*
 * Encodes small images with libpng in memory and checks what BitmapData decodes from them. A
 * PngSpec describes one image; packRows lays out its samples and writePng turns them into a file.
 * The first tests compare the decoded pixels with values given by hand or computed from the
 * position, and check that bad files are refused. The last test runs many generated and damaged
 * files through both the libpng decoder and the normal entry point, which must agree in size,
 * pixels and error text.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngFastDecode.h"

using namespace platform;

// Every colour type and bit depth the format has, written by libpng's low-level writer and
// compared pixel by pixel with the raw values: no gamma or colour-space conversion.
namespace {

// The cases below fill this struct by position, so the order of the fields matters: a field added
// in the middle would shift the values after it. Samples and expected colours run row by row from
// the top, and expected holds one ARGB word per pixel.
struct PngSpec {
    const char* name;
    int colorType;
    int depth;
    bool interlaced = false;
    // Samples of each pixel, channel by channel, at the file's bit depth.
    std::vector<uint16_t> samples = {};
    uint32_t width = 0, height = 1;
    std::vector<png_color> palette = {};
    // May be shorter than the palette; the entries past its end are opaque.
    std::vector<uint8_t> paletteAlpha = {};
    // tRNS colour of grey or RGB images (grey uses red).
    bool transparentColour = false;
    // libpng orders these fields index, red, green, blue, gray. So {0, 1, 2, 3, 0} names an RGB
    // colour and {0, 0, 0, 0, 0x40} a grey level.
    png_color_16 transparent = {};
    double gamma = 0;  // a gAMA chunk when > 0
    std::vector<uint32_t> expected = {};
    // The row filters the writer may choose (libpng's default when 0) and its compression.
    int filters = 0;
    // Any negative value leaves libpng's own level in place, because writePng sets only levels
    // from 0 up.
    int level = -1;
};

// Gives the samples per pixel that the file stores, not the channels of the decoded colour: a
// palette pixel is one index even though it decodes to four channels.
int channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        default: return 4;
    }
}

// libpng calls this for each piece of output. The pointer it hands back is the vector that
// writePng registered with png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void writerError(png_structp png, png_const_charp message) {
    ADD_FAILURE() << "libpng writer: " << message;
    // libpng requires that an error handler does not return, so control jumps back to the setjmp
    // in writePng, which frees the structs and reports false.
    longjmp(png_jmpbuf(png), 1);
}

// Packs the samples MSB first at the bit depth, one row at a time.
std::vector<std::vector<uint8_t>> packRows(const PngSpec& s) {
    const int n = channels(s.colorType);
    std::vector<std::vector<uint8_t>> rows(s.height);
    for (uint32_t y = 0; y < s.height; ++y) {
        std::vector<uint8_t>& row = rows[y];
        // Rounds up to whole bytes: nine 1-bit pixels need (9 + 7) / 8 = 2. The zero fill matters
        // too, because narrow samples are only OR-ed in.
        row.assign((size_t(s.width) * n * s.depth + 7) / 8, 0);
        for (uint32_t i = 0; i < s.width * uint32_t(n); ++i) {
            const uint16_t v = s.samples[y * s.width * n + i];
            if (s.depth == 16) {
                // PNG stores 16-bit samples with the high byte first, whatever the machine's own
                // order.
                row[i * 2] = uint8_t(v >> 8);
                row[i * 2 + 1] = uint8_t(v);
            } else if (s.depth == 8) {
                row[i] = uint8_t(v);
            } else {
                const size_t bit = size_t(i) * s.depth;
                // The second 2-bit sample starts at bit 2 and is shifted left by 8 − 2 − 2 = 4,
                // just below the first one. A sample too large for the depth would spill into its
                // neighbour.
                row[bit / 8] |= uint8_t(v << (8 - s.depth - bit % 8));
            }
        }
    }
    return rows;
}

bool writePng(const PngSpec& s, std::vector<uint8_t>& out) {
    std::vector<std::vector<uint8_t>> rows = packRows(s);
    std::vector<png_bytep> pointers;
    // These point into the rows' own buffers, so rows must not be resized or destroyed before the
    // image is written.
    for (auto& r : rows) pointers.push_back(r.data());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, writerError, nullptr);
    png_infop info = png_create_info_struct(png);
    // The vectors are built before this point, so a jump from writerError finds them alive and the
    // return destroys them as usual. An object with a destructor created after setjmp would be
    // skipped by the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.depth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    // tRNS has two forms: a list of alphas for the palette entries here, and a single transparent
    // colour for grey and RGB below.
    if (!s.paletteAlpha.empty())
        png_set_tRNS(png, info, s.paletteAlpha.data(), int(s.paletteAlpha.size()), nullptr);
    if (s.transparentColour) {
        png_color_16 t = s.transparent;
        png_set_tRNS(png, info, nullptr, 0, &t);
    }
    if (s.gamma > 0) png_set_gAMA(png, info, s.gamma);
    // Filter and level affect how rows are encoded, so they have to be set before the first row is
    // written.
    if (s.filters) png_set_filter(png, PNG_FILTER_TYPE_BASE, s.filters);
    if (s.level >= 0) png_set_compression_level(png, s.level);
    png_write_info(png, info);
    // Takes full rows even for an interlaced image, as libpng splits them into the seven passes
    // itself.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// 16-bit samples near b * 257 so that rounding to 8 bits gives b without a tie.
constexpr uint16_t s16(uint8_t b) { return uint16_t(b * 257 + (b < 128 ? 40 : -40)); }

// The values in each entry are name, colour type, depth, interlaced, samples, width, height,
// palette, palette alphas, whether a transparent colour is set, that colour, gamma and the
// expected pixels. Filters and level keep their defaults.
std::vector<PngSpec> cases() {
    std::vector<PngSpec> c;
    // Nine pixels, so that the last one falls into a second byte.
    c.push_back({"grey 1-bit",
                 PNG_COLOR_TYPE_GRAY,
                 1,
                 false,
                 {0, 1, 1, 0, 1, 0, 0, 1, 1},
                 9,
                 1,
                 {},
                 {},
                 false,
                 {},
                 0,
                 {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000,
                  0xFFFFFFFF, 0xFFFFFFFF}});
    // Narrow grey samples are stretched to the full range: 255 / 3 = 85, so 1 becomes 0x55 and 2
    // becomes 0xAA.
    c.push_back({"grey 2-bit",
                 PNG_COLOR_TYPE_GRAY,
                 2,
                 false,
                 {0, 1, 2, 3, 2},
                 5,
                 1,
                 {},
                 {},
                 false,
                 {},
                 0,
                 {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF, 0xFFAAAAAA}});
    // The step is 255 / 15 = 17, so 7 becomes 119, which is 0x77.
    c.push_back({"grey 4-bit",
                 PNG_COLOR_TYPE_GRAY,
                 4,
                 false,
                 {0, 7, 15},
                 3,
                 1,
                 {},
                 {},
                 false,
                 {},
                 0,
                 {0xFF000000, 0xFF777777, 0xFFFFFFFF}});
    c.push_back({"grey 8-bit",
                 PNG_COLOR_TYPE_GRAY,
                 8,
                 false,
                 {0x00, 0x7F, 0xC3},
                 3,
                 1,
                 {},
                 {},
                 false,
                 {},
                 0,
                 {0xFF000000, 0xFF7F7F7F, 0xFFC3C3C3}});
    // s16(0x10) is 16 × 257 + 40 = 4152; divided by 257 it is about 16.2, and its high byte is 16
    // as well, so rounding and taking the high byte agree.
    c.push_back({"grey 16-bit",
                 PNG_COLOR_TYPE_GRAY,
                 16,
                 false,
                 {s16(0x10), s16(0x7F), s16(0xF0)},
                 3,
                 1,
                 {},
                 {},
                 false,
                 {},
                 0,
                 {0xFF101010, 0xFF7F7F7F, 0xFFF0F0F0}});
    // The pixel that matches the transparent colour gets alpha 0 but keeps its grey, so 0x00404040
    // is expected and not 0.
    c.push_back({"grey 8-bit tRNS",
                 PNG_COLOR_TYPE_GRAY,
                 8,
                 false,
                 {0x20, 0x40},
                 2,
                 1,
                 {},
                 {},
                 true,
                 {0, 0, 0, 0, 0x40},
                 0,
                 {0xFF202020, 0x00404040}});
    // The second pixel is white with alpha 0; its colour must survive decoding.
    c.push_back({"grey+alpha 8-bit",
                 PNG_COLOR_TYPE_GRAY_ALPHA,
                 8,
                 false,
                 {0x40, 0x80, 0xFF, 0x00},
                 2,
                 1,
                 {},
                 {},
                 false,
                 {},
                 0,
                 {0x80404040, 0x00FFFFFF}});
    c.push_back({"grey+alpha 16-bit",
                 PNG_COLOR_TYPE_GRAY_ALPHA,
                 16,
                 false,
                 {s16(0x40), s16(0x80)},
                 1,
                 1,
                 {},
                 {},
                 false,
                 {},
                 0,
                 {0x80404040}});
    c.push_back({"rgb 8-bit",
                 PNG_COLOR_TYPE_RGB,
                 8,
                 false,
                 {1, 2, 3, 0xFE, 0x80, 0x7F},
                 2,
                 1,
                 {},
                 {},
                 false,
                 {},
                 0,
                 {0xFF010203, 0xFFFE807F}});
    c.push_back({"rgb 16-bit",
                 PNG_COLOR_TYPE_RGB,
                 16,
                 false,
                 {s16(0x12), s16(0x80), s16(0xEF)},
                 1,
                 1,
                 {},
                 {},
                 false,
                 {},
                 0,
                 {0xFF1280EF}});
    // All three samples have to match for a pixel to become transparent, which here is the second
    // one.
    c.push_back({"rgb 8-bit tRNS",
                 PNG_COLOR_TYPE_RGB,
                 8,
                 false,
                 {9, 8, 7, 1, 2, 3},
                 2,
                 1,
                 {},
                 {},
                 true,
                 {0, 1, 2, 3, 0},
                 0,
                 {0xFF090807, 0x00010203}});
    c.push_back({"rgba 8-bit",
                 PNG_COLOR_TYPE_RGB_ALPHA,
                 8,
                 false,
                 {0x11, 0x22, 0x33, 0x44},
                 1,
                 1,
                 {},
                 {},
                 false,
                 {},
                 0,
                 {0x44112233}});
    c.push_back({"rgba 16-bit",
                 PNG_COLOR_TYPE_RGB_ALPHA,
                 16,
                 false,
                 {s16(0x11), s16(0x22), s16(0xCC), s16(0x99)},
                 1,
                 1,
                 {},
                 {},
                 false,
                 {},
                 0,
                 {0x991122CC}});
    // The same two-entry palette is stored with indices of each width, so only the unpacking
    // differs. One alpha is given for two entries, so entry 1 must come out opaque.
    for (int depth : {1, 2, 4, 8}) {
        PngSpec p{"palette", PNG_COLOR_TYPE_PALETTE, depth};
        p.palette = {{0x10, 0x20, 0x30}, {0xA0, 0xB0, 0xC0}};
        p.paletteAlpha = {0x80};
        p.samples = {0, 1, 1, 0};
        p.width = 4;
        p.expected = {0x80102030, 0xFFA0B0C0, 0xFFA0B0C0, 0x80102030};
        c.push_back(p);
    }
    // A gamma of 1.0 asks a converting decoder to brighten mid-tones; raw values must stay.
    c.push_back({"rgb gAMA 1.0",
                 PNG_COLOR_TYPE_RGB,
                 8,
                 false,
                 {0x7F, 0x40, 0x20},
                 1,
                 1,
                 {},
                 {},
                 false,
                 {},
                 1.0,
                 {0xFF7F4020}});
    c.push_back({"rgb 16-bit gAMA 1.0",
                 PNG_COLOR_TYPE_RGB,
                 16,
                 false,
                 {s16(0x7F), s16(0x40), s16(0x20)},
                 1,
                 1,
                 {},
                 {},
                 false,
                 {},
                 1.0,
                 {0xFF7F4020}});
    return c;
}

// An interlaced image large enough for all seven passes; every pixel tells where it is.
PngSpec interlaced(int colorType, int depth) {
    PngSpec p{"interlaced", colorType, depth, true};
    p.width = 13;
    p.height = 11;
    // Suits types with 3 or 4 channels only: with fewer, the expected words built from r, g and b
    // would not match the stored samples.
    const int n = channels(colorType);
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            // None of these wraps round: the largest are 12 × 19 = 228, 10 × 23 = 230 and 22 × 7 =
            // 154, and alpha goes no lower than 255 − 12 × 10 = 135. Red alone tells the column
            // and green the row, so a misplaced pixel shows where it came from.
            const uint8_t r = uint8_t(x * 19), g = uint8_t(y * 23), b = uint8_t((x + y) * 7),
                          a = uint8_t(255 - x * y);
            const uint8_t v[4] = {r, g, b, a};
            // At 16 bits the samples go through s16, so the same 8-bit expected values hold for
            // both depths.
            for (int k = 0; k < n; ++k) p.samples.push_back(depth == 16 ? s16(v[k]) : v[k]);
            p.expected.push_back((n == 4 ? uint32_t(a) << 24 : 0xFF000000u) | uint32_t(r) << 16 |
                                 uint32_t(g) << 8 | b);
        }
    return p;
}

// Encodes the image, decodes it and compares every pixel. The sizes are asserted first because the
// loops use the spec's size; a failed assertion leaves only this function, so the caller goes on
// with its next image.
void expectDecodes(const PngSpec& s) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writePng(s, bytes)) << s.name;
    Ref<BitmapData> b = BitmapData::fromPNG(bytes);
    ASSERT_EQ(b->get_width(), Int(s.width)) << s.name;
    ASSERT_EQ(b->get_height(), Int(s.height)) << s.name;
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x)
            EXPECT_EQ(b->getPixel32(Int(x), Int(y)), s.expected[y * s.width + x])
                << s.name << " depth " << s.depth << " at " << x << "," << y << std::hex << " got 0x"
                << b->getPixel32(Int(x), Int(y)) << " want 0x" << s.expected[y * s.width + x];
}

}  // namespace

TEST(PngDecode, EveryColourTypeAndDepthGivesItsRawValues) {
    for (const PngSpec& s : cases()) expectDecodes(s);
}

TEST(PngDecode, InterlacedImagesPlaceEveryPass) {
    for (int depth : {8, 16}) {
        expectDecodes(interlaced(PNG_COLOR_TYPE_RGB_ALPHA, depth));
        expectDecodes(interlaced(PNG_COLOR_TYPE_RGB, depth));
    }
}

TEST(PngDecode, ACorruptChunkIsRefused) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writePng(interlaced(PNG_COLOR_TYPE_RGB_ALPHA, 16), bytes));
    // Find the image data chunk and damage its first compressed byte.
    size_t at = 8;
    while (at + 8 < bytes.size() && std::memcmp(&bytes[at + 4], "IDAT", 4) != 0)
        at += 12 + (size_t(bytes[at]) << 24 | size_t(bytes[at + 1]) << 16 | size_t(bytes[at + 2]) << 8 |
                    bytes[at + 3]);
    ASSERT_LT(at + 8, bytes.size());
    // The chunk's data begins at at + 8, so this flips one bit in its second byte, and the
    // checksum stored after the data no longer matches.
    bytes[at + 9] ^= 0x40;
    try {
        BitmapData::fromPNG(bytes);
        // Reached only if decoding did not throw, which is the failure here.
        ADD_FAILURE() << "decoded";
    } catch (const Error& e) {
        // rfind with position 0 can match only at the start, so this tests for the prefix and
        // leaves the rest of the message open.
        EXPECT_EQ(std::string(e.what()).rfind("Invalid PNG image: ", 0), 0u) << e.what();
    }
}

TEST(PngDecode, SizesBeyondTheBitmapLimitAreRefusedBeforeDecoding) {
    PngSpec wide{"wide", PNG_COLOR_TYPE_GRAY, 1};
    // One pixel past the limit in width. With a single row of 1-bit zeros the file itself stays
    // tiny, so only the declared size can be the reason for the refusal.
    wide.width = uint32_t(BitmapData::MAX_SIZE) + 1;
    wide.samples.assign(wide.width, 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writePng(wide, bytes));
    try {
        BitmapData::fromPNG(bytes);
        ADD_FAILURE() << "decoded";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Invalid PNG image: ", 0), 0u) << e.what();
    }
}

// The decoding of the common kinds against libpng's: the same pixels for every file it takes,
// and for every other file (other kinds, damaged or cut files) what libpng gives, pixels or
// message.
namespace {

// Holds either pixels or an error text, so success and refusal can be compared in the same way; an
// empty error means that decoding succeeded.
struct Outcome {
    Int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::string error;
};

// Runs a decoder and turns a thrown Error into text. Other exceptions pass through and fail the
// test.
template <class Decode>
Outcome outcomeOf(Decode decode) {
    Outcome o;
    try {
        BitmapData::Pixels p = decode();
        o.width = p.width;
        o.height = p.height;
        o.pixels = std::move(p.data);
    } catch (const Error& e) {
        o.error = e.what();
    }
    return o;
}

// True when the common decoding took the file.
bool expectDecodesAsLibpng(const std::vector<uint8_t>& bytes, const std::string& what) {
    // libpng's result is the reference. The label names the file in every message, as the helper
    // runs for thousands of them.
    const Outcome want = outcomeOf([&] { return png::decodeWithLibpng(bytes.data(), bytes.size()); });
    const Outcome got = outcomeOf([&] { return BitmapData::decodePNG(bytes.data(), bytes.size()); });
    EXPECT_EQ(got.error, want.error) << what;
    EXPECT_EQ(got.width, want.width) << what;
    EXPECT_EQ(got.height, want.height) << what;
    // Compared as a bool, so that a mismatch prints the label and not two whole pixel arrays.
    EXPECT_TRUE(got.pixels == want.pixels) << what;
    BitmapData::Pixels fast;
    // decodePNG does not tell which decoder produced its result, so the fast one is called once
    // more directly to learn whether it took the file.
    const bool took =
        png::decodeFast(bytes.data(), bytes.size(), uint32_t(BitmapData::MAX_SIZE), uint64_t(1) << 26, fast);
    if (took) {
        // The fast decoder may decline a file, but it must not accept one that libpng refuses.
        EXPECT_TRUE(want.error.empty()) << what << ": libpng refuses it with " << want.error;
    }
    return took;
}

// A picture of the kind with every sample different from its neighbours, so that every
// filter has work.
PngSpec varied(int colorType, int depth, uint32_t width, uint32_t height, int filters, std::mt19937& rng) {
    PngSpec p{"varied", colorType, depth};
    p.width = width;
    p.height = height;
    p.filters = filters;
    p.level = 9;
    const int n = channels(colorType);
    // The largest sample the depth can hold, 15 at depth 4, used as a mask so that packRows gets
    // no sample that is too wide.
    const uint32_t top = (1u << depth) - 1;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // Depths 1, 2 and 4 use every possible index, 2, 4 and 16 entries. Depth 8 stops at 5 + 8
        // × 20 = 165, so the palette is shorter than the index range, and indices are drawn below
        // that count to stay valid.
        const uint32_t entries = std::min<uint32_t>(top + 1, 5 + depth * 20);
        for (uint32_t i = 0; i < entries; ++i)
            p.palette.push_back({uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
        // Only the first half of the entries gets an alpha, which covers a tRNS list shorter than
        // the palette.
        for (uint32_t i = 0; i < entries / 2; ++i) p.paletteAlpha.push_back(uint8_t(rng()));
        for (uint32_t i = 0; i < width * height; ++i) p.samples.push_back(uint16_t(rng() % entries));
        return p;
    }
    for (uint32_t i = 0; i < width * height * uint32_t(n); ++i)
        p.samples.push_back(uint16_t(rng() % 3 ? (i * 7 + i / width * 3) & top : rng() & top));
    return p;
}

}  // namespace

TEST(PngDecode, TheCommonKindsDecodeAsLibpngDecodesThemAndEveryOtherFileIsLeftToIt) {
    // A fixed seed makes each run build the same files and the same damage. All random draws share
    // this generator, so a new kind or size changes every file and every damage after it.
    std::mt19937 rng(11);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    auto add = [&](const PngSpec& s, const std::string& what) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writePng(s, bytes)) << what;
        files.emplace_back(what, std::move(bytes));
    };
    for (const PngSpec& s : cases()) add(s, s.name);
    add(interlaced(PNG_COLOR_TYPE_RGB_ALPHA, 8), "interlaced");
    // common states whether png::decodeFast is expected to take files of this kind; the last two
    // kinds must be left to libpng.
    struct Kind {
        int colorType, depth;
        bool common;
    };
    const Kind kinds[] = {{PNG_COLOR_TYPE_RGB_ALPHA, 8, true}, {PNG_COLOR_TYPE_RGB, 8, true},
                          {PNG_COLOR_TYPE_GRAY, 8, true},      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, true},
                          {PNG_COLOR_TYPE_PALETTE, 8, true},   {PNG_COLOR_TYPE_PALETTE, 4, true},
                          {PNG_COLOR_TYPE_PALETTE, 2, true},   {PNG_COLOR_TYPE_PALETTE, 1, true},
                          {PNG_COLOR_TYPE_GRAY, 4, false},     {PNG_COLOR_TYPE_RGB_ALPHA, 16, false}};
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                           PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    // Small ones (the writer names a small zlib window) and one past 32 KB of rows.
    const uint32_t sizes[][2] = {{1, 1}, {7, 3}, {61, 9}, {257, 40}};
    // Ten kinds, six filter choices and four sizes make 240 files. The largest as 8-bit RGBA has
    // 40 rows of 257 × 4 + 1 bytes, 41160 in all, which is past 32 KB.
    for (const Kind& k : kinds)
        for (int f : filters)
            for (const auto& size : sizes) {
                const std::string what = "type " + std::to_string(k.colorType) + " depth " +
                                         std::to_string(k.depth) + " filters " + std::to_string(f) + " " +
                                         std::to_string(size[0]) + "x" + std::to_string(size[1]);
                add(varied(k.colorType, k.depth, size[0], size[1], f, rng), what);
                // The assertion inside add leaves only the lambda, so without this check
                // files.back() would be an earlier file under the wrong label.
                if (HasFatalFailure()) return;
                const bool took = expectDecodesAsLibpng(files.back().second, what);
                EXPECT_EQ(took, k.common) << what;
            }

    // Damaged copies: cut, a bit flipped, a byte inserted or overwritten anywhere.
    for (const auto& [what, bytes] : files) {
        // For the files from cases() and the interlaced one this is the first comparison between
        // the two decoders.
        expectDecodesAsLibpng(bytes, what);
        // Twelve copies of each file give every kind of damage three times, each at a random
        // place.
        for (int n = 0; n < 12; ++n) {
            std::vector<uint8_t> b = bytes;
            const size_t at = rng() % b.size();
            const int kind = n % 4;
            // The cut may fall at 0 and leave an empty file, for which both decoders must still
            // give the same outcome.
            if (kind == 0)
                b.resize(at);
            else if (kind == 1)
                b[at] ^= uint8_t(1u << (rng() % 8));
            else if (kind == 2)
                b.insert(b.begin() + std::ptrdiff_t(at), uint8_t(rng()));
            else
                b[at] = uint8_t(rng());
            // Only agreement is required, not refusal: an overwritten byte may happen to keep its
            // value, and some damage may leave the pixels intact. Whether the fast decoder took
            // the file is therefore ignored.
            expectDecodesAsLibpng(b, what + ", damage " + std::to_string(kind) + " at " + std::to_string(at));
        }
    }
}
