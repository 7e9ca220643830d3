#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/display/BitmapData.h"
#include "platform/display/BitmapScale.h"

namespace platform {
namespace {

// Every pixel differs: opaque, y in green, x in blue.
Ref<BitmapData> picture(Int w, Int h) {
    auto b = makeRef<BitmapData>(w, h, true, 0u);
    for (Int y = 0; y < h; ++y)
        for (Int x = 0; x < w; ++x)
            b->setPixel32(x, y, 0xFF400000u | uint32_t(y * 9 & 0xFF) << 8 | uint32_t(x * 7 & 0xFF));
    return b;
}

// Growing blends the two nearest pixels exactly as drawing through the scale does; an axis
// that keeps its size is a growing one (scale 1).
TEST(BitmapScaleTest, GrowingMatchesSmoothDrawingAndNearestMatchesPlainDrawing) {
    auto src = picture(7, 5);
    src->setPixel32(0, 0, 0x00FF0000u);
    src->setPixel32(3, 2, 0x80FFFFFFu);
    src->setPixel32(6, 4, 0x01203040u);
    const std::pair<Float, Float> sizes[] = {{64, 40}, {40.9, 20.2}, {7, 50}, {13.5, 5}, {7, 5}};
    for (bool smooth : {true, false}) {
        for (const auto& [w, h] : sizes) {
            Ref<BitmapData> mine = scaleBitmap(*src, w, h, smooth);
            BitmapData drawn(Int(w), Int(h), true, 0u);
            Matrix m(w / 7, 0, 0, h / 5);
            drawn.draw(src.get(), &m, nullptr, BlendMode::NORMAL, nullptr, smooth);
            ASSERT_EQ(mine->get_width(), drawn.get_width());
            ASSERT_EQ(mine->get_height(), drawn.get_height());
            for (Int y = 0; y < drawn.get_height(); ++y)
                for (Int x = 0; x < drawn.get_width(); ++x)
                    ASSERT_EQ(mine->getPixel32(x, y), drawn.getPixel32(x, y))
                        << w << "x" << h << (smooth ? " smooth" : "") << " at " << x << "," << y;
        }
    }
    // Shrinking without smoothing picks the nearest pixel too.
    Ref<BitmapData> small = scaleBitmap(*src, 3, 2, false);
    BitmapData drawn(3, 2, true, 0u);
    Matrix m(3.0 / 7, 0, 0, 2.0 / 5);
    drawn.draw(src.get(), &m, nullptr, BlendMode::NORMAL, nullptr, false);
    for (Int y = 0; y < 2; ++y)
        for (Int x = 0; x < 3; ++x) EXPECT_EQ(small->getPixel32(x, y), drawn.getPixel32(x, y));
}

// Shrinking averages every pixel an output pixel covers, in proportion, premultiplied.
TEST(BitmapScaleTest, ShrinkingAveragesTheCoveredArea) {
    // A checkerboard halved: every output pixel covers two white and two black pixels.
    auto board = makeRef<BitmapData>(4, 4, true, 0u);
    for (Int y = 0; y < 4; ++y)
        for (Int x = 0; x < 4; ++x) board->setPixel32(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    Ref<BitmapData> half = scaleBitmap(*board, 2, 2, true);
    for (Int y = 0; y < 2; ++y)
        for (Int x = 0; x < 2; ++x) EXPECT_EQ(half->getPixel32(x, y), 0xFF808080u);

    // A clear pixel beside an opaque red one adds no colour, only transparency.
    auto pair = makeRef<BitmapData>(2, 1, true, 0u);
    pair->setPixel32(1, 0, 0xFFFF0000u);
    EXPECT_EQ(scaleBitmap(*pair, 1, 1, true)->getPixel32(0, 0), 0x80FF0000u);

    // Three pixels into two: the middle one is shared half and half.
    auto row = makeRef<BitmapData>(3, 1, true, 0u);
    row->setPixel32(0, 0, 0xFF000000u);
    row->setPixel32(1, 0, 0xFF0000C0u);
    row->setPixel32(2, 0, 0xFF0000FFu);
    Ref<BitmapData> two = scaleBitmap(*row, 2, 1, true);
    EXPECT_EQ(two->getPixel32(0, 0), 0xFF000040u);  // 2/3 of 0 and 1/3 of 192
    EXPECT_EQ(two->getPixel32(1, 0), 0xFF0000EAu);  // 1/3 of 192 and 2/3 of 255
}

// A large opaque image stays opaque and keeps a plain area's colour exactly, whatever the
// ratio; the axes can shrink and grow at once.
TEST(BitmapScaleTest, OpaqueStaysOpaqueAndPlainStaysPlain) {
    auto plain = makeRef<BitmapData>(192, 108, true, 0xFF336699u);
    for (const auto& [w, h] : {std::pair<Float, Float>{128, 72}, {37, 11}, {1, 1}, {300, 50}, {191, 107}}) {
        Ref<BitmapData> out = scaleBitmap(*plain, w, h, true);
        ASSERT_EQ(out->get_width(), Int(w));
        for (Int y = 0; y < out->get_height(); ++y)
            for (Int x = 0; x < out->get_width(); ++x)
                ASSERT_EQ(out->getPixel32(x, y), 0xFF336699u) << w << "x" << h;
    }
}

TEST(BitmapScaleTest, DegenerateSizesGiveClearOrEmptyBitmaps) {
    auto src = picture(4, 4);
    for (Float bad : {0.0, 0.5, -3.0, std::nan(""), double(INFINITY)}) {
        Ref<BitmapData> out = scaleBitmap(*src, bad, 4, true);
        EXPECT_EQ(out->get_width(), 0) << bad;
    }
    BitmapData empty(0, 0, true, 0u);
    Ref<BitmapData> out = scaleBitmap(empty, 5, 5, true);
    ASSERT_EQ(out->get_width(), 5);
    EXPECT_EQ(out->getPixel32(2, 2), 0u);
}

// A large image is mixed in bands of rows at once: the pixels are those of one band.
TEST(BitmapScaleTest, BandsOfRowsMixAsOneBand) {
    auto source = makeRef<BitmapData>(1210, 803, true, 0u);
    uint32_t* p = source->mutableData();
    for (Int y = 0; y < 803; ++y)
        for (Int x = 0; x < 1210; ++x)
            *p++ = uint32_t((x * 7 + y * 13) % 256) << 24 | (uint32_t(x * y) & 0xFFFFFFu);
    for (const auto& size : {std::pair<Float, Float>{517, 301}, {1210, 1650}, {333, 803}}) {
        const Ref<BitmapData> one = scaleBitmapInBands(*source, size.first, size.second, true, 1);
        for (Int bands : {2, 3, 4, 7}) {
            const Ref<BitmapData> many = scaleBitmapInBands(*source, size.first, size.second, true, bands);
            ASSERT_EQ(many->get_width(), one->get_width());
            ASSERT_EQ(many->get_height(), one->get_height());
            EXPECT_EQ(std::memcmp(many->data(), one->data(),
                                  size_t(one->get_width()) * size_t(one->get_height()) * 4),
                      0)
                << size.first << "x" << size.second << " in " << bands << " bands";
        }
    }
}

}  // namespace
}  // namespace platform
