#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "support/TempDir.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel::test {

using platform::BitmapData;

// A fresh graphic cache, and an empty "default" asset library that tests fill with images and
// texts held in memory.
class GraphicsTest : public ::testing::Test {
protected:
    TempDir dir;
    Ref<platform::AssetLibrary> library;

    // Made in the constructor, so that fixture members may use the cache.
    GraphicsTest() {
        VxG::initStatics();
        // The desktop build's render method.
        VxG::renderMethod = VxRenderMethod::DRAW_TILES;
        platform::Assets::reset();
        String error;
        library = platform::AssetLibrary::create("default", dir.str(), error);
        if (!library) throw std::runtime_error(error);
        platform::Assets::registerLibrary("default", library);
    }
    ~GraphicsTest() override {
        platform::Assets::reset();
        VxG::destroyStatics();
    }

    void addImage(const String& id, const Ref<BitmapData>& bitmap) {
        ASSERT_TRUE(library->addBytes(id, platform::AssetType::IMAGE, bitmap->encodePNG()));
    }
    void addText(const String& id, const String& text) {
        ASSERT_TRUE(
            library->addBytes(id, platform::AssetType::TEXT, std::vector<uint8_t>(text.begin(), text.end())));
    }
};

// A picture whose every pixel is different: opaque, the seed in red, y in green, x in blue.
inline Ref<BitmapData> picture(Int width, Int height, uint32_t seed = 0x40) {
    auto b = makeRef<BitmapData>(width, height, true, 0);
    for (Int y = 0; y < height; ++y)
        for (Int x = 0; x < width; ++x)
            b->setPixel32(x, y, 0xFF000000u | (seed & 0xFF) << 16 | static_cast<uint32_t>(y) << 8 | x);
    return b;
}

inline Ref<BitmapData> crop(const BitmapData& src, Int x, Int y, Int w, Int h) {
    auto b = makeRef<BitmapData>(w, h, true, 0);
    for (Int j = 0; j < h; ++j)
        for (Int i = 0; i < w; ++i) b->setPixel32(i, j, src.getPixel32(x + i, y + j));
    return b;
}

// The picture turned a quarter turn clockwise on the screen (its top row becomes its right
// column), and counter-clockwise.
inline Ref<BitmapData> turnedClockwise(const BitmapData& src) {
    Int w = src.get_width(), h = src.get_height();
    auto b = makeRef<BitmapData>(h, w, true, 0);
    for (Int y = 0; y < h; ++y)
        for (Int x = 0; x < w; ++x) b->setPixel32(h - 1 - y, x, src.getPixel32(x, y));
    return b;
}
inline Ref<BitmapData> turnedCounterClockwise(const BitmapData& src) {
    Int w = src.get_width(), h = src.get_height();
    auto b = makeRef<BitmapData>(h, w, true, 0);
    for (Int y = 0; y < h; ++y)
        for (Int x = 0; x < w; ++x) b->setPixel32(y, w - 1 - x, src.getPixel32(x, y));
    return b;
}

// The first differing pixel, or the empty text when both hold the same pixels.
inline std::string pixelDifference(const BitmapData& a, const BitmapData& b) {
    if (a.get_width() != b.get_width() || a.get_height() != b.get_height())
        return "size " + std::to_string(a.get_width()) + "x" + std::to_string(a.get_height()) + " vs " +
               std::to_string(b.get_width()) + "x" + std::to_string(b.get_height());
    for (Int y = 0; y < a.get_height(); ++y)
        for (Int x = 0; x < a.get_width(); ++x)
            if (a.getPixel32(x, y) != b.getPixel32(x, y)) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "pixel (%d, %d): %08X vs %08X", x, y, a.getPixel32(x, y),
                              b.getPixel32(x, y));
                return buf;
            }
    return "";
}

}  // namespace vexel::test
