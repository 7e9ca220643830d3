/*
 * Draws vector commands into small bitmaps and checks the pixels that come out. Most tests hand a
 * lambda to render, which records its commands in the Graphics of a new Shape and rasterises that
 * shape through BitmapData::draw, with an optional matrix. The results are judged in three ways:
 * exact maps of one colour where edges fall on the pixel grid, probes of single pixels, and a
 * summed coverage compared with the area known from geometry. The storage and bounds tests query a
 * Graphics directly, without rendering it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BitmapTestUtil.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelMath.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

using namespace platform;
using testutil::dump;
using testutil::mask;

namespace {

constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF;

// Renders a shape drawn by `fill` into a transparent w × h bitmap.
template <class F>
Ref<BitmapData> render(Int w, Int h, F fill, const Matrix* m = nullptr) {
    auto shape = makeRef<Shape>();
    fill(*shape->get_graphics());
    auto b = makeRef<BitmapData>(w, h, true, 0);
    b->draw(shape, m);
    return b;
}

// Adds alpha / 255 of each pixel, so an edge pixel that is half covered adds about 0.5 and the sum
// approximates the drawn area in pixels. This holds only for an opaque fill on a transparent
// bitmap, since a translucent fill would lower the sum as well.
Float coverage(const BitmapData& b) {
    Float sum = 0;
    for (Int y = 0; y < b.get_height(); ++y)
        for (Int x = 0; x < b.get_width(); ++x) sum += pixel::alpha(b.getPixel32(x, y)) / 255.0;
    return sum;
}

}  // namespace

TEST(Graphics, SolidRectanglesOnThePixelGridAreExact) {
    auto b = render(8, 6, [](Graphics& g) {
        g.beginFill(0xFF0000);
        g.drawRect(1, 1, 3, 2);
        // Begins a second fill while the first is still open; the first rectangle must stay red
        // and keep its place.
        g.beginFill(0x00FF00, 1);
        g.drawRect(5, 2, 2, 3);
        g.endFill();
    });
    EXPECT_EQ(mask(*b, RED), "........\n.###....\n.###....\n........\n........\n........\n") << dump(*b);
    EXPECT_EQ(mask(*b, GREEN), "........\n........\n.....##.\n.....##.\n.....##.\n........\n");
    EXPECT_EQ(b->getPixel32(0, 0), 0u);

    // Half alpha keeps its colour.
    auto half = render(2, 2, [](Graphics& g) {
        g.beginFill(0x0000FF, 0.5);
        g.drawRect(0, 0, 2, 2);
    });
    uint32_t p = half->getPixel32(1, 1);
    // 0.5 × 255 is 127.5, so either neighbouring alpha is accepted. The colour below has to be
    // exact, because getPixel32 gives it unmultiplied by the alpha.
    EXPECT_NEAR(int(pixel::alpha(p)), 128, 1);
    EXPECT_EQ(p & 0xFFFFFF, 0x0000FFu);
}

TEST(Graphics, FillsUseTheEvenOddRuleAndCloseOpenPaths) {
    auto ring = render(6, 6, [](Graphics& g) {
        g.beginFill(0xFF0000);
        g.drawRect(0, 0, 6, 6);
        // Both rectangles belong to one fill, so a ray from the inner one crosses two outlines, an
        // even number, and columns 2–3 of rows 2–3 stay empty. With an endFill between them the
        // inner rectangle would be painted instead.
        g.drawRect(2, 2, 2, 2);
        g.endFill();
    });
    EXPECT_EQ(mask(*ring, RED), "######\n######\n##..##\n##..##\n######\n######\n");

    // An open outline is closed by the fill; with no endFill the list's end ends it.
    auto tri = render(4, 4, [](Graphics& g) {
        g.beginFill(0xFF0000);
        g.moveTo(0, 0);
        g.lineTo(4, 0);
        g.lineTo(4, 4);
    });
    // The closing edge is the diagonal y = x. Pixel (3, 0) lies wholly on the filled side of it
    // and (0, 3) wholly on the other, so both can be compared exactly.
    EXPECT_EQ(tri->getPixel32(3, 0), RED);
    EXPECT_EQ(tri->getPixel32(0, 3), 0u);
    EXPECT_GT(pixel::alpha(tri->getPixel32(2, 1)), 0u);
}

TEST(Graphics, CirclesEllipsesAndRoundedCornersByProbes) {
    auto circle = render(20, 20, [](Graphics& g) {
        g.beginFill(0xFFFFFF);
        g.drawCircle(10, 10, 5);
    });
    EXPECT_EQ(circle->getPixel32(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(circle->getPixel32(13, 10), 0xFFFFFFFFu);
    EXPECT_EQ(circle->getPixel32(10, 3), 0u);
    // The corner of this pixel nearest the centre is (14, 14), 4√2 ≈ 5.66 away and so past the
    // radius 5, which means that not even antialiasing may touch it.
    EXPECT_EQ(circle->getPixel32(14, 14), 0u) << "outside the circle, inside its box";
    EXPECT_NEAR(coverage(*circle), M_PI * 25, 1.5);

    auto ellipse = render(12, 6, [](Graphics& g) {
        g.beginFill(0xFF0000);
        // The arguments are the bounding box, not centre and radii: the centre is (6, 3) with
        // radii 5 and 2. The probes at columns 0 and 11 and at row 5 sit just outside that box.
        g.drawEllipse(1, 1, 10, 4);
    });
    EXPECT_EQ(ellipse->getPixel32(6, 2), RED);
    EXPECT_EQ(ellipse->getPixel32(0, 2), 0u);
    EXPECT_EQ(ellipse->getPixel32(11, 2), 0u);
    EXPECT_EQ(ellipse->getPixel32(6, 5), 0u);
    EXPECT_NEAR(coverage(*ellipse), M_PI * 5 * 2, 1.0);

    auto rounded = render(10, 10, [](Graphics& g) {
        g.beginFill(0xFF0000);
        g.drawRoundRect(0, 0, 10, 10, 8);
    });
    // The corner arc is centred on (4, 4), and the inner corner of this pixel, (1, 1), is 3√2 ≈
    // 4.24 away from it, beyond the radius 4, so the pixel is fully clear.
    EXPECT_EQ(rounded->getPixel32(0, 0), 0u);
    EXPECT_EQ(rounded->getPixel32(5, 0), RED);
    EXPECT_EQ(rounded->getPixel32(9, 9), 0u);
    // Four corners of radius 4 cut 4 × (16 − 4π).
    EXPECT_NEAR(coverage(*rounded), 100 - 4 * (16 - 4 * M_PI), 1.0);

    // Only the top-left corner is rounded.
    auto complex = render(10, 10, [](Graphics& g) {
        g.beginFill(0xFF0000);
        g.drawRoundRectComplex(0, 0, 10, 10, 4, 0, 0, 0);
    });
    EXPECT_EQ(complex->getPixel32(0, 0), 0u);
    EXPECT_EQ(complex->getPixel32(9, 0), RED);
    EXPECT_EQ(complex->getPixel32(0, 9), RED);
    EXPECT_EQ(complex->getPixel32(9, 9), RED);
}

TEST(Graphics, CurvesPassThroughTheirQuadraticShape) {
    // Apex of the quadratic from (0, 10) over (5, −10) to (10, 10) is (5, 0).
    auto b = render(10, 10, [](Graphics& g) {
        g.beginFill(0xFF0000);
        g.moveTo(0, 10);
        g.curveTo(5, -10, 10, 10);
        g.endFill();
    });
    // The outline is at y = 10·((x − 5) / 5)². At x = 6 that is 0.4, so pixel (5, 1) lies wholly
    // below the curve and is filled; at x = 2 it is 3.6, so pixel (1, 2) lies wholly above it.
    EXPECT_EQ(b->getPixel32(5, 1), RED);
    EXPECT_EQ(b->getPixel32(1, 2), 0u);
    // Area under y = 10 − 10·(1 − ((x − 5) / 5)²)… of the parabola: 2/3 × 10 × 10.
    EXPECT_NEAR(coverage(*b), 200.0 / 3, 1.0);
}

TEST(Graphics, StrokesFollowTheLineStyle) {
    auto b = render(12, 10, [](Graphics& g) {
        // A width of 2 centred on y = 5 covers y 4 to 6, which is rows 4 and 5 exactly. Without
        // caps the stroke ends at x = 1 and x = 11, so columns 1 to 10 are solid and the map needs
        // no tolerance.
        g.lineStyle(2, 0x00FF00, 1, false, LineScaleMode::NORMAL, CapsStyle::NONE);
        g.moveTo(1, 5);
        g.lineTo(11, 5);
    });
    EXPECT_EQ(mask(*b, GREEN),
              "............\n............\n............\n............\n.##########.\n"
              ".##########.\n............\n............\n............\n............\n")
        << dump(*b);

    // Round caps reach past the ends; no style means no stroke.
    auto round = render(14, 10, [](Graphics& g) {
        g.lineStyle(4, 0x00FF00);
        g.moveTo(4, 5);
        g.lineTo(10, 5);
        // The bare lineStyle() switches stroking off for the segment up to (10, 0). The cap of the
        // earlier stroke reaches only to y = 3, so the probe at (10, 1) sees just that segment.
        g.lineStyle();
        g.lineTo(10, 0);
    });
    EXPECT_GT(pixel::alpha(round->getPixel32(2, 5)), 0u);
    EXPECT_EQ(round->getPixel32(10, 1), 0u);

    // A hairline stays one pixel wide at any scale; a NONE-scaled line keeps its width.
    Matrix zoom(4, 0, 0, 4, 0, 0);
    for (const auto& line : {std::pair{0.0, LineScaleMode::NORMAL}, {1.0, LineScaleMode::NONE}}) {
        const double thickness = line.first;  // plain variables: the lambda below captures them
        const LineScaleMode mode = line.second;
        auto thin = render(
            40, 40,
            [&](Graphics& g) {
                g.lineStyle(thickness, 0xFF0000, 1, false, mode, CapsStyle::NONE);
                // Scaled by 4, y = 5.125 becomes 20.5, the middle of row 20, so a line one pixel
                // wide fills that row and leaves 19 and 21 empty. Had the width 1 been scaled as
                // well, the stroke would be 4 pixels wide and would reach both.
                g.moveTo(1, 5.125);
                g.lineTo(9, 5.125);
            },
            &zoom);
        EXPECT_EQ(thin->getPixel32(20, 20), RED) << thickness;
        EXPECT_EQ(thin->getPixel32(20, 19), 0u) << thickness;
        EXPECT_EQ(thin->getPixel32(20, 21), 0u) << thickness;
    }

    // Strokes are drawn over the fill they belong to.
    auto framed = render(6, 6, [](Graphics& g) {
        // The stroke is centred on the outline from 1 to 5, so it covers 0–2 and 4–6 on each axis
        // and hides the outer pixel of the fill, leaving red only in the middle 2 × 2. The miter
        // joins make the four corner pixels solid.
        g.lineStyle(2, 0x00FF00, 1, false, LineScaleMode::NORMAL, CapsStyle::NONE, JointStyle::MITER);
        g.beginFill(0xFF0000);
        g.drawRect(1, 1, 4, 4);
        g.endFill();
    });
    EXPECT_EQ(mask(*framed, GREEN), "######\n######\n##..##\n##..##\n######\n######\n") << dump(*framed);
    EXPECT_EQ(mask(*framed, RED), "......\n......\n..##..\n..##..\n......\n......\n");
}

TEST(Graphics, LinearGradientRunsBetweenItsStops) {
    Matrix box;
    // The quarter turn makes the gradient run down the 256 rows instead of across the single
    // column, so each row samples one step of the ramp.
    box.createGradientBox(1, 256, M_PI / 2);
    auto draw = [&](InterpolationMethod method) {
        return render(1, 256, [&](Graphics& g) {
            g.beginGradientFill(GradientType::LINEAR, {0x0000FF, 0xFF0000}, {1, 1}, {0, 255}, &box,
                                SpreadMethod::PAD, method);
            g.drawRect(0, 0, 1, 256);
        });
    };
    auto rgb = draw(InterpolationMethod::RGB);
    EXPECT_GE(pixel::blue(rgb->getPixel32(0, 0)), 253u);
    EXPECT_LE(pixel::red(rgb->getPixel32(0, 0)), 2u);
    EXPECT_GE(pixel::red(rgb->getPixel32(0, 255)), 253u);
    // Each row is compared with the one before: red may never fall and blue may never rise, which
    // catches a banding or wrapping error that probes at the ends and the middle would miss.
    for (Int y = 1; y < 256; ++y) {
        uint32_t p = rgb->getPixel32(0, y), q = rgb->getPixel32(0, y - 1);
        ASSERT_EQ(pixel::alpha(p), 255u);
        ASSERT_GE(pixel::red(p), pixel::red(q)) << y;
        ASSERT_LE(pixel::blue(p), pixel::blue(q)) << y;
    }
    // The centre of row 128 is at 128.5 / 256 ≈ 0.502 of the ramp, and 255 times that is 128.
    EXPECT_NEAR(int(pixel::red(rgb->getPixel32(0, 128))), 128, 2);

    // In linear light the middle is brighter: each channel near 255 × 0.5^(1/2.4).
    auto linear = draw(InterpolationMethod::LINEAR_RGB);
    // The full sRGB curve gives 1.055 × 0.5^(1/2.4) − 0.055 ≈ 0.735, or about 188 of 255. Blue is
    // read one row earlier because its ramp mirrors the red one.
    EXPECT_NEAR(int(pixel::red(linear->getPixel32(0, 128))), 188, 3);
    EXPECT_NEAR(int(pixel::blue(linear->getPixel32(0, 127))), 188, 3);
    EXPECT_GE(pixel::blue(linear->getPixel32(0, 0)), 253u);
}

TEST(Graphics, RadialGradientAndAlphaStops) {
    Matrix box;
    // The box spans 20 × 20 from the origin, which puts the centre at (10, 10) and the last stop
    // at distance 10.
    box.createGradientBox(20, 20, 0, 0, 0);
    auto b = render(20, 20, [&](Graphics& g) {
        g.beginGradientFill(GradientType::RADIAL, {0xFFFFFF, 0x000000}, {1, 0}, {0, 255}, &box);
        g.drawRect(0, 0, 20, 20);
    });
    // Colour and alpha both fall off with the distance from the centre over the radius 10.
    for (auto [x, y] : {std::pair{10, 10}, {13, 10}, {10, 4}, {15, 15}, {10, 1}}) {
        // The distance is taken from the pixel's centre, hence the 0.5. For (13, 10) it is
        // hypot(3.5, 0.5) ≈ 3.54, so 255 × (1 − 0.354) ≈ 165 is expected for both alpha and red.
        Float d = std::hypot(x + 0.5 - 10, y + 0.5 - 10);
        int expected = int(std::lround(255 * (1 - d / 10)));
        uint32_t p = b->getPixel32(x, y);
        EXPECT_NEAR(int(pixel::alpha(p)), expected, 3) << x << "," << y;
        EXPECT_NEAR(int(pixel::red(p)), expected, 4) << x << "," << y;
    }
    EXPECT_EQ(pixel::alpha(b->getPixel32(0, 0)), 0u) << "padded past the last stop";
}

TEST(Graphics, BitmapFilledTrianglesMapTheirUvs) {
    auto tex = makeRef<BitmapData>(2, 2, true, 0);
    tex->setPixel32(0, 0, RED);
    tex->setPixel32(1, 0, GREEN);
    tex->setPixel32(0, 1, BLUE);
    tex->setPixel32(1, 1, 0xFFFFFFFF);
    const std::vector<Float> vertices = {0, 0, 4, 0, 4, 4, 0, 4};
    // Two triangles share the diagonal from vertex 0 to vertex 2. If each were blended separately
    // along that edge, pixels on it would come out translucent, which the exact colour maps below
    // would show.
    const std::vector<Int> indices = {0, 1, 2, 2, 3, 0};
    // The uvs are fractions of the texture, so 0 to 1 stretches its 2 × 2 texels over the 4 × 4
    // square and each texel becomes a solid 2 × 2 block.
    const std::vector<Float> uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    auto b = render(6, 4, [&](Graphics& g) {
        g.beginBitmapFill(tex, nullptr, false, false);
        g.drawTriangles(vertices, &indices, &uvs);
        g.endFill();
    });
    EXPECT_EQ(mask(*b, RED), "##....\n##....\n......\n......\n") << dump(*b);
    EXPECT_EQ(mask(*b, GREEN), "..##..\n..##..\n......\n......\n");
    EXPECT_EQ(mask(*b, BLUE), "......\n......\n##....\n##....\n");
    EXPECT_EQ(mask(*b, 0), "....##\n....##\n....##\n....##\n") << "no seams, nothing outside";

    // Culling by winding on screen: this triangle is listed clockwise.
    for (const auto& kind : {std::pair{TriangleCulling::NONE, true},
                             {TriangleCulling::POSITIVE, false},
                             {TriangleCulling::NEGATIVE, true}}) {
        const TriangleCulling culling = kind.first;  // plain variables: the lambda below captures them
        const bool drawn = kind.second;
        // With y pointing down, the edges (4, 0) and (0, 4) have the cross product 4 × 4 − 0 =
        // +16, and POSITIVE is the mode that drops this winding.
        auto c = render(4, 4, [&](Graphics& g) {
            g.beginFill(0xFF0000);
            g.drawTriangles({0, 0, 4, 0, 0, 4}, nullptr, nullptr, culling);
        });
        EXPECT_EQ(c->getPixel32(0, 0) == RED, drawn) << int(culling);
    }

    // Bad indices are skipped, not read.
    const std::vector<Int> badIndices = {0, 1, 7, -1, 0, 1};
    auto bad = render(4, 4, [&](Graphics& g) {
        g.beginFill(0xFF0000);
        g.drawTriangles({0, 0, 4, 0, 0, 4}, &badIndices, nullptr);
    });
    EXPECT_EQ(coverage(*bad), 0);
}

TEST(Graphics, BitmapFillRepeatsThroughItsMatrix) {
    auto tex = makeRef<BitmapData>(2, 1, true, RED);
    tex->setPixel32(1, 0, GREEN);
    // The matrix moves the red texel to x = 1. Pixel 0 then falls on texel −1, which repetition
    // wraps round to texel 1, the green one.
    Matrix shift(1, 0, 0, 1, 1, 0);
    auto b = render(5, 1, [&](Graphics& g) {
        g.beginBitmapFill(tex, &shift, true);
        g.drawRect(0, 0, 5, 1);
    });
    EXPECT_EQ(mask(*b, RED), ".#.#.\n") << dump(*b);
    EXPECT_EQ(mask(*b, GREEN), "#.#.#\n");

    // Without repetition the last texel extends past the edge: pixel 0 is red and pixels 1 to 3
    // stay green.
    auto padded = render(4, 1, [&](Graphics& g) {
        g.beginBitmapFill(tex, nullptr, false);
        g.drawRect(0, 0, 4, 1);
    });
    EXPECT_EQ(mask(*padded, GREEN), ".###\n");
}

TEST(Graphics, DrawnShapesTakeColourTransformBlendAndClip) {
    auto shape = makeRef<Shape>();
    shape->get_graphics()->beginFill(0xFF0000);
    shape->get_graphics()->drawRect(0, 0, 4, 4);

    BitmapData tinted(4, 4, true, 0);
    // Four multipliers come first, then four offsets, in the order red, green, blue, alpha. Opaque
    // red gives red 255 × 0 = 0 and blue 0 × 1 + 255 = 255.
    ColorTransform toBlue(0, 1, 1, 1, 0, 0, 255, 0);
    Rectangle clip(1, 1, 2, 2);
    tinted.draw(shape, nullptr, &toBlue, BlendMode::NORMAL, &clip);
    EXPECT_EQ(mask(tinted, BLUE), "....\n.##.\n.##.\n....\n");

    BitmapData erased(4, 4, true, 0xFF808080);
    Matrix half(0.5, 0, 0, 0.5, 0, 0);
    // The matrix shrinks the 4 × 4 shape to 2 × 2, and its opaque pixels take away the
    // destination's alpha, leaving zero words there.
    erased.draw(shape, &half, nullptr, BlendMode::ERASE);
    EXPECT_EQ(mask(erased, 0), "##..\n##..\n....\n....\n");

    // Drawing onto an opaque bitmap keeps it opaque.
    BitmapData opaque(2, 2, false, 0xFF000000);
    ColorTransform halfAlpha(1, 1, 1, 0.5);
    opaque.draw(shape, nullptr, &halfAlpha);
    // Half of red over black gives 255 × 0.5, rounded to 0x80, while the alpha stays 0xFF.
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF800000u);
}

TEST(Graphics, CommandListKeepsItsStorageAcrossClears) {
    Graphics g;
    // The 300 points all coincide, since only the space they take matters here.
    const std::vector<Float> v(600, 1.0);
    g.beginFill(0xFF0000);
    g.drawTriangles(v);
    g.drawRect(0, 0, 1, 1);
    // Capacities are read after the first recording, so the same sequence recorded again after
    // clear has to fit without growing either vector.
    const size_t floats = g.floats().capacity(), commands = g.commands().capacity();
    const uint64_t version = g.get_version();
    g.clear();
    EXPECT_TRUE(g.empty());
    EXPECT_TRUE(g.floats().empty());
    // Clearing has to raise the version, not reset it, so that a value remembered from before the
    // clear differs.
    EXPECT_GT(g.get_version(), version);
    g.beginFill(0xFF0000);
    g.drawTriangles(v);
    g.drawRect(0, 0, 1, 1);
    EXPECT_EQ(g.floats().capacity(), floats);
    EXPECT_EQ(g.commands().capacity(), commands);
    ASSERT_EQ(g.commands().size(), 3u);
    // Index 1 because beginFill is command 0 and drawRect command 2; std::get throws if another
    // kind of command stands there.
    const auto& t = std::get<gfx::DrawTriangles>(g.commands()[1]);
    EXPECT_EQ(t.vertices.count, 600u);
}

TEST(Graphics, BoundsCoverShapesAndStrokes) {
    Graphics g;
    EXPECT_EQ(g.getBounds(), Rectangle());
    g.beginFill(0);
    g.drawRect(2, 3, 4, 5);
    g.drawCircle(0, 0, 1);
    // The rectangle spans 2–6 by 3–8 and the circle −1 to 1 on both axes, so the union runs from
    // −1 to 6 and from −1 to 8: 7 wide and 9 high.
    EXPECT_EQ(g.getBounds(), Rectangle(-1, -1, 7, 9));
    g.lineStyle(2);
    g.moveTo(10, 10);
    g.lineTo(12, 10);
    // Half the thickness is added on every side, so the line covers 9–13 by 9–11 and stretches the
    // union to x = 13 and y = 11.
    EXPECT_EQ(g.getBounds(), Rectangle(-1, -1, 14, 12)) << "the line reaches 1 past its ends";

    // Wide miter joins are still drawn whole.
    auto zigzag = render(40, 40, [](Graphics& gr) {
        // Each leg leans 1 across for 2 down, so the miter reaches 3 × √5 ≈ 6.7 above the corner
        // at y = 10, to about 3.3. That ratio of 2.24 is under the limit of 10, and half the
        // thickness alone would stop at y = 7, short of the probed row 4.
        gr.lineStyle(6, 0xFF0000, 1, false, LineScaleMode::NORMAL, CapsStyle::NONE, JointStyle::MITER, 10);
        gr.moveTo(10, 30);
        gr.lineTo(20, 10);
        gr.lineTo(30, 30);
    });
    EXPECT_GT(pixel::alpha(zigzag->getPixel32(20, 4)), 0u) << "the miter tip lies beyond the bounds";
}
