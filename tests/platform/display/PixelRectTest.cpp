/*
 * Checks that PixelRect::deviceBounds maps a rectangle through a matrix, widens it by a margin and
 * rounds outwards to whole pixels, with x1 and y1 exclusive, and that unusable input gives an
 * empty result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/BitmapRenderer.h"

using namespace platform;

// The one rule by which both renderers find the pixels a drawing may touch.
TEST(PixelRect, DeviceBoundsCoverEveryTouchedPixel) {
    // In the quarter turn x becomes −y and y becomes x, so a 4 × 2 rectangle covers −2 to 0 by 0
    // to 4. Huge coordinates stop at 1000000000, which still fits an int.
    struct Case {
        const char* what;
        Rectangle r;
        Matrix m;
        Float margin;
        PixelRect want;
    } cases[] = {
        {"whole pixels", Rectangle(2, 3, 4, 5), Matrix(), 0, {2, 3, 6, 8}},
        {"parts of pixels", Rectangle(0.5, 0.25, 1, 1), Matrix(), 0, {0, 0, 2, 2}},
        {"moved and scaled", Rectangle(0, 0, 2, 2), Matrix(2, 0, 0, 3, 10, 20), 0, {10, 20, 14, 26}},
        {"a quarter turn", Rectangle(0, 0, 4, 2), Matrix(0, 1, -1, 0, 0, 0), 0, {-2, 0, 0, 4}},
        {"with a margin", Rectangle(2, 2, 2, 2), Matrix(), 1, {1, 1, 5, 5}},
        {"a hairline by its margin", Rectangle(5, 0, 0, 10), Matrix(), 1, {4, -1, 6, 11}},
        {"a hairline without a margin", Rectangle(5, 0, 0, 10), Matrix(), 0, {}},
        {"no content", Rectangle(5, 5, 0, 0), Matrix(), 1, {}},
        {"negative size", Rectangle(5, 5, -2, 2), Matrix(), 1, {}},
        {"NaN size", Rectangle(0, 0, NAN, 2), Matrix(), 1, {}},
        {"NaN matrix", Rectangle(0, 0, 2, 2), Matrix(NAN, 0, 0, 1, 0, 0), 0, {}},
        {"far away", Rectangle(0, 0, 1e300, 1), Matrix(), 0, {0, 0, 1000000000, 1}},
    };
    for (const Case& c : cases) {
        PixelRect got = PixelRect::deviceBounds(c.r, c.m, c.margin);
        EXPECT_EQ(got.empty(), c.want.empty()) << c.what;
        // For an empty result only empty() counts; its coordinates are not compared.
        if (!c.want.empty()) {
            EXPECT_TRUE(got.x0 == c.want.x0 && got.y0 == c.want.y0 && got.x1 == c.want.x1 &&
                        got.y1 == c.want.y1)
                << c.what << ": " << got.x0 << ", " << got.y0 << ", " << got.x1 << ", " << got.y1;
        }
    }
}
