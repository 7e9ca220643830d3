/*
 * Builds linear colour gradients and delivers them as a bitmap, a list of row colours, a new
 * sprite, or an overlay on an existing bitmap or sprite. The pixels come from
 * createGradientBitmapData, which takes its box, alphas and ratios from createGradientMatrix and
 * draws a rectangle with them. No state is kept between calls; the overlays change the target they
 * are given and discard their temporary gradient.
 */
#include "vexel/util/VxGradient.h"

#include <algorithm>
#include <numbers>

#include "platform/display/Shape.h"
#include "vexel/VxSprite.h"

namespace vexel {

using platform::BitmapData;

namespace {

// A chunk size of 0 would divide by zero in the box and the band height.
Int bandsOf(Int chunkSize) { return std::max(chunkSize, 1); }

}  // namespace

GradientMatrix VxGradient::createGradientMatrix(Int width, Int height, const std::vector<VxColor>& colors,
                                                Int chunkSize, Int rotation) {
    chunkSize = bandsOf(chunkSize);
    GradientMatrix g;
    // The box is as high as the small drawing that is stretched later: height 100 with chunk size
    // 4 gives 25. The rotation arrives in degrees and is passed on in radians.
    g.matrix.createGradientBox(width, static_cast<Float>(height) / chunkSize,
                               rotation * std::numbers::pi / 180, 0, 0);
    g.alpha.reserve(colors.size());
    for (VxColor c : colors) g.alpha.push_back(c.get_alpha() / 255.0);
    const Int count = static_cast<Int>(colors.size());
    if (count <= 2) {
        g.ratio = {0, 255};
    } else {
        // Whole-number steps: four colours give 0, 85, 170, 255. Five give 0, 63, 126, 189 and
        // then 255, since the last ratio is set directly and takes up the rounding.
        const Int spread = 255 / (count - 1);
        g.ratio.push_back(0);
        for (Int i = 1; i < count - 1; ++i) g.ratio.push_back(spread * i);
        g.ratio.push_back(255);
    }
    return g;
}

Ref<BitmapData> VxGradient::createGradientBitmapData(Int width, Int height,
                                                     const std::vector<VxColor>& colors, Int chunkSize,
                                                     Int rotation, Bool interpolate) {
    // createGradientMatrix limits only its own copy, and the divisions below need the limit too.
    chunkSize = bandsOf(chunkSize);
    if (width == 0) width = 1;
    if (height == 0) height = 1;
    GradientMatrix g = createGradientMatrix(width, height, colors, chunkSize, rotation);

    auto shape = makeRef<platform::Shape>();
    std::vector<uint32_t> rgb;
    rgb.reserve(colors.size());
    // The fill takes opacity separately through g.alpha, so the alpha byte is cut off here.
    for (VxColor c : colors) rgb.push_back(c.value & 0xFFFFFFu);
    platform::Graphics& gfx = *shape->get_graphics();
    gfx.beginGradientFill(
        platform::GradientType::LINEAR, rgb, g.alpha, g.ratio, &g.matrix, platform::SpreadMethod::PAD,
        interpolate ? platform::InterpolationMethod::RGB : platform::InterpolationMethod::LINEAR_RGB, 0);
    gfx.drawRect(0, 0, width, static_cast<Float>(height) / chunkSize);

    auto data = makeRef<BitmapData>(width, height, true, 0);
    if (chunkSize == 1) {
        data->draw(shape.get());
        return data;
    }
    // One row per band, stretched chunkSize times; the rows below the last whole band take
    // the last colour.
    const Int bandHeight = height / chunkSize;
    auto band = makeRef<BitmapData>(width, bandHeight, true, 0);
    band->draw(shape.get());
    platform::Matrix stretch;
    stretch.scale(1, chunkSize);
    data->draw(band, &stretch);
    // With height 10 and chunk size 3 the band has 3 rows and covers 9, leaving one row to fill.
    const Int covered = bandHeight * chunkSize;
    data->fillRect(platform::Rectangle(0, covered, width, height - covered),
                   colors.empty() ? 0u : colors.back().value);
    return data;
}

std::vector<VxColor> VxGradient::createGradientArray(Int width, Int height,
                                                     const std::vector<VxColor>& colors, Int chunkSize,
                                                     Int rotation, Bool interpolate) {
    // Reads the leftmost pixel of each row, so the list runs from top to bottom. A height of 0
    // still gives one entry, as the bitmap is made one pixel high.
    Ref<BitmapData> data = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    std::vector<VxColor> out;
    out.reserve(static_cast<size_t>(data->get_height()));
    for (Int y = 0; y < data->get_height(); ++y) out.push_back(VxColor(data->getPixel32(0, y)));
    return out;
}

Ref<VxSprite> VxGradient::createGradientVxSprite(Int width, Int height, const std::vector<VxColor>& colors,
                                                 Int chunkSize, Int rotation, Bool interpolate) {
    Ref<BitmapData> data = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    auto sprite = makeRef<VxSprite>();
    sprite->set_pixels(data);
    return sprite;
}

Ref<BitmapData> VxGradient::overlayGradientOnBitmapData(const Ref<BitmapData>& dest, Int width, Int height,
                                                        const std::vector<VxColor>& colors, Int destX,
                                                        Int destY, Int chunkSize, Int rotation,
                                                        Bool interpolate) {
    if (!dest) return dest;
    // A request larger than the target is reduced before drawing, so the whole gradient is fitted
    // into the smaller size, not cropped.
    width = std::min(width, dest->get_width());
    height = std::min(height, dest->get_height());
    Ref<BitmapData> source =
        createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    // The last argument merges alpha, so translucent colours blend with the target's pixels
    // instead of replacing them.
    dest->copyPixels(source, source->get_rect(), platform::Point(destX, destY), nullptr, nullptr, true);
    source->dispose();
    return dest;
}

VxSprite* VxGradient::overlayGradientOnVxSprite(VxSprite* dest, Int width, Int height,
                                                const std::vector<VxColor>& colors, Int destX, Int destY,
                                                Int chunkSize, Int rotation, Bool interpolate) {
    if (!dest) return dest;
    width = std::min(width, num::toInt(dest->get_width()));
    height = std::min(height, num::toInt(dest->get_height()));
    Ref<VxSprite> gradient = createGradientVxSprite(width, height, colors, chunkSize, rotation, interpolate);
    dest->stamp(gradient.get(), destX, destY);
    // The temporary sprite must live until stamp has drawn it.
    gradient->destroy();
    return dest;
}

}  // namespace vexel
