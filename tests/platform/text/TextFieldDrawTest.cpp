#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Num.h"
#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"

using namespace platform;

namespace {

// DejaVu Sans Mono at 16 pixels; its full block "█" fills the advance from the descent to
// the ascent, so ink edges are known exactly.
constexpr Float kMono = 9.6328125;
const char* const kBlock = "\xE2\x96\x88";

String blocks(int n) {
    String s;
    for (int i = 0; i < n; ++i) s += kBlock;
    return s;
}

TextField& setUp(TextField& tf, const String& text, uint32_t color = 0xFFFFFF, Float size = 16,
                 const String& font = "VCR OSD Mono") {
    tf.set_defaultTextFormat(TextFormat(font, size, color));
    tf.set_text(text);
    return tf;
}

// Where the pixels with some alpha are, and the alpha-weighted centre.
struct Ink {
    Int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;  // inclusive
    Float cx = 0, cy = 0, total = 0;
    bool any() const { return maxX >= 0; }
};
Ink inkOf(const BitmapData& b, Int x0 = 0, Int y0 = 0, Int x1 = -1, Int y1 = -1, uint32_t threshold = 0) {
    if (x1 < 0) x1 = b.get_width();
    if (y1 < 0) y1 = b.get_height();
    Ink ink;
    for (Int y = y0; y < y1; ++y)
        for (Int x = x0; x < x1; ++x) {
            uint32_t a = b.getPixel32(x, y) >> 24;
            if (a <= threshold) continue;
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            ink.cx += (x + 0.5) * a, ink.cy += (y + 0.5) * a, ink.total += a;
        }
    if (ink.total > 0) ink.cx /= ink.total, ink.cy /= ink.total;
    return ink;
}

void draw(BitmapData& b, const TextField& tf, Float tx = 0, Float ty = 0,
          const ColorTransform* ct = nullptr) {
    Matrix m(1, 0, 0, 1, tx, ty);
    b.draw(&tf, &m, ct);
}

}  // namespace

TEST(TextFieldDrawTest, EachAlignmentPutsTheInkWhereItsLinesStart) {
    struct Case {
        TextFormatAlign align;
        Float left, right;  // edges of the first line's ink
    };
    const Float w = 200;
    const Case cases[] = {
        {TextFormatAlign::LEFT, 2, 2 + 5 * kMono},
        {TextFormatAlign::CENTER, (w - 5 * kMono) / 2, (w + 5 * kMono) / 2},
        {TextFormatAlign::RIGHT, w - 2 - 5 * kMono, w - 2},
    };
    for (const Case& c : cases) {
        TextField tf;
        setUp(tf, blocks(5));
        tf.set_width(w);
        TextFormat f;
        f.align = c.align;
        tf.setTextFormat(f);
        BitmapData b(220, 40, true, 0);
        draw(b, tf);
        Ink ink = inkOf(b, 0, 0, -1, -1, 127);
        EXPECT_NEAR(ink.minX, c.left, 1) << static_cast<int>(c.align);
        EXPECT_NEAR(ink.maxX + 1, c.right, 1) << static_cast<int>(c.align);
    }

    // Justified: the wrapped first line reaches both gutters; the paragraph's last line
    // stays on the left.
    TextField tf;
    String text = blocks(2) + " " + blocks(2) + " " + blocks(2) + " " + blocks(2);
    setUp(tf, text);
    tf.set_width(4 + 9 * kMono);
    tf.set_wordWrap(true);
    TextFormat f;
    f.align = TextFormatAlign::JUSTIFY;
    tf.setTextFormat(f);
    ASSERT_EQ(tf.get_numLines(), 2);
    BitmapData b(120, 60, true, 0);
    draw(b, tf);
    const Int firstMid = num::toInt(tf.getLineMetrics(0).ascent);
    const Int secondMid = num::toInt(tf.getLineMetrics(0).height + tf.getLineMetrics(1).ascent);
    Ink first = inkOf(b, 0, firstMid, -1, firstMid + 1, 127);
    Ink second = inkOf(b, 0, secondMid, -1, secondMid + 1, 127);
    EXPECT_NEAR(first.minX, 2, 1);
    EXPECT_NEAR(first.maxX + 1, 2 + 9 * kMono, 1);
    // The extra space went into the two gaps: the middle pair moved right by half a column.
    EXPECT_EQ(b.getPixel32(num::toInt(2 + 3.5 * kMono - 1), firstMid) >> 24, 0u);
    EXPECT_NEAR(second.maxX + 1, 2 + 2 * kMono, 1);
}

