/*
 * Turns a bitmap into JPEG bytes in memory. encode checks the size, unpacks the pixels to tight
 * RGB rows and passes them to compress, which makes all the libjpeg calls. A library error jumps
 * back into compress, which returns false with a message, and encode throws only after that. The
 * vectors therefore live in encode, outside the frames a jump cuts off.
 */
#include "platform/display/JpegEncoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"

namespace platform {

namespace {

// base must stay the first member: onError casts the library's pointer to it back to the whole
// struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The library requires error_exit not to return, hence the jump; the text is formatted first,
// while info is still intact.
void onError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void onMessage(j_common_ptr, int) {}

// The library's part: its errors jump back here, where nothing that owns memory lives and
// no local changes after the jump point.
bool compress(const uint8_t* rgb, JDIMENSION w, JDIMENSION h, int quality, unsigned char** out,
              unsigned long* outSize, char* message) {
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    // Set before jpeg_create_compress, so that an error there lands here too.
    if (setjmp(errors.jump)) {
        std::memcpy(message, errors.message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    // The colour space must be known before jpeg_set_defaults, which derives its settings from it
    // and would also overwrite a quality set earlier.
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The library advances next_scanline. At w = 100, row 2 starts at byte 600.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rgb) + size_t(info.next_scanline) * w * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::vector<uint8_t> JpegEncoder::encode(const BitmapData& bitmap, Int quality) {
    const Int w = bitmap.get_width(), h = bitmap.get_height();
    if (w <= 0 || h <= 0) throw Error("JPEG: the bitmap is empty");
    if (w > JPEG_MAX_DIMENSION || h > JPEG_MAX_DIMENSION) throw Error("JPEG: the bitmap is too large");
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    const uint32_t* px = bitmap.data();
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        rgb[i * 3] = uint8_t(px[i] >> 16);
        rgb[i * 3 + 1] = uint8_t(px[i] >> 8);
        rgb[i * 3 + 2] = uint8_t(px[i]);
    }
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = compress(rgb.data(), JDIMENSION(w), JDIMENSION(h),
                             quality < 1     ? 1
                             : quality > 100 ? 100
                                             : quality,
                             &out, &outSize, message);
    std::vector<uint8_t> bytes;
    if (ok) bytes.assign(out, out + outSize);
    std::free(out);
    if (!ok) throw Error(std::string("JPEG: ") + message);
    return bytes;
}

}  // namespace platform
