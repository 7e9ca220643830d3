/*
 * Checks the wave effect on bare bitmaps, then the sprite that shows a target through a list of
 * effects, and last the matrix of a skewed sprite. The wave tests mark the first column of an
 * image and look for the marker in the rows of the result, so its x gives the row's shift. They
 * need no engine, whereas the two sprite parts run with one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/BitmapData.h"
#include "vexel/VxDrawTest.h"
#include "vexel/addons/effects/VxSkewedSprite.h"
#include "vexel/addons/effects/chainable/VxEffectSprite.h"
#include "vexel/addons/effects/chainable/VxWaveEffect.h"

using namespace vexel;
using vexel::test::solid;

namespace {

// A w x h image whose first column is marked: each row's marker shows how far it moved.
Ref<platform::BitmapData> marked(Int w, Int h) {
    auto b = makeRef<platform::BitmapData>(w, h, true, 0xFF000080u);
    for (Int y = 0; y < h; ++y) b->setPixel32(0, y, 0xFFFF0000u);
    return b;
}

// Gives the leftmost marker in the row, or -1 if there is none, which the checks below would
// report as a failure.
Int markerAt(const platform::BitmapData& b, Int row) {
    for (Int x = 0; x < b.get_width(); ++x)
        if (b.getPixel32(x, row) == 0xFFFF0000u) return x;
    return -1;
}

}  // namespace

TEST(WaveEffect, EnlargesTheImageAndShiftsRowsAroundTheCentre) {
    VxWaveEffect all(VxWaveMode::ALL, 10);
    Ref<platform::BitmapData> out = all.apply(marked(32, 32));
    // A strength of 10 adds 10 pixels on both sides: 32 + 2 * 10. The offset of -10 makes up for
    // the added left margin.
    EXPECT_EQ(out->get_width(), 52);
    EXPECT_EQ(out->get_height(), 32);
    EXPECT_EQ(all.offset->x, -10);
    EXPECT_EQ(all.offset->y, 0);
    for (Int row = 0; row < 32; ++row) {
        // An unshifted row has its marker at 10, so a swing of 10 either way keeps it within 0 to
        // 20.
        const Int at = markerAt(*out, row);
        EXPECT_GE(at, 0) << row;
        EXPECT_LE(at, 20) << row;
    }

    VxWaveEffect start(VxWaveMode::START, 10, 0.5);
    start.update(0.3);
    out = start.apply(marked(32, 32));
    // The centre of 0.5 falls on row 32 * 0.5 = 16. In START mode the rows from there on stay at
    // rest, and the ones before it wave.
    for (Int row = 16; row < 32; ++row) EXPECT_EQ(markerAt(*out, row), 10) << row;
    EXPECT_NE(markerAt(*out, 0), 10);

    VxWaveEffect end(VxWaveMode::END, 10, 0.5);
    end.update(0.3);
    out = end.apply(marked(32, 32));
    // END is the mirror case, with the rows after the centre waving. Row 16 is at rest in both
    // modes.
    for (Int row = 0; row <= 16; ++row) EXPECT_EQ(markerAt(*out, row), 10) << row;
    EXPECT_NE(markerAt(*out, 31), 10);

    VxWaveEffect vertical(VxWaveMode::ALL, 4, 0.5, 3, 5, VxWaveDirection::VERTICAL);
    out = vertical.apply(marked(8, 6));
    EXPECT_EQ(out->get_width(), 8);
    // Vertical waves enlarge the height instead: 6 + 2 * 4 = 14, with the width unchanged.
    EXPECT_EQ(out->get_height(), 14);
    EXPECT_EQ(vertical.offset->y, -4);
}

TEST(WaveEffect, DegenerateSettingsStayFinite) {
    // The zero passed last must not turn the offset into infinity or NaN.
    VxWaveEffect flat(VxWaveMode::ALL, 10, 0.5, 3, 0);
    EXPECT_TRUE(std::isfinite(flat.calculateOffset(7)));
    VxWaveEffect startAtZero(VxWaveMode::START, 10, 0);
    Ref<platform::BitmapData> out = startAtZero.apply(marked(8, 8));
    // With the centre at 0, START has no rows before it to wave, so all 8 keep the resting
    // position. END with its centre at 1 comes to the same.
    for (Int row = 0; row < 8; ++row) EXPECT_EQ(markerAt(*out, row), 10) << row;
    VxWaveEffect endAtOne(VxWaveMode::END, 10, 1);
    out = endAtOne.apply(marked(8, 8));
    for (Int row = 0; row < 8; ++row) EXPECT_EQ(markerAt(*out, row), 10) << row;

    // Odd lines half a turn out of phase; 0 and 1 keep them in phase.
    VxWaveEffect half(VxWaveMode::ALL, 10, 0.5, 3, 5, VxWaveDirection::HORIZONTAL, 0.5);
    VxWaveEffect none(VxWaveMode::ALL, 10, 0.5, 3, 5, VxWaveDirection::HORIZONTAL, 1);
    EXPECT_NEAR(half.calculateOffset(3), -none.calculateOffset(3), 0.05);
    EXPECT_EQ(half.calculateOffset(2), none.calculateOffset(2));
    half.set_interlaceOffset(3);
    // The setter limits the value to at most 1, so 3 is stored as 1.
    EXPECT_EQ(half.get_interlaceOffset(), 1);
}

TEST(EffectSprite, ShowsTheTargetThroughItsActiveEffects) {
    test::VxTestEngine engine;
    engine.start();
    auto target = makeRef<VxSprite>(0, 0, VxGraphicAsset(marked(16, 8)));
    VxEffectSprite plain(target);
    plain.draw();
    ASSERT_TRUE(plain.get_pixels());
    EXPECT_EQ(plain.get_pixels()->get_width(), 16);
    EXPECT_EQ(plain.get_pixels()->getPixel32(0, 0), 0xFFFF0000u);

    auto wave = makeRef<VxWaveEffect>(VxWaveMode::ALL, 6);
    // Wraps the same target as the plain sprite, so the effect must work on a copy of its image,
    // not on the target.
    VxEffectSprite waving(target, {wave});
    waving.draw();
    // 16 + 2 * 6 = 28, the same enlargement as on a bare bitmap.
    EXPECT_EQ(waving.get_pixels()->get_width(), 28);
    EXPECT_EQ(waving.get_effectOffset()->x, -6);

    // An inactive effect stays in the list but is passed over, so both the width and the offset
    // must return to the target's own.
    wave->active = false;
    waving.update(1);
    waving.draw();
    EXPECT_EQ(waving.get_pixels()->get_width(), 16);
    EXPECT_EQ(waving.get_effectOffset()->x, 0);
    waving.destroy();
    // Destroying the sprite destroys its effects too. The test's reference keeps the object
    // readable, so the released offset can be checked.
    EXPECT_FALSE(wave->offset);
}

class SkewTest : public test::DrawTest {};

TEST_F(SkewTest, SkewAnglesSetTheShearOfTheDrawnMatrix) {
    auto s = makeRef<VxSkewedSprite>(100, 50, VxGraphicAsset(solid(10, 10, 0xFFFFFFFFu)));
    s->skew->set(45, 0);
    s->updateSkewMatrix();
    // The x skew lands in c as its tangent, and tan 45 is 1; the y skew lands in b in the same
    // way.
    EXPECT_NEAR(s->get_skewMatrix().c, 1, 1e-12);
    EXPECT_EQ(s->get_skewMatrix().b, 0);
    s->skew->set(0, 30);
    s->updateSkewMatrix();
    EXPECT_NEAR(s->get_skewMatrix().b, std::tan(M_PI / 6), 1e-12);
    EXPECT_EQ(s->get_skewMatrix().c, 0);

    // Tile rendering always takes the matrix path.
    s->skew->set(0, 0);
    // Holds even with no skew at all, where a plain sprite might qualify for the simple path.
    EXPECT_FALSE(s->isSimpleRender(cam.get()));
    s->skew->set(45, 0);
    cam->clearDrawStack();
    s->draw();
    std::vector<Float> m = onlyTransform(*cam);
    ASSERT_EQ(m.size(), 6u);
    EXPECT_NEAR(m[2], 1, 1e-12);  // c
    EXPECT_NEAR(m[4], 95, 1e-9);  // about the origin (5, 5): -5 - 5 * tan 45 + 105

    // An exposed matrix replaces angle and skew.
    s->matrixExposed = true;
    // The skew of 45 is also still set. If the angle were applied, b would not be 0 and a would
    // not be 2.
    s->set_angle(90);
    s->transformMatrix.setTo(2, 0, 0, 3, 0, 0);
    cam->clearDrawStack();
    s->draw();
    m = onlyTransform(*cam);
    ASSERT_EQ(m.size(), 6u);
    EXPECT_NEAR(m[0], 2, 1e-12);
    EXPECT_NEAR(m[3], 3, 1e-12);
    EXPECT_NEAR(m[1], 0, 1e-12);
}