TEST(TextFieldDrawTest, FractionalTranslationsMoveTheInkByTheirFraction) {
    // The edges of a solid block, to a fraction of a pixel: the first touched pixel's
    // far side less its coverage.
    auto leftEdge = [](const BitmapData& b, Int row) {
        for (Int x = 0; x < b.get_width(); ++x)
            if (uint32_t a = b.getPixel32(x, row) >> 24) return x + 1 - a / 255.0;
        return -1.0;
    };
    auto topEdge = [](const BitmapData& b, Int column) {
        for (Int y = 0; y < b.get_height(); ++y)
            if (uint32_t a = b.getPixel32(column, y) >> 24) return y + 1 - a / 255.0;
        return -1.0;
    };
    TextField tf;
    setUp(tf, kBlock);
    BitmapData base(40, 40, true, 0);
    draw(base, tf, 10, 5);
    const Float x0 = leftEdge(base, 15), y0 = topEdge(base, 16);
    EXPECT_NEAR(x0, 12, 0.2);  // the gutter (the block reaches slightly left of its pen)
    for (Float f : {0.25, 0.5, 0.75, 1.0, 2.25}) {
        BitmapData bx(40, 40, true, 0), by(40, 40, true, 0);
        draw(bx, tf, 10 + f, 5);
        draw(by, tf, 10, 5 + f);
        EXPECT_NEAR(leftEdge(bx, 15) - x0, f, 0.02) << f;
        EXPECT_NEAR(topEdge(by, 16) - y0, f, 0.02) << f;
        // Coverage is conserved: no ink is lost or gained by the shift.
        EXPECT_NEAR(inkOf(bx).total, inkOf(base).total, inkOf(base).total * 0.005) << f;
    }
}

TEST(TextFieldDrawTest, RangeColoursAndTheColourTransformReachThePixels) {
    TextField tf;
    setUp(tf, blocks(6));
    TextFormat red;
    red.color = 0xFF0000;
    tf.setTextFormat(red, 2, 4);
    const Int y = 10;
    auto centre = [](int i) { return num::toInt(2 + (i + 0.5) * kMono); };

    BitmapData b(80, 30, true, 0);
    draw(b, tf);
    EXPECT_EQ(b.getPixel32(centre(0), y), 0xFFFFFFFFu);
    EXPECT_EQ(b.getPixel32(centre(3), y), 0xFFFF0000u);
    EXPECT_EQ(b.getPixel32(centre(5), y), 0xFFFFFFFFu);

    // Recolouring after a draw shows at the next draw.
    TextFormat blue;
    blue.color = 0x0000FF;
    tf.setTextFormat(blue, 5, 6);
    BitmapData again(80, 30, true, 0);
    draw(again, tf);
    EXPECT_EQ(again.getPixel32(centre(3), y), 0xFFFF0000u);
    EXPECT_EQ(again.getPixel32(centre(5), y), 0xFF0000FFu);
    tf.set_textColor(0x00FF00);
    draw(again, tf);
    EXPECT_EQ(again.getPixel32(centre(3), y), 0xFF00FF00u);
    tf.set_textColor(0xFFFFFF);
    tf.setTextFormat(red, 2, 4);

    ColorTransform ct(0, 1, 1, 0.5);
    BitmapData t(80, 30, true, 0);
    draw(t, tf, 0, 0, &ct);
    EXPECT_EQ(t.getPixel32(centre(0), y), 0x8000FFFFu);
    EXPECT_EQ(t.getPixel32(centre(3), y), 0x80000000u);

    // Over an opaque picture the text blends and the picture stays opaque.
    BitmapData o(80, 30, false, 0xFF0000FF);
    draw(o, tf, 0, 0, &ct);
    EXPECT_EQ(o.getPixel32(centre(0), y), 0xFF0080FFu);
    EXPECT_EQ(o.getPixel32(centre(0), 29), 0xFF0000FFu);

    // Half-transparent white over half-transparent red: alpha 0.5 + 0.5 × 0.5, and the
    // colour weighted by what each contributes (2 : 1).
    BitmapData mixed(80, 30, true, 0);
    ColorTransform half(1, 1, 1, 0.5);
    draw(mixed, tf, 0, 0, &half);
    EXPECT_EQ(mixed.getPixel32(centre(3), y), 0x80FF0000u);
    tf.set_textColor(0xFFFFFF);
    draw(mixed, tf, 0, 0, &half);
    EXPECT_EQ(mixed.getPixel32(centre(3), y), 0xC0FFAAAAu);
    EXPECT_EQ(mixed.getPixel32(centre(0), y), 0xC0FFFFFFu);
}

