#pragma once

#include <cstdint>
#include <string>

#include "platform/display/BitmapData.h"

namespace testutil {

// The bitmap as rows of characters: '#' where the pixel equals `on`, '.' elsewhere.
inline std::string mask(const platform::BitmapData& b, uint32_t on) {
    std::string s;
    for (int y = 0; y < b.get_height(); ++y) {
        for (int x = 0; x < b.get_width(); ++x) s += b.getPixel32(x, y) == on ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Rows of the bitmap, each pixel as eight hex digits, for readable failures.
inline std::string dump(const platform::BitmapData& b) {
    std::string s;
    char buf[12];
    for (int y = 0; y < b.get_height(); ++y) {
        for (int x = 0; x < b.get_width(); ++x) {
            std::snprintf(buf, sizeof buf, "%08X ", b.getPixel32(x, y));
            s += buf;
        }
        s += '\n';
    }
    return s;
}

}  // namespace testutil
