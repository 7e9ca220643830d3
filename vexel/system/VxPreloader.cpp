/*
 * Draws the loading picture once in create, then animates it in update by changing only the bar's
 * length, the text and the alphas of the logo, its glow and the container. The layers are laid out
 * from _width and _height, the stage's size divided by the container's scale. A null _buffer marks
 * the time before create and after destroy, when update does nothing.
 */
#include "vexel/system/VxPreloader.h"

#include <cmath>

#include "platform/display/Stage.h"
#include "vexel/VxG.h"
#include "vexel/system/VxAssets.h"

namespace vexel {

VxPreloader::VxPreloader(Float minDisplayTime_) : VxBasePreloader(minDisplayTime_) {}

// [SECTION] Embedded images

Ref<platform::BitmapData> VxPreloader::graphicLogoLight(Int, Int) {
    // A soft white disc fading to nothing at its rim.
    constexpr Int SIZE = 128;
    auto bmp = makeRef<platform::BitmapData>(SIZE, SIZE, true, 0);
    const Float c = (SIZE - 1) * 0.5;
    for (Int y = 0; y < SIZE; ++y) {
        for (Int x = 0; x < SIZE; ++x) {
            // The distance from the centre as a fraction of the radius, 64. Halfway out d is 0.5,
            // so alpha is 0.25 * 0.6 = 0.15, stored as 38. Pixels at 1 or beyond keep the
            // transparent fill.
            const Float d = std::hypot(x - c, y - c) / (SIZE * 0.5);
            if (d >= 1) continue;
            const Float a = (1 - d) * (1 - d) * 0.6;
            bmp->setPixel32(x, y, (static_cast<uint32_t>(num::roundInt(a * 255)) << 24) | 0xFFFFFFu);
        }
    }
    return bmp;
}

Ref<platform::BitmapData> VxPreloader::graphicLogoCorners(Int, Int) {
    // Four L-shaped marks in the corners of a 160 by 90 frame.
    constexpr Int W = 160, H = 90, ARM = 12, T = 2;
    constexpr uint32_t COLOR = 0xFF5F6AFFu;
    auto bmp = makeRef<platform::BitmapData>(W, H, true, 0);
    auto rect = [&](Int x, Int y, Int w, Int h) { bmp->fillRect(platform::Rectangle(x, y, w, h), COLOR); };
    const Int m = 4;
    rect(m, m, ARM, T), rect(m, m, T, ARM);
    // Marks on the right and bottom subtract their own size as well as the margin: here the arm
    // starts at 160 - 4 - 12 = 144 and the upright at 154, so both end at 156.
    rect(W - m - ARM, m, ARM, T), rect(W - m - T, m, T, ARM);
    rect(m, H - m - T, ARM, T), rect(m, H - m - ARM, T, ARM);
    rect(W - m - ARM, H - m - T, ARM, T), rect(W - m - T, H - m - ARM, T, ARM);
    return bmp;
}

// [SECTION] Picture

void VxPreloader::create() {
    _buffer = makeRef<platform::Sprite>();
    _buffer->set_scaleX(2);
    _buffer->set_scaleY(2);
    addChild(_buffer);
    platform::Stage* stage = get_stage();
    const Float stageW = stage ? stage->stageWidth : 0;
    const Float stageH = stage ? stage->stageHeight : 0;
    // A stage of 800 by 600 gives a picture of 400 by 300; without a stage both sizes are 0.
    _width = num::toInt(stageW / _buffer->get_scaleX());
    _height = num::toInt(stageH / _buffer->get_scaleY());

    _buffer->addChild(
        makeRef<platform::Bitmap>(makeRef<platform::BitmapData>(_width, _height, false, 0x00345E)));

    _buffer->addChild(createBitmap(&graphicLogoLight, [this](platform::Bitmap& light) {
        light.set_width(_height);
        light.set_height(_height);
        light.set_x((_width - light.get_width()) * 0.5);
        light.smoothing = true;
    }));

    // One pixel wide, so that update can use scaleX directly as the bar's length.
    _bmpBar = makeRef<platform::Bitmap>(makeRef<platform::BitmapData>(1, 7, false, 0x5F6AFF));
    _bmpBar->set_x(4);
    _bmpBar->set_y(_height - 11);
    _buffer->addChild(_bmpBar);

    _text = makeRef<platform::TextField>();
    _text->set_defaultTextFormat(platform::TextFormat(VxAssets::FONT_DEFAULT, 8, 0x5F6AFF));
    _text->embedFonts = true;
    _text->selectable = false;
    _text->multiline = false;
    _text->set_x(2);
    _text->set_y(_bmpBar->get_y() - 11);
    _text->set_width(200);
    _buffer->addChild(_text);

    // Made twice at the same place so that update can fade the glow apart from the plain logo. The
    // scale is set before the position, which is centred from the resulting size.
    auto makeLogo = [this] {
        auto logo = makeRef<platform::Sprite>();
        VxAssets::drawLogo(*logo->get_graphics());
        const Float scale = _height / 8.0 * 0.04;
        logo->set_scaleX(scale);
        logo->set_scaleY(scale);
        logo->set_x((_width - logo->get_width()) * 0.5);
        logo->set_y((_height - logo->get_height()) * 0.5);
        return logo;
    };
    _logo = makeLogo();
    _buffer->addChild(_logo);
    _logoGlow = makeLogo();
    _logoGlow->blendMode = platform::BlendMode::SCREEN;
    _buffer->addChild(_logoGlow);

    _buffer->addChild(createBitmap(&graphicLogoCorners, [this](platform::Bitmap& corners) {
        corners.set_width(_width);
        corners.set_height(get_height());
        corners.smoothing = true;
    }));

    auto lines = makeRef<platform::BitmapData>(_width, _height, false, 0xFFFFFF);
    for (Int y = 0; y < _height; y += 2)
        for (Int x = 0; x < _width; ++x) lines->setPixel32(x, y, 0xFF000000u);
    auto scanLines = makeRef<platform::Bitmap>(lines);
    scanLines->blendMode = platform::BlendMode::OVERLAY;
    scanLines->set_alpha(0.25);
    _buffer->addChild(scanLines);
}

Float VxPreloader::nextRandom() {
    // xorshift32: the flicker needs no better.
    _randomState ^= _randomState << 13;
    _randomState ^= _randomState >> 17;
    _randomState ^= _randomState << 5;
    // Dropping the low 8 bits leaves 24, so the largest result is (2^24 - 1) / 2^24, just under 1.
    return static_cast<Float>(_randomState >> 8) / static_cast<Float>(1u << 24);
}

void VxPreloader::update(Float percent) {
    if (!_buffer) return;
    // Leaves 4 pixels free at either end: at width 400, half the load gives 0.5 * 392 = 196.
    _bmpBar->set_scaleX(percent * (_width - 8));
    const String version = VxG::VERSION ? VxG::VERSION->toString() : VxVersion(4, 11, 0).toString();
    _text->set_text(version + " " + num::toString(num::toInt(percent * 100)) + "%");

    if (percent < 0.1) {
        _logoGlow->set_alpha(0);
        _logo->set_alpha(0);
    } else if (percent < 0.15) {
        _logoGlow->set_alpha(nextRandom());
        _logo->set_alpha(0);
    } else if (percent < 0.2) {
        _logoGlow->set_alpha(0);
        _logo->set_alpha(0);
    } else if (percent < 0.25) {
        _logoGlow->set_alpha(0);
        _logo->set_alpha(nextRandom());
    } else if (percent < 0.7) {
        _logoGlow->set_alpha((percent - 0.45) / 0.45);
        _logo->set_alpha(1);
    } else if (percent > 0.8 && percent < 0.9) {
        // Between 0.7 and 0.8 no branch applies and the last alphas stay. Here the glow fades out
        // alone: 0.85 gives 0.5.
        _logoGlow->set_alpha(1 - (percent - 0.8) / 0.1);
        _logo->set_alpha(0);
    } else if (percent > 0.9) {
        // Fades everything at once through the container: 0.95 gives alpha 0.5, and 1 gives 0.
        _buffer->set_alpha(1 - (percent - 0.9) / 0.1);
    }
}

void VxPreloader::destroy() {
    if (_buffer) removeChild(_buffer.get());
    _buffer = nullptr;
    _bmpBar = nullptr;
    _text = nullptr;
    _logo = nullptr;
    _logoGlow = nullptr;
    VxBasePreloader::destroy();
}

}  // namespace vexel