TEST(TextFieldDrawTest, TextIsClippedToTheFieldAndTheClipRectangle) {
    TextField tf;
    setUp(tf, blocks(10));
    tf.set_width(30);
    tf.set_height(12);
    BitmapData b(120, 40, true, 0);
    draw(b, tf, 5.5, 3);
    Ink ink = inkOf(b);
    EXPECT_EQ(ink.maxX, 5 + 30 - 1 + 1);  // the box covers the pixel centres of 5.5 .. 35.5
    EXPECT_EQ(ink.maxY, 3 + 12 - 1);

    BitmapData c(120, 40, true, 0);
    Rectangle clip(10, 0, 8, 40);
    Matrix m(1, 0, 0, 1, 0, 0);
    tf.set_width(200);
    c.draw(&tf, &m, nullptr, BlendMode::NORMAL, &clip);
    Ink clipped = inkOf(c);
    EXPECT_EQ(clipped.minX, 10);
    EXPECT_EQ(clipped.maxX, 17);
}

TEST(TextFieldDrawTest, OtherMatricesAndBlendModesGoThroughALayer) {
    TextField tf;
    setUp(tf, blocks(3), 0xFF0000);
    tf.set_autoSize(TextFieldAutoSize::LEFT);
    BitmapData plain(200, 100, true, 0);
    draw(plain, tf);
    Ink one = inkOf(plain, 0, 0, -1, -1, 127);

    BitmapData scaled(200, 100, true, 0);
    Matrix twice(2, 0, 0, 2, 10, 10);
    scaled.draw(&tf, &twice, nullptr, BlendMode::NORMAL, nullptr, true);
    Ink two = inkOf(scaled, 0, 0, -1, -1, 127);
    EXPECT_NEAR(two.maxX - two.minX + 1, 2 * (one.maxX - one.minX + 1), 2);
    EXPECT_NEAR(two.minX, 10 + 2 * one.minX, 2);

    BitmapData turned(200, 100, true, 0);
    Matrix quarter;
    quarter.rotate(std::acos(-1.0) / 2);
    quarter.translate(60, 0);
    turned.draw(&tf, &quarter);
    Ink rot = inkOf(turned, 0, 0, -1, -1, 127);
    EXPECT_NEAR(rot.maxY - rot.minY, one.maxX - one.minX, 2);
    EXPECT_NEAR(rot.maxX - rot.minX, one.maxY - one.minY, 2);

    BitmapData added(60, 30, false, 0xFF404040);
    Matrix at(1, 0, 0, 1, 0, 0);
    added.draw(&tf, &at, nullptr, BlendMode::ADD);
    EXPECT_EQ(added.getPixel32(num::toInt(2 + kMono / 2), 10), 0xFFFF4040u);
    EXPECT_EQ(added.getPixel32(58, 28), 0xFF404040u);
}

