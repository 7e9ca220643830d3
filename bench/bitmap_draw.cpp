/*
 * Measures the software drawing of a 256 by 256 bitmap: straight and merging pixel copies, bitmap
 * draws under several transforms and blends, and a vector shape. Each benchmark prepares its
 * source and target outside the timed loop, then repeats one operation on the same target. The
 * target is never reset, so blended runs draw over their own earlier results. Items are target
 * pixels, 65536 an iteration, however many the operation really touches.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"

using namespace platform;

namespace {

// At 256, x and y each fit one colour byte exactly, which source() relies on when it shifts them
// into place.
constexpr Int kSize = 256;

// A 256 × 256 picture with every alpha from 0 to 255, so blending does real work.
Ref<BitmapData> source() {
    auto b = makeRef<BitmapData>(kSize, kSize, true, 0);
    for (Int y = 0; y < kSize; ++y)
        for (Int x = 0; x < kSize; ++x)
            b->setPixel32(x, y, (uint32_t(x) << 24) | (uint32_t(y) << 16) | (uint32_t(x ^ y) << 8) | 0x40);
    return b;
}

void copyPixels(benchmark::State& state) {
    auto src = source();
    BitmapData dst(kSize, kSize, true, 0xFF204060);
    const bool merge = state.range(0) != 0;
    for (auto _ : state) {
        dst.copyPixels(src.get(), src->get_rect(), Point(), nullptr, nullptr, merge);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(copyPixels)->Arg(0)->Arg(1)->ArgNames({"merge"});

enum DrawKind { IDENTITY, TRANSLATED_COLOUR, ROTATED_NEAREST, ROTATED_BILINEAR, ADD_BLEND };

void drawBitmap(benchmark::State& state) {
    auto src = source();
    BitmapData dst(kSize, kSize, true, 0xFF204060);
    Matrix m;
    // Used only by TRANSLATED_COLOUR; for the other kinds the pointer stays null and no colour
    // transform is passed.
    ColorTransform ct(0.5, 1, 1, 0.8, 10, 0, 0, 0);
    const ColorTransform* transform = nullptr;
    BlendMode blend = BlendMode::NORMAL;
    bool smoothing = false;
    switch (state.range(0)) {
        case IDENTITY: break;
        case TRANSLATED_COLOUR:
            m.translate(3, 5);
            transform = &ct;
            break;
        case ROTATED_NEAREST:
        case ROTATED_BILINEAR:
            // Centred quarter-of-a-right-angle turn, scaled to cover the target.
            m.translate(-128, -128).rotate(M_PI / 8).scale(1.2, 1.2).translate(128, 128);
            smoothing = state.range(0) == ROTATED_BILINEAR;
            break;
        case ADD_BLEND: blend = BlendMode::ADD; break;
    }
    for (auto _ : state) {
        dst.draw(src.get(), &m, transform, blend, nullptr, smoothing);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(drawBitmap)
    ->Arg(IDENTITY)
    ->Arg(TRANSLATED_COLOUR)
    ->Arg(ROTATED_NEAREST)
    ->Arg(ROTATED_BILINEAR)
    ->Arg(ADD_BLEND)
    ->ArgNames({"kind"});

// A Cairo-rasterised shape covering the target: a filled, stroked circle.
void drawShape(benchmark::State& state) {
    auto shape = makeRef<Shape>();
    auto& g = *shape->get_graphics();
    g.lineStyle(3, 0xFFFFFF);
    // The circle with its stroke reaches 121.5 from the centre, from 6.5 to 249.5, so nothing is
    // cut off at the target's edge.
    g.beginFill(0xFF8000, 0.75);
    g.drawCircle(128, 128, 120);
    g.endFill();
    BitmapData dst(kSize, kSize, true, 0xFF204060);
    for (auto _ : state) {
        dst.draw(shape);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(drawShape);

}  // namespace
