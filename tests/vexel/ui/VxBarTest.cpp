/*
 * Exercises a progress bar in both render modes: blitting, where the bar paints one bitmap, and
 * tile rendering, where a back frame and clipped front frames are drawn as quads. The tests start
 * an engine, build bars and compare the state and pixels that result. The engine must exist before
 * any bar does, and the render mode is fixed when it starts. Visible fill is reduced to a list of
 * filled columns on one row, so one expected result serves both modes. Several tests take a second
 * bar as the reference: a freshly built one checks redraw shortcuts, and a subclass checks the
 * short drawing path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/ErrorOf.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/ui/VxBar.h"

using namespace vexel;

namespace {

// These are the two colours a bar has when nothing else is asked for. They also appear in the key
// of its graphic, so changing them breaks the key checks as well as the pixel checks.
constexpr uint32_t EMPTY = 0xFF005100u;
constexpr uint32_t FILL = 0xFF00F400u;
const Float NaN = std::numeric_limits<Float>::quiet_NaN();

// A started engine in one render mode.
struct BarEngine {
    test::VxTestEngine engine;
    // The context type has to be set before start(), since the engine picks its render mode while
    // starting. The final check catches a set-up where the request was not honoured, which would
    // make a test run the same mode twice.
    explicit BarEngine(bool blit) {
        if (blit) engine.app.stage().renderContextType = "software";
        engine.start();
        EXPECT_EQ(VxG::renderBlit(), blit);
    }
};

// The columns of row y that show the filled image: read from the bar's own bitmap when
// blitting, from the clipped front frames in tile rendering.
std::vector<Int> filledColumns(VxBar& bar, Int y = 5) {
    // When blitting, only pixels exactly equal to FILL count, so a bar with another fill colour
    // reports no columns. In tile rendering colours are not looked at: the geometry of the front
    // pieces decides.
    std::vector<Int> out;
    if (VxG::renderBlit()) {
        const Ref<platform::BitmapData> pixels = bar.get_pixels();
        for (Int x = 0; x < pixels->get_width(); ++x)
            if (pixels->getPixel32(x, y) == FILL) out.push_back(x);
        return out;
    }
    // A piece's offset is its place inside the bar and its frame rectangle gives its size. A piece
    // at x 31 that is 37 wide yields columns 31 to 67. Columns come out in the order of the
    // pieces, so with two pieces the left one has to come first to match the expected lists.
    for (const VxFrame* frame : bar.get_frontPieces()) {
        if (!frame) continue;
        const Int left = num::toInt(frame->offset->x), top = num::toInt(frame->offset->y);
        // The top row belongs to the piece and the row at top + height does not, so a piece of
        // height 5 at top 5 covers rows 5 to 9.
        if (y < top || y >= top + num::toInt(frame->frame->height)) continue;
        for (Int x = left; x < left + num::toInt(frame->frame->width); ++x) out.push_back(x);
    }
    return out;
}

// The end is exclusive: span(63, 100) holds the 37 columns 63 to 99. Equal bounds give an empty
// list.
std::vector<Int> span(Int from, Int to) {
    std::vector<Int> out;
    for (Int x = from; x < to; ++x) out.push_back(x);
    return out;
}

// A parent whose variable is a property by name.
struct Parent : VxObject {
    using VxObject::VxObject;
};

}  // namespace

TEST(VxBar, ANewBarIsAGreenHundredByTenOverZeroToHundred) {
    BarEngine e(false);
    auto bar = makeRef<VxBar>();
    EXPECT_EQ(bar->barWidth, 100);
    EXPECT_EQ(bar->barHeight, 10);
    EXPECT_DOUBLE_EQ(bar->get_min(), 0);
    EXPECT_DOUBLE_EQ(bar->get_max(), 100);
    EXPECT_DOUBLE_EQ(bar->get_value(), 0);
    EXPECT_DOUBLE_EQ(bar->get_percent(), 0);
    EXPECT_DOUBLE_EQ(bar->pxPerPercent, 1);
    EXPECT_EQ(bar->get_fillDirection(), VxBarFillDirection::LEFT_TO_RIGHT);
    ASSERT_NE(bar->get_graphic(), nullptr);
    // Both images are one graphic, so that they draw in one batch.
    EXPECT_EQ(*bar->get_graphic()->key, "bar: 100x10:0xFF005100,0xFF00F400");
    ASSERT_NE(bar->get_frontFrames(), nullptr);
    EXPECT_EQ(bar->get_frontFrames()->parent.lock(), bar->get_graphic());
    // The back frame hangs on the same graphic as the front frames. That sharing is what lets the
    // batch test further down expect a single draw item.
    EXPECT_EQ(bar->get_backFrames()->get_frame()->parent.get(), bar->get_graphic().get());
    EXPECT_EQ(bar->get_backFrames()->get_frame()->paint()->getPixel32(50, 5), EMPTY);
    EXPECT_EQ(bar->get_frontFrames()->get_frame()->paint()->getPixel32(50, 5), FILL);
    // With a range of 100, one percent is worth 1 unit of value, and with 100 pixels of length it
    // is also worth 1 pixel.
    EXPECT_EQ(bar->toString(), "(min: 0 | max: 100 | range: 100 | %: 1 | px/%: 1 | value: 0)");
    EXPECT_EQ(VxClass::of(*makeRef<VxBar>()).name(), "vexel.ui.VxBar");
    EXPECT_EQ(VxBarFillDirectionNames::fromName("VERTICAL_OUTSIDE_IN"),
              VxBarFillDirection::VERTICAL_OUTSIDE_IN);
    EXPECT_EQ(VxBarFillDirectionNames::fromName("sideways"), std::nullopt);
}

TEST(VxBar, ABadRangeIsRefusedAndChangesNothing) {
    BarEngine e(false);
    auto bar = makeRef<VxBar>();
    bar->set_value(40);
    // Equal bounds, reversed bounds and NaN on either side. The NaN rows matter because every
    // ordered comparison with NaN is false, so a plain "max <= min" test would let them through.
    const Float bounds[][2] = {{5, 5}, {10, 0}, {NaN, 10}, {0, NaN}};
    for (const auto& b : bounds) {
        EXPECT_EQ(errorOf([&] { bar->setRange(b[0], b[1]); }),
                  "VxBar: max cannot be less than or equal to min")
            << b[0] << " " << b[1];
        // The same bar goes through all four refusals, so a range or value altered by one of them
        // would still show in the next round.
        EXPECT_DOUBLE_EQ(bar->get_max(), 100);
        EXPECT_DOUBLE_EQ(bar->get_value(), 40);
    }
    // The constructor enforces the same rule with the same message, here for the equal bounds 3
    // and 3.
    EXPECT_EQ(errorOf([] { makeRef<VxBar>(0, 0, std::nullopt, 100, 10, nullptr, "", 3, 3); }),
              "VxBar: max cannot be less than or equal to min");
}

TEST(VxBar, ValuesAreClampedAndEveryLandingOnAnEndCalls) {
    BarEngine e(false);
    auto bar = makeRef<VxBar>();
    std::string log;
    bar->setCallbacks([&] { log += "empty "; }, [&] { log += "filled "; });
    // The setter returns its argument, 150, while the stored value is clamped to 100. Callers that
    // need the real value have to ask get_value().
    EXPECT_DOUBLE_EQ(bar->set_value(150), 150);
    EXPECT_DOUBLE_EQ(bar->get_value(), 100);
    EXPECT_DOUBLE_EQ(bar->get_percent(), 100);
    bar->set_value(-5);
    EXPECT_DOUBLE_EQ(bar->get_value(), 0);
    // The value is already 0 here, yet the empty callback runs again. Callbacks follow each
    // landing on an end, not a change of value, which is why the log holds "empty" twice.
    bar->set_value(0);
    EXPECT_EQ(log, "filled empty empty ");

    bar->set_value(42);
    // Shrinking the range pulls 42 down to the new max of 10. That counts as landing on the end,
    // so the filled callback runs without any set_value().
    bar->setRange(0, 10);
    EXPECT_DOUBLE_EQ(bar->get_value(), 10);
    EXPECT_EQ(log, "filled empty empty filled ");

    // Null keeps a callback; the kill flag is always set.
    bar->setCallbacks(nullptr, nullptr, true);
    // The empty callback given earlier survived the two nulls and still logs, and the kill flag
    // now also takes the bar out of play when it reaches min.
    bar->set_value(0);
    EXPECT_EQ(log, "filled empty empty filled empty ");
    EXPECT_FALSE(bar->alive);
    EXPECT_FALSE(bar->exists);
    bar->revive();
    EXPECT_DOUBLE_EQ(bar->get_value(), 0);
}

TEST(VxBar, PercentIsFlooredAndSetOnlyInsideTheScale) {
    BarEngine e(false);
    auto bar = makeRef<VxBar>(0, 0, std::nullopt, 100, 10, nullptr, "", 0, 2);
    // 1.999 of a range of 2 is 99.95 percent, which is floored to 99. Rounding would report a full
    // bar before the value reached max.
    bar->set_value(1.999);
    EXPECT_DOUBLE_EQ(bar->get_percent(), 99);

    auto shifted = makeRef<VxBar>(0, 0, std::nullopt, 100, 10, nullptr, "", 50, 150);
    // On a scale from 50 to 150, 50 percent is 50 + 100 * 0.5 = 100, so the setter has to add min.
    EXPECT_DOUBLE_EQ(shifted->set_percent(50), 50);
    EXPECT_DOUBLE_EQ(shifted->get_value(), 100);
    // A percent above 100 is returned to the caller but otherwise ignored. Clamping would have
    // moved the value to 150, whereas it stays at 100.
    EXPECT_DOUBLE_EQ(shifted->set_percent(150), 150);
    EXPECT_DOUBLE_EQ(shifted->get_value(), 100);

    // As with the value, the setter hands back its argument, 0, while the getter reports 100
    // divisions. A count of zero is thus never left for the step arithmetic to divide by.
    EXPECT_EQ(bar->set_numDivisions(0), 0);
    EXPECT_EQ(bar->get_numDivisions(), 100);
}

TEST(VxBar, ANotANumberValueIsKeptButDrawsNoFill) {
    for (bool blit : {false, true}) {
        BarEngine e(blit);
        auto bar = makeRef<VxBar>();
        bar->set_value(50);
        std::string log;
        bar->setCallbacks([&] { log += "empty"; }, [&] { log += "filled"; });
        // NaN is neither below min nor above max, so clamping leaves it alone and neither end is
        // reached. The percent has to become 0 explicitly, because flooring NaN would give NaN
        // again.
        bar->set_value(NaN);
        EXPECT_TRUE(std::isnan(bar->get_value())) << blit;
        EXPECT_DOUBLE_EQ(bar->get_percent(), 0) << blit;
        EXPECT_EQ(log, "") << blit;
        EXPECT_TRUE(filledColumns(*bar).empty()) << blit;
        // Infinity does compare greater than max, so unlike NaN it is clamped to 100.
        bar->set_value(std::numeric_limits<Float>::infinity());
        EXPECT_DOUBLE_EQ(bar->get_value(), 100) << blit;
        // A range of NaN values re-applied becomes min.
        bar->set_value(NaN);
        bar->setRange(10, 20);
        EXPECT_DOUBLE_EQ(bar->get_value(), 10) << blit;
    }
}

TEST(VxBar, TheFillGrowsInWholeStepsInEachDirection) {
    struct Case {
        VxBarFillDirection direction;
        Int divisions;
        // The bars keep their default range of 0 to 100, so the value is also the percentage.
        Float value;
        // The columns expected on row 5, the default row of filledColumns(). For vertical
        // directions the list is either the full width or empty, depending on whether the fill
        // reaches that row.
        std::vector<Int> columns;
    };
    // The fill is a whole number of steps, rounded down. With 4 divisions a step is 25 pixels, so
    // 37 shows one step and 24 shows none. Inside out, 37 pixels are centred from (100 - 37) / 2 =
    // 31.5, cut to 31, up to 68. Vertically the bar has 10 rows: 40 from the bottom covers rows 6
    // to 9 and misses row 5, while 50 starts exactly at row 5.
    const Case cases[] = {
        {VxBarFillDirection::LEFT_TO_RIGHT, 100, 37, span(0, 37)},
        {VxBarFillDirection::LEFT_TO_RIGHT, 4, 37, span(0, 25)},
        {VxBarFillDirection::LEFT_TO_RIGHT, 4, 24, {}},
        {VxBarFillDirection::LEFT_TO_RIGHT, 4, 100, span(0, 100)},
        {VxBarFillDirection::LEFT_TO_RIGHT, 100, 0, {}},
        {VxBarFillDirection::RIGHT_TO_LEFT, 100, 37, span(63, 100)},
        {VxBarFillDirection::HORIZONTAL_INSIDE_OUT, 100, 37, span(31, 68)},
        // Both ends fill towards the middle: a gap of 63 pixels at x 18 is left.
        {VxBarFillDirection::HORIZONTAL_OUTSIDE_IN, 100, 37,
         [] {
             // The odd pixel goes to the right-hand end: 18 columns on the left and 19 on the
             // right make up the 37.
             std::vector<Int> v = span(0, 18);
             for (Int x : span(81, 100)) v.push_back(x);
             return v;
         }()},
        {VxBarFillDirection::HORIZONTAL_OUTSIDE_IN, 100, 100, span(0, 100)},
        // Vertical directions fill every column of the rows they cover.
        {VxBarFillDirection::TOP_TO_BOTTOM, 100, 60, span(0, 100)},
        {VxBarFillDirection::BOTTOM_TO_TOP, 100, 40, {}},
        {VxBarFillDirection::BOTTOM_TO_TOP, 100, 50, span(0, 100)},
    };
    for (bool blit : {false, true}) {
        BarEngine e(blit);
        for (const Case& c : cases) {
            auto bar = makeRef<VxBar>(0, 0, c.direction);
            bar->set_numDivisions(c.divisions);
            bar->set_value(c.value);
            EXPECT_EQ(filledColumns(*bar), c.columns)
                << (blit ? "blit " : "tile ") << VxBarFillDirectionNames::name(c.direction) << " "
                << c.divisions << " " << c.value;
        }
        // A new direction applies from the next value.
        auto bar = makeRef<VxBar>(0, 0, VxBarFillDirection::RIGHT_TO_LEFT);
        bar->set_value(37);
        // The value set next is the same 37 as before, so the bar may not skip the redraw merely
        // because the value is unchanged; the direction has changed in between.
        bar->set_fillDirection(VxBarFillDirection::LEFT_TO_RIGHT);
        bar->set_value(37);
        EXPECT_EQ(filledColumns(*bar), span(0, 37)) << blit;
    }
}

// One bar lives through the whole list while a fresh bar is built for every value. The fresh one
// has no earlier state, so any difference means that the long-lived bar skipped or reused
// something it should have redrawn.
TEST(VxBar, ABarMovedThroughValuesShowsWhatANewBarOfEachValueShows) {
    // Values within one whole step, across steps, below one percent, NaN and the ends; the
    // range, the divisions, the direction and the size changing between values.
    std::vector<Float> values;
    // Steps of 0.37 give two or three values per percent, so some neighbours share a whole step
    // and others cross into the next one. They run from 0 to about 99.9, which is 271 values, and
    // the indices in the changes below count into this list.
    for (Float v = 0; v <= 100; v += 0.37) values.push_back(v);
    for (Float v : {99.99, 100.0, 0.2, 0.0, NaN, 0.5, 1.0, 63.0, 63.4, 62.9}) values.push_back(v);
    struct Change {
        // Index of the value before which the change is applied. It has to stay below the number
        // of values, or the change never happens.
        size_t at;
        std::function<void(VxBar&)> apply;
    };
    const Change changes[] = {
        {40, [](VxBar& b) { b.setRange(-50, 150); }},
        {80, [](VxBar& b) { b.set_numDivisions(7); }},
        {120, [](VxBar& b) { b.set_fillDirection(VxBarFillDirection::VERTICAL_OUTSIDE_IN); }},
        {160, [](VxBar& b) { b.set_fillDirection(VxBarFillDirection::HORIZONTAL_OUTSIDE_IN); }},
        {200, [](VxBar& b) { b.barWidth = 60; }},
        {240, [](VxBar& b) { b.setRange(0, 100); }},
    };
    for (bool blit : {false, true}) {
        BarEngine e(blit);
        auto bar = makeRef<VxBar>(0, 0, VxBarFillDirection::HORIZONTAL_INSIDE_OUT);
        Float min = 0, max = 100;
        Int divisions = 100, width = 100;
        VxBarFillDirection direction = VxBarFillDirection::HORIZONTAL_INSIDE_OUT;
        for (size_t i = 0; i < values.size(); ++i) {
            for (const Change& c : changes)
                if (c.at == i) {
                    c.apply(*bar);
                    // The settings are read back from the bar rather than repeated in the table,
                    // so that the fresh bar gets whatever the change really left behind.
                    min = bar->get_min();
                    max = bar->get_max();
                    divisions = bar->get_numDivisions();
                    direction = bar->get_fillDirection();
                    width = bar->barWidth;
                }
            bar->set_value(values[i]);
            auto fresh = makeRef<VxBar>(0, 0, direction, 100, 10, nullptr, "", min, max);
            // The width is assigned to the field after construction because the long-lived bar got
            // it that way too. Passing it to the constructor would give the fresh bar an image of
            // another size.
            fresh->barWidth = width;
            fresh->set_numDivisions(divisions);
            fresh->set_value(values[i]);
            // Exact comparison works for the NaN entry as well, since the percent of a NaN value
            // is 0.
            ASSERT_EQ(bar->get_percent(), fresh->get_percent()) << blit << " " << i;
            // A bar that fills from top and bottom reaches rows 0 and 9 before rows 3 and 5, so
            // one row alone would miss errors in a vertical direction.
            for (Int y : {0, 3, 5, 9})
                ASSERT_EQ(filledColumns(*bar, y), filledColumns(*fresh, y))
                    << (blit ? "blit " : "tile ") << i << " " << values[i] << " row " << y;
        }
    }
}

TEST(VxBar, ValuesAtAndBesideEveryThresholdFloorAsANewBarOfThatValue) {
    // Ranges whose percent and step boundaries do not fall on whole numbers, walked up, down and
    // by a stride through each boundary and the values one unit in the last place beside it.
    struct Range {
        Float min, max;
        Int divisions;
    };
    // Bounds such as 0.1 and 0.3 have no exact binary form, 7 and 33 divisions put the steps
    // between the percents, and the range at one million leaves fewer digits for the part above
    // min.
    const Range ranges[] = {{0, 100, 100}, {-3.7, 11.1, 100}, {0, 1, 7}, {0.1, 0.3, 33}, {1e6, 1e6 + 3, 100}};
    BarEngine e(false);
    for (const Range& r : ranges) {
        std::vector<Float> values;
        const Float range = r.max - r.min;
        // The first pass collects the percent boundaries, the second the step boundaries of this
        // range. With 100 divisions they coincide and the values simply appear twice.
        for (Int parts : {100, r.divisions})
            for (Int k = 0; k <= parts; ++k) {
                // The product is formed in floating point before the division, so k / parts is
                // never evaluated as an integer division.
                const Float t = r.min + range * k / parts;
                // The neighbours on either side of a boundary should floor to different results.
                // Those outside the range are dropped, for example the one just below min when k
                // is 0, as they would be clamped.
                for (Float v : {std::nextafter(t, -INFINITY), t, std::nextafter(t, INFINITY)})
                    if (v >= r.min && v <= r.max) values.push_back(v);
            }
        std::vector<Float> walk = values;
        walk.insert(walk.end(), values.rbegin(), values.rend());
        // After the walks up and down, this visits indices 0, 37, 74 and so on, wrapping at the
        // end, so that consecutive values lie far apart and the bar has to jump over many
        // thresholds at once.
        for (size_t i = 0; i < values.size(); ++i) walk.push_back(values[(i * 37) % values.size()]);
        auto bar =
            makeRef<VxBar>(0, 0, VxBarFillDirection::LEFT_TO_RIGHT, 100, 10, nullptr, "", r.min, r.max);
        bar->set_numDivisions(r.divisions);
        for (Float v : walk) {
            bar->set_value(v);
            auto fresh =
                makeRef<VxBar>(0, 0, VxBarFillDirection::LEFT_TO_RIGHT, 100, 10, nullptr, "", r.min, r.max);
            fresh->set_numDivisions(r.divisions);
            fresh->set_value(v);
            // The order of operations is part of the expectation: subtract min, divide by the
            // range, then multiply by 100. One unit beside a boundary, an equivalent formula in
            // another order can round differently and floor to a different percent.
            const Float percent = std::floor((v - r.min) / range * 100);
            ASSERT_EQ(bar->get_percent(), percent) << r.min << ".." << r.max << " at " << v;
            ASSERT_EQ(filledColumns(*bar), filledColumns(*fresh)) << r.min << ".." << r.max << " at " << v;
        }
    }
}

TEST(VxBar, TileBarsShareTheirImagesAndAValueChangeOnlyClips) {
    BarEngine e(false);
    auto a = makeRef<VxBar>(), b = makeRef<VxBar>();
    EXPECT_EQ(a->get_graphic(), b->get_graphic());
    EXPECT_EQ(a->get_frontFrames(), b->get_frontFrames());
    a->set_value(37);
    const Ref<VxFrame> kept(a->get_frontPieces()[0]);  // held, so a new frame cannot reuse it
    ASSERT_NE(kept, nullptr);
    // A running count of all bitmaps created. It is read after the first value, so that only later
    // value changes are measured.
    const uint64_t bitmaps = platform::BitmapData::get_createdCount();
    for (Float v : {12.0, 99.0, 50.0}) a->set_value(v);
    // The same frame object is still in place after three values: it was clipped anew, not
    // replaced.
    EXPECT_EQ(a->get_frontPieces()[0], kept.get());
    EXPECT_EQ(platform::BitmapData::get_createdCount(), bitmaps);

    // A bar of another colour gets images of its own.
    auto red = makeRef<VxBar>();
    // The border colour becomes part of the key, so bordered and plain bars of equal colours do
    // not share a graphic.
    red->createFilledBar(VxColor(0xFF000000u), VxColor(0xFFFF0000u), true, VxColor(0xFFFFFFFFu));
    EXPECT_EQ(*red->get_graphic()->key, "bar: 100x10:0xFF000000,0xFFFF0000,border: 0xFFFFFFFF");
    EXPECT_NE(red->get_frontFrames(), a->get_frontFrames());

    // Gradient bars of equal arguments share one picture for both parts.
    red->createGradientBar({VxColor(0xFF000000u), VxColor(0xFFFFFFFFu)},
                           {VxColor(0xFF000000u), VxColor(0xFFFFFFFFu)});
    EXPECT_EQ(*red->get_graphic()->key,
              "Gradient:100x10,colors:[0xFF000000,0xFFFFFFFF,],chunkSize: 1,rotation: 180");
    EXPECT_EQ(red->get_frontFrames()->parent.lock(), red->get_graphic());
}

namespace {
// A bar of another class: drawn through the sprite's steps one by one.
struct SteppedBar : VxBar {
    using VxBar::VxBar;
};

// Every quad of the main camera's stack: its graphic, rectangle, matrix and alphas.
std::vector<std::vector<Float>> drawnQuads(VxBar& bar) {
    // The stack is emptied first so that it holds this bar's quads only. Each quad is then
    // flattened into a list of numbers, which lets two drawings be compared with ==.
    VxCamera& cam = *VxG::get_camera();
    cam.clearDrawStack();
    bar.draw();
    std::vector<std::vector<Float>> out;
    for (VxDrawBaseItem* i = cam.get_drawStack(); i; i = i->next) {
        auto* q = dynamic_cast<VxDrawQuadsItem*>(i);
        if (!q) continue;
        // The arrays of an item run in parallel: quad k owns 4 numbers of its rectangle, 6 of its
        // matrix and 4 alphas. Quad 1 therefore starts at 4, 6 and 4.
        for (size_t k = 0; k * 4 < q->rects.size(); ++k) {
            // The address merely identifies the graphic and is reduced so that it converts to
            // Float exactly. It has meaning only between drawings made in the same run.
            std::vector<Float> v{Float(reinterpret_cast<uintptr_t>(q->graphics.get()) % 1000003),
                                 Float(q->colored), Float(q->blend.has_value()), Float(q->antialiasing)};
            v.insert(v.end(), q->rects.begin() + 4 * k, q->rects.begin() + 4 * k + 4);
            v.insert(v.end(), q->transforms.begin() + 6 * k, q->transforms.begin() + 6 * k + 6);
            v.insert(v.end(), q->alphas.begin() + 4 * k, q->alphas.begin() + 4 * k + 4);
            // Colour multipliers are optional and take 16 numbers per quad, so quad 1 needs at
            // least 32. A quad without them gives a shorter list, which also makes a tinted and an
            // untinted quad compare unequal.
            if (q->colorMultipliers && q->colorMultipliers->size() >= 16 * k + 16)
                v.insert(v.end(), q->colorMultipliers->begin() + 16 * k,
                         q->colorMultipliers->begin() + 16 * k + 16);
            out.push_back(v);
        }
    }
    cam.clearDrawStack();
    return out;
}
}  // namespace

TEST(VxBar, ColouredTileBarsDrawBackAndFrontInOneBatch) {
    BarEngine e(false);
    VxCamera& cam = *VxG::get_camera();
    auto a = makeRef<VxBar>(10, 10), b = makeRef<VxBar>(10, 40, VxBarFillDirection::VERTICAL_OUTSIDE_IN);
    a->set_value(37);
    b->set_value(37);
    // Draws both bars into an empty stack and counts the quad items. Each item is one batch,
    // however many quads it holds.
    auto batches = [&] {
        cam.clearDrawStack();
        a->draw();
        b->draw();
        int n = 0;
        for (VxDrawBaseItem* i = cam.get_drawStack(); i; i = i->next)
            n += dynamic_cast<VxDrawQuadsItem*>(i) != nullptr;
        cam.clearDrawStack();
        return n;
    };
    EXPECT_EQ(batches(), 1);
    // A back of another picture than its front takes a batch of its own.
    b->createColoredEmptyBar(VxColor(0xFF000000u));
    // Batches follow the drawing order. The first bar's back and front share one, the second bar's
    // new back needs another, and its front, although it uses the first graphic again, can no
    // longer join the earlier batch.
    EXPECT_EQ(batches(), 3);
}

// A plain VxBar and a SteppedBar get identical settings and must yield identical quads, number for
// number. A change to how a bar places, tints or culls its quads has to keep both routes in
// agreement.
TEST(VxBar, AnUnturnedBarDrawsTheQuadsOfTheSpriteSteps) {
    BarEngine e(false);
    VxDrawQuadsItem::finishPlainQuads = false;  // every quad keeps its rectangle and matrix
    VxCamera& cam = *VxG::get_camera();
    struct Case {
        const char* name;
        // Runs after the value has been set to 37, so a case may override it, as the empty one
        // does.
        std::function<void(VxBar&)> set;
        VxBarFillDirection direction = VxBarFillDirection::HORIZONTAL_INSIDE_OUT;
    };
    const Case cases[] = {
        {"plain", [](VxBar&) {}},
        {"fractions, origin, offset, scale",
         [](VxBar& b) {
             b.setPosition(10.3, 20.7);
             b.origin->set(3.5, 2.25);
             b.offset->set(-1.5, 4.75);
             b.scale->set(-1.5, 2);
         }},
        {"scrolled, own scroll factor", [](VxBar& b) { b.scrollFactor->set(0.5, 1.25); }},
        {"pixel-perfect position and render",
         [](VxBar& b) {
             b.setPosition(10.6, 20.4);
             b.origin->set(0.5, 0.5);
             b.pixelPerfectPosition = true;
             b.pixelPerfectRender = true;
         }},
        {"tinted, half alpha, blended, smoothed",
         [](VxBar& b) {
             b.set_color(VxColor(0xFF8040u));
             b.set_alpha(0.5);
             b.blend = platform::BlendMode::ADD;
             b.antialiasing = true;
         }},
        {"both ends", [](VxBar&) {}, VxBarFillDirection::VERTICAL_OUTSIDE_IN},
        {"mirrored", [](VxBar& b) { b.flipX = true; }},
        {"turned", [](VxBar& b) { b.set_angle(30); }},
        {"off the view", [](VxBar& b) { b.setPosition(-500, 20); }},
        {"partly off the view", [](VxBar& b) { b.setPosition(-50, 705); }},
        {"empty", [](VxBar& b) { b.set_value(0); }},
    };
    for (const Case& c : cases) {
        cam.scroll->set(0, 0);
        auto bar = makeRef<VxBar>(40, 30, c.direction);
        auto stepped = makeRef<SteppedBar>(40, 30, c.direction);
        // Both pointers are brought to VxBar* so that one loop can treat the two bars alike; their
        // dynamic types, on which the drawing route depends, stay different.
        for (VxBar* b : {bar.get(), static_cast<VxBar*>(stepped.get())}) {
            b->set_value(37);
            c.set(*b);
        }
        // The second pass scrolls by a fraction, with opposite signs on the two axes, so that
        // rounding and mixed-up axes would show.
        for (const Float scroll : {0.0, 12.6}) {
            cam.scroll->set(scroll, -scroll);
            const auto drawn = drawnQuads(*bar);
            EXPECT_EQ(drawn, drawnQuads(*stepped)) << c.name << " scroll " << scroll;
            const std::string name = c.name;
            // One quad for the back and one for the front. At x -50 the front spans -50 + 31 = -19
            // to -50 + 68 = 18, so part of it is still in view and neither quad may be dropped.
            if (name == "plain" || name == "partly off the view") {
                EXPECT_EQ(drawn.size(), 2u) << name;
            }
            if (name == "both ends") {
                // Filling from both ends needs two front pieces besides the back.
                EXPECT_EQ(drawn.size(), 3u);
            }
            if (name == "off the view") {
                // Without this check two empty lists would also count as equal, and the comparison
                // above could not tell culling from drawing nothing by mistake.
                EXPECT_TRUE(drawn.empty());
            }
        }
    }
    cam.scroll->set(0, 0);
    // The switch is static and outlives this test's engine, so it has to be set back for whatever
    // test runs next.
    VxDrawQuadsItem::finishPlainQuads = true;
}

TEST(VxBar, BordersRingEachImage) {
    for (bool blit : {false, true}) {
        BarEngine e(blit);
        auto bar = makeRef<VxBar>(0, 0, std::nullopt, 100, 10, nullptr, "", 0, 100, true);
        // A full bar makes the front cover everything, so that its right-hand border can be
        // checked when blitting too.
        bar->set_value(100);
        // When blitting, both references are the one bitmap in which back and fill are already
        // combined. In tile rendering they are the separate images of the two parts.
        Ref<platform::BitmapData> empty =
            blit ? bar->get_pixels() : bar->get_backFrames()->get_frame()->paint();
        Ref<platform::BitmapData> front =
            blit ? bar->get_pixels() : bar->get_frontFrames()->get_frame()->paint();
        for (const Ref<platform::BitmapData>& image : {empty, front}) {
            EXPECT_EQ(image->getPixel32(0, 0), 0xFFFFFFFFu) << blit;
            EXPECT_EQ(image->getPixel32(99, 9), 0xFFFFFFFFu) << blit;
            EXPECT_EQ(image->getPixel32(50, 0), 0xFFFFFFFFu) << blit;
        }
        EXPECT_EQ(front->getPixel32(50, 5), FILL) << blit;
        // In a full blitted bar the fill hides the middle of the back, so the empty colour can be
        // read only from the separate tile image.
        if (!blit) {
            EXPECT_EQ(empty->getPixel32(50, 5), EMPTY);
        }
    }
}

TEST(VxBar, APictureBarTakesItsSizeFromTheEmptyPictureWhenBlitting) {
    BarEngine e(true);
    auto bar = makeRef<VxBar>();
    auto empty = makeRef<platform::BitmapData>(60, 6, true, 0xFF0000FFu);
    // The fill picture is larger than the empty one on purpose, to show which of the two decides
    // the size. Its colour is FILL so that filledColumns() recognises it.
    auto fill = makeRef<platform::BitmapData>(80, 8, true, FILL);
    bar->createImageBar(empty, fill);
    EXPECT_EQ(bar->barWidth, 60);
    EXPECT_EQ(bar->barHeight, 6);
    EXPECT_EQ(bar->get_pixels()->get_width(), 60);
    bar->set_value(50);
    // Half of the new width of 60 is 30 columns. Row 3 is used because the bar is now only 6 rows
    // high.
    EXPECT_EQ(filledColumns(*bar, 3), span(0, 30));
    EXPECT_EQ(bar->get_pixels()->getPixel32(45, 3), 0xFF0000FFu);
    // The frames belong to tile rendering; a blitting bar has none, so code that uses them must
    // expect null.
    EXPECT_EQ(bar->get_frontFrames(), nullptr);
    EXPECT_EQ(bar->get_backFrames(), nullptr);

    // A null picture is a plain image of the background colour.
    bar->createImageFilledBar(nullptr, VxColor(0xFFFF00FFu));
    EXPECT_EQ(bar->get_pixels()->getPixel32(10, 3), 0xFFFF00FFu);
}

TEST(VxBar, ABoundBarFollowsItsParentsVariableAndPosition) {
    BarEngine e(false);
    auto parent = makeRef<Parent>(200, 300);
    parent->health = 1;
    auto bar = makeRef<VxBar>(10, 20, std::nullopt, 100, 10, parent, "health", 0, 2);
    EXPECT_DOUBLE_EQ(bar->get_value(), 0);  // not read before the first update
    bar->update(0.01);
    EXPECT_DOUBLE_EQ(bar->get_value(), 1);
    parent->health = 0.5;
    bar->update(0.01);
    EXPECT_DOUBLE_EQ(bar->get_value(), 0.5);
    // Binding to a variable does not bind the position. The bar stays where it was built until
    // trackParent() is called.
    EXPECT_DOUBLE_EQ(bar->x, 10);

    parent->scrollFactor->set(0.5, 0.25);
    bar->trackParent(5, -4);
    bar->update(0.01);
    // The parent's position plus the given offset: 200 + 5 and 300 - 4. The scroll factor is taken
    // over as well, so that the bar stays beside its parent when the camera scrolls.
    EXPECT_DOUBLE_EQ(bar->x, 205);
    EXPECT_DOUBLE_EQ(bar->y, 296);
    EXPECT_DOUBLE_EQ(bar->scrollFactor->x, 0.5);
    EXPECT_DOUBLE_EQ(bar->scrollFactor->y, 0.25);
    parent->set_x(0);
    bar->update(0.01);
    EXPECT_DOUBLE_EQ(bar->x, 5);
    // The arguments are the bar's new position, not an offset, and later moves of the parent no
    // longer reach it.
    bar->stopTrackingParent(1, 2);
    parent->set_x(700);
    bar->update(0.01);
    EXPECT_DOUBLE_EQ(bar->x, 1);

    // A variable below min lands on min in every update, and calls each time.
    Int empties = 0;
    bar->setCallbacks([&] { ++empties; }, nullptr);
    parent->health = -1;
    // The bar already rests on min after the first update, yet each update sets the value again
    // and so calls again. A callback on a bound bar has to tolerate being repeated.
    for (int i = 0; i < 3; ++i) bar->update(0.01);
    EXPECT_EQ(empties, 3);

    // Through setParent the value is read at once; an unknown variable feeds 0.
    auto other = makeRef<VxBar>();
    other->setParent(parent, "mass");
    EXPECT_DOUBLE_EQ(other->get_value(), 1);
    other->setParent(parent, "noSuchField");
    EXPECT_DOUBLE_EQ(other->get_value(), 0);
    other->setParent(parent, "scrollFactor");  // an object, not a number
    EXPECT_DOUBLE_EQ(other->get_value(), 0);

    // A parent that has gone is no longer read.
    other->setParent(parent, "health");
    // This drops the test's own reference, and the bars must not be keeping the parent alive. Its
    // health was -1, so if it were still read the update would pull 30 down to 0.
    parent = nullptr;
    other->set_value(30);
    other->update(0.01);
    EXPECT_DOUBLE_EQ(other->get_value(), 30);
}

TEST(VxBar, DestroyReleasesTheFrontImage) {
    BarEngine e(false);
    auto bar = makeRef<VxBar>();
    // Holding the graphic keeps it alive past destroy(), so that its use count can still be read.
    Ref<VxGraphic> front = bar->get_frontFrames()->parent.lock();
    EXPECT_EQ(front->get_useCount(), 2);  // the back and the front
    bar->destroy();
    EXPECT_EQ(bar->get_frontFrames(), nullptr);
    // Both uses have to be given back, the one for the back and the one for the front. One left
    // over would keep the picture in the cache.
    EXPECT_EQ(front->get_useCount(), 0);
    front = nullptr;
    EXPECT_EQ(VxG::bitmap->get("bar: 100x10:0xFF005100,0xFF00F400"), nullptr);
    bar->set_value(10);  // harmless after destroy
    bar->draw();
}