TEST(TextFieldDrawTest, UnderlinesAndFallbackGlyphsAreDrawn) {
    TextField tf;
    setUp(tf, "ab cd", 0xFFFFFF, 16, "_sans");
    TextFormat u;
    u.underline = true;
    tf.setTextFormat(u, 0, 2);
    BitmapData b(100, 30, true, 0);
    draw(b, tf);
    // Below the baseline, under "ab" and not under "cd".
    const Int baseline = num::toInt(2 + tf.getLineMetrics(0).ascent);
    Ink under = inkOf(b, 0, baseline + 1, -1, baseline + 3, 127);
    ASSERT_TRUE(under.any());
    EXPECT_LE(under.minX, 3);
    EXPECT_LT(under.maxX, 2 + tf.getLineMetrics(0).width / 2);

    TextField cjk;
    setUp(cjk, "日本", 0xFFFFFF, 16, "_sans");
    BitmapData c(60, 30, true, 0);
    draw(c, cjk);
    Ink ink = inkOf(c, 0, 0, -1, -1, 127);
    ASSERT_TRUE(ink.any());
    EXPECT_GT(ink.maxX - ink.minX, 20);
}

TEST(TextFieldDrawTest, HugeFieldsThroughOtherMatricesDrawOnlyWhatLandsInTheBitmap) {
    TextField tf;
    setUp(tf, blocks(8));
    tf.set_width(1e6);
    tf.set_height(1e6);
    BitmapData b(64, 64, true, 0);
    Matrix m;
    m.rotate(0.1);
    m.translate(20, 10);
    b.draw(&tf, &m, nullptr, BlendMode::NORMAL, nullptr, true);
    Ink ink = inkOf(b, 0, 0, -1, -1, 127);
    ASSERT_TRUE(ink.any());
    EXPECT_NEAR(ink.minX, 20, 3);
    EXPECT_EQ(ink.maxX, 63);
}

TEST(TextFieldDrawTest, CopiesDrawTheSamePictureAsOneDrawEach) {
    // Copies of a text over a transparent bitmap, at whole, fractional and clipped
    // translations: one call gives what a draw per copy gives (one colour: up to a
    // rounding of the summed coverage; several colours: exactly).
    using Points = std::vector<Point>;
    struct Case {
        const char* name;
        Points at;
    };
    const Case cases[] = {
        {"outline ring", {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}},
        {"fractions", {{0.5, 0.5}, {1, 1}, {1.5, 1.5}, {-0.25, 0.75}, {2.75, -0.25}}},
        {"partly outside", {{-30, 0}, {0, -15}, {60, 12}, {3, 3}}},
        {"wholly outside", {{500, 0}, {0, -100}}},
        {"one", {{2, 1}}},
    };
    TextFormat red;
    red.color = 0xFF0000;
    for (bool twoColours : {false, true}) {
        for (const Case& c : cases) {
            TextField tf;
            setUp(tf, "Ag|" + blocks(2) + "y_", 0x00FF00);
            tf.set_autoSize(TextFieldAutoSize::LEFT);
            if (twoColours) tf.setTextFormat(red, 1, 3);
            BitmapData one(80, 30, true, 0), each(80, 30, true, 0);
            tf.drawCopies(one, c.at);
            for (const Point& p : c.at) draw(each, tf, p.x, p.y);
            for (Int y = 0; y < 30; ++y)
                for (Int x = 0; x < 80; ++x) {
                    const uint32_t a = one.getPixel32(x, y), b = each.getPixel32(x, y);
                    const int da = int(a >> 24) - int(b >> 24);
                    ASSERT_LE(std::abs(da), twoColours ? 0 : 1) << c.name << " at " << x << "," << y;
                    if (a >> 24 && b >> 24) {
                        ASSERT_EQ(a & 0xFFFFFF, b & 0xFFFFFF) << c.name << " at " << x << "," << y;
                    }
                }
        }
    }
}

TEST(TextFieldDrawTest, CopiesOfOneFieldAfterAnotherLeaveNothingOfTheOther) {
    // A tall wide field with one line far down (the debug page's time line), then a small
    // field near the top, then the tall one again: each draw gives the picture of its own
    // copies, and the tall field's second draw is its first, byte for byte.
    const std::vector<Point> ring{{-1.2, -1.2}, {1.2, -1.2}, {1.2, 1.2}, {-1.2, 1.2}, {0.4, -0.6}};
    TextField tall, small;
    setUp(tall, "\n\n\n\nCPU: 12.5" + blocks(3), 0xFFFFFF, 20);
    tall.set_width(300);
    tall.set_height(200);
    setUp(small, "Ag" + blocks(4) + "_", 0xFFFFFF, 24);
    small.set_autoSize(TextFieldAutoSize::LEFT);
    auto copies = [&](const TextField& tf) {
        BitmapData b(320, 220, true, 0);
        tf.drawCopies(b, ring);
        return b.clone();
    };
    auto each = [&](const TextField& tf) {
        BitmapData b(320, 220, true, 0);
        for (const Point& p : ring) draw(b, tf, p.x, p.y);
        return b.clone();
    };
    const Ref<BitmapData> first = copies(tall), alone = copies(small), again = copies(tall);
    const Ref<BitmapData> tallEach = each(tall), smallEach = each(small);
    for (Int y = 0; y < 220; ++y)
        for (Int x = 0; x < 320; ++x) {
            ASSERT_EQ(again->getPixel32(x, y), first->getPixel32(x, y)) << x << "," << y;
            ASSERT_LE(std::abs(int(first->getPixel32(x, y) >> 24) - int(tallEach->getPixel32(x, y) >> 24)), 1)
                << "tall at " << x << "," << y;
            ASSERT_LE(std::abs(int(alone->getPixel32(x, y) >> 24) - int(smallEach->getPixel32(x, y) >> 24)),
                      1)
                << "small at " << x << "," << y;
        }
    EXPECT_TRUE(inkOf(*first, 0, 60).any());
    EXPECT_FALSE(inkOf(*first, 0, 0, -1, 60).any());
}

// Glyphs beside the clip are left out without their bitmaps once a bitmap of theirs was
// made: a glyph the clip cuts must still be drawn, whatever offsets were drawn before. Each
// case has its own size, so its first draw (every glyph new, none left out) is the
// reference.
TEST(TextFieldDrawTest, GlyphsCutByTheClipAreDrawnWhateverWasDrawnBefore) {
    const String text = "AVWjfgy/QT_xqk|@Mi";
    Float size = 15.05;
    for (const char* font : {"VCR OSD Mono", "_sans"})
        for (Float tx : {0.0, 0.3, 0.55, 0.8})
            for (Float cut : {7.0, 23.0, 41.0, 66.0}) {
                SCOPED_TRACE(std::string(font) + " tx " + std::to_string(tx) + " cut " + std::to_string(cut));
                size += 0.25;
                TextField tf;
                setUp(tf, text, 0xFFFFFF, size, font);
                tf.set_width(600);
                Rectangle clip(cut, 0, 9, 40);
                Matrix m(1, 0, 0, 1, tx, 3);
                BitmapData first(300, 40, true, 0);
                first.draw(&tf, &m, nullptr, BlendMode::NORMAL, &clip);
                for (Float other : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                    BitmapData wide(700, 40, true, 0);
                    draw(wide, tf, other, 3);
                }
                BitmapData again(300, 40, true, 0);
                again.draw(&tf, &m, nullptr, BlendMode::NORMAL, &clip);
                ASSERT_TRUE(inkOf(first).any());
                for (Int y = 0; y < 40; ++y)
                    for (Int x = 0; x < 300; ++x)
                        ASSERT_EQ(again.getPixel32(x, y), first.getPixel32(x, y)) << x << "," << y;
            }
}
