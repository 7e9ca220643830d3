/*
 * Covers the screen with one coloured sprite and tweens its alpha or position. The constructor
 * chooses the sprite from the direction: a plain block, a strip with one soft half, or a diagonal
 * picture kept in the bitmap cache. Each start works out the end values from the sprite's size,
 * places the sprite, and tweens it. The tween's completion goes through finishTween to the base's
 * delayed finish. Sprite shapes and tween values depend on each other, so a change in the cover's
 * proportions needs a matching change in setTweenValues.
 */
#include "vexel/addons/transition/TransitionFade.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/display/BitmapData.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/GraphicDiagonalGradient.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxGradient.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

TransitionFade::TransitionFade(const Ref<TransitionData>& data) : TransitionEffect(data) {
    const Float dirX = data->direction ? data->direction->x : 0,
                dirY = data->direction ? data->direction->y : 0;
    Ref<VxRect> region = data->region ? data->region : makeRef<VxRect>(0, 0, VxG::width, VxG::height);
    back = makeSprite(dirX, dirY, region);
    back->scrollFactor->set(0, 0);
    add(back);
}

TransitionFade::~TransitionFade() = default;

// [SECTION] The cover

Ref<VxSprite> TransitionFade::makeStrip(const Ref<VxSprite>& sprite, Float dirX, Float dirY, Float w,
                                        Float h) {
    const VxColor c = _data->color;
    // The strip is twice the region's length: one solid half to hide the screen and one soft half
    // as the moving edge. It is drawn one pixel thick and stretched by scale, so a 1280 by 720
    // region moving vertically needs just 1 by 1440 pixels.
    const std::vector<VxColor> colors = {c, VxColor(0u)};
    if (dirX == 0) {
        sprite->makeGraphic(1, num::toInt(2 * h), c.value, true);
        Ref<platform::BitmapData> gradient =
            VxGradient::createGradientBitmapData(1, num::toInt(h), colors, 1, dirY > 0 ? 90 : 270);
        Ref<platform::BitmapData> pixels = sprite->get_pixels();
        // The soft half replaces the strip's pixels there, so its edge fades out.
        if (pixels && gradient)
            pixels->copyPixels(gradient, gradient->get_rect(), platform::Point(0, dirY > 0 ? h : 0));
        sprite->set_pixels(pixels);
        sprite->scale->set(w, 1);
    } else {
        sprite->makeGraphic(num::toInt(2 * w), 1, c.value, true);
        Ref<platform::BitmapData> gradient =
            VxGradient::createGradientBitmapData(num::toInt(w), 1, colors, 1, dirX > 0 ? 0 : 180);
        Ref<platform::BitmapData> pixels = sprite->get_pixels();
        if (pixels && gradient)
            pixels->copyPixels(gradient, gradient->get_rect(), platform::Point(dirX > 0 ? w : 0, 0));
        sprite->set_pixels(pixels);
        sprite->scale->set(1, h);
    }
    // Must follow the scaling, because setTweenValues reads the sprite's width and height to find
    // its off-screen positions.
    sprite->updateHitbox();
    return sprite;
}

// No direction gives a plain block, one axis a strip, two axes the diagonal picture.
Ref<VxSprite> TransitionFade::makeSprite(Float dirX, Float dirY, const Ref<VxRect>& region) {
    const Float w = region->width, h = region->height;
    auto sprite = makeRef<VxSprite>(region->x, region->y);
    if (dirX == 0 && dirY == 0) {
        sprite->makeGraphic(num::toInt(w), num::toInt(h), _data->color.value);
    } else if (dirX == 0 || dirY == 0) {
        makeStrip(sprite, dirX, dirY, w, h);
    } else if (Ref<VxGraphic> picture = getGradient()) {
        sprite->loadGraphic(picture);
        // The picture is drawn for a positive direction on both axes; flipping lets the same one
        // serve the other three diagonals.
        sprite->set_flipX(dirX < 0);
        sprite->set_flipY(dirY < 0);
    } else {
        VX_TRACE("TransitionFade", "makeSprite",
                 "The diagonal cover cannot be made at this game size; the fade moves vertically");
        // Remembered so that start drops the horizontal part too; the strip is only as wide as the
        // region and has no soft side edge.
        _vertical = true;
        makeStrip(sprite, 0, dirY, w, h);
    }
    return sprite;
}

// The key holds what changes the pixels, colour and game size. Direction is left out because flips
// handle it.
String TransitionFade::diagonalKey(VxColor color, Int gameWidth, Int gameHeight) {
    return "TransitionFade.diagonal:" + color.toHexString() + ":" + num::toString(gameWidth) + "x" +
           num::toString(gameHeight);
}

// The ramp scaled to 2GW by 2GH with bilinear smoothing, its grey written as the alpha of the
// cover's bottom-right block: what drawing the ramp into a bitmap of that size and copying
// its red channel into the cover's alpha gives, in one pass and without the second bitmap.
void TransitionFade::writeDiagonalRamp(platform::BitmapData& cover, Int gw, Int gh) {
    constexpr Int size = GraphicDiagonalGradient::SIZE;
    // The ramp depends on x + y alone, so its 255 possible sums, 0 to 254, replace the full 128 by
    // 128 picture.
    Float grey[2 * size - 1];
    for (Int sum = 0; sum < 2 * size - 1; ++sum) grey[sum] = GraphicDiagonalGradient::greyAt(sum);
    struct Tap {
        Int at;
        Float t;
    };
    // Where each destination column (row) samples the ramp: the pixel centre mapped back,
    // clamped to the ramp's edge pixels.
    auto taps = [](Int count) {
        std::vector<Tap> out(static_cast<size_t>(count));
        const Float scale = static_cast<Float>(size) / count;
        for (Int i = 0; i < count; ++i) {
            // With 2560 columns the scale is 0.05: column 0 maps to -0.475 and is clamped to 0,
            // and column 2559 maps to 127.475 and is clamped to 127.
            const Float u = std::clamp((i + 0.5) * scale - 0.5, 0.0, Float(size - 1));
            // Stopping at 126 leaves room for the right-hand neighbour; position 127 becomes tap
            // 126 with t = 1.
            const Int at = std::min(num::floorInt(u), size - 2);
            out[static_cast<size_t>(i)] = {at, u - at};
        }
        return out;
    };
    const std::vector<Tap> columns = taps(2 * gw), rows = taps(2 * gh);
    // The colour is read back from the first pixel, so the cover must already be filled with it.
    const uint32_t rgb = cover.data()[0] & 0x00FFFFFFu;
    uint32_t* pixels = cover.mutableData();
    const Int stride = 3 * gw;
    for (Int j = 0; j < 2 * gh; ++j) {
        const Tap r = rows[static_cast<size_t>(j)];
        // Skips gh rows and gw columns. The top and left thirds keep their solid fill, and the
        // top-left third is what hides the screen.
        uint32_t* out = pixels + static_cast<size_t>(gh + j) * static_cast<size_t>(stride) + gw;
        for (Int i = 0; i < 2 * gw; ++i) {
            const Tap c = columns[static_cast<size_t>(i)];
            // The four neighbours of a sample need three table entries: the right and the lower
            // pixel have the same sum and share g[1]. The highest index is 126 + 126 + 2 = 254,
            // the table's last.
            const Float* g = grey + c.at + r.at;
            const Float top = g[0] + (g[1] - g[0]) * c.t;
            const Float bottom = g[1] + (g[2] - g[1]) * c.t;
            const uint32_t a = static_cast<uint32_t>(num::roundInt(top + (bottom - top) * r.t));
            out[i] = (a << 24) | rgb;
        }
    }
}

// Returns null when there is no bitmap cache, the game size is not positive, the picture would be
// too large or making it fails. makeSprite then falls back to the vertical strip.
Ref<VxGraphic> TransitionFade::getGradient() {
    const Int gw = VxG::width, gh = VxG::height;
    if (!VxG::bitmap || gw <= 0 || gh <= 0) return nullptr;
    const String key = diagonalKey(_data->color, gw, gh);
    // A cached picture whose bitmap has been disposed is not reused; a new one is made under the
    // same key.
    if (Ref<VxGraphic> kept = VxG::bitmap->get(key))
        if (kept->bitmap && !kept->bitmap->get_disposed()) return kept;

    // Widened to 64 bits before multiplying, so a huge game size is rejected by the limits below
    // instead of overflowing. A 1280 by 720 game needs 3840 by 2160, or 8,294,400 pixels.
    const int64_t big = int64_t(3) * gw * (int64_t(3) * gh);
    if (int64_t(3) * gw > platform::BitmapData::MAX_SIZE ||
        int64_t(3) * gh > platform::BitmapData::MAX_SIZE || big > MAX_DIAGONAL_PIXELS)
        return nullptr;
    Ref<platform::BitmapData> cover;
    try {
        cover = makeRef<platform::BitmapData>(3 * gw, 3 * gh, true, _data->color.value);
        writeDiagonalRamp(*cover, gw, gh);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const Error&) {
        return nullptr;
    }

    // One picture is kept: the previous one goes once nothing shows it.
    if (!_diagonalKey.empty() && _diagonalKey != key)
        if (Ref<VxGraphic> old = VxG::bitmap->get(_diagonalKey)) {
            // A picture still in use loses its persist mark but is not removed here.
            old->persist = false;
            if (old->get_useCount() <= 0) VxG::bitmap->removeByKey(_diagonalKey);
        }
    Ref<VxGraphic> picture = VxG::bitmap->add(cover, false, key);
    if (picture) picture->persist = true;
    _diagonalKey = key;
    return picture;
}

// Forgets the key alone; the picture itself is not taken out of the bitmap cache.
void TransitionFade::resetStatics() { _diagonalKey.clear(); }

// [SECTION] The tween

void TransitionFade::setTweenValues(Int status, Float dirX, Float dirY) {
    const Bool closing = status == TransitionStatus::IN;
    const Float gw = VxG::width, gh = VxG::height;
    const Float bw = back ? back->get_width() : 0, bh = back ? back->get_height() : 0;
    const Bool diagonal = dirX != 0 && dirY != 0;
    // The share of the sprite lying before its solid part once flipped: half of a strip, two
    // thirds of a diagonal cover.
    const Float k = diagonal ? 2.0 / 3.0 : 0.5;
    // Cleared first, so a second property left from an earlier diagonal run is not tweened again.
    tweenStr.clear();
    tweenStr2.clear();
    tweenValStart = tweenValStart2 = tweenValEnd = tweenValEnd2 = 0;
    if (dirX == 0 && dirY == 0) {
        tweenStr = "alpha";
        tweenValStart = closing ? 0 : 1;
        tweenValEnd = closing ? 1 : 0;
        return;
    }
    // For a strip 1440 long in a 720 high game, closing with a positive direction runs from -1440
    // to 0, and with a negative one from 720 to -720, where the solid half fills the screen.
    // Opening swaps start and end.
    auto row = [closing, k](Float dir, Float size, Float game, Float& start, Float& end) {
        if (dir > 0) {
            start = closing ? -size : 0;
            end = closing ? 0 : -size;
        } else {
            start = closing ? game : -size * k;
            end = closing ? -size * k : game;
        }
    };
    if (dirY == 0) {
        tweenStr = "x";
        row(dirX, bw, gw, tweenValStart, tweenValEnd);
    } else if (dirX == 0) {
        tweenStr = "y";
        row(dirY, bh, gh, tweenValStart, tweenValEnd);
    } else {
        tweenStr = "x";
        row(dirX, bw, gw, tweenValStart, tweenValEnd);
        tweenStr2 = "y";
        row(dirY, bh, gh, tweenValStart2, tweenValEnd2);
    }
}

void TransitionFade::applyStart(const String& property, Float value) {
    if (!back) return;
    if (property == "alpha")
        back->set_alpha(value);
    else if (property == "x")
        back->set_x(value);
    else if (property == "y")
        back->set_y(value);
}

// The values must be computed before the sprite is placed, and the sprite placed before the tween
// is made, so that it moves from the start value.
void TransitionFade::start(Int status) {
    TransitionEffect::start(status);
    Float dirX = _data->direction ? _data->direction->x : 0,
          dirY = _data->direction ? _data->direction->y : 0;
    if (_vertical) dirX = 0;
    setTweenValues(status, dirX, dirY);
    applyStart(tweenStr, tweenValStart);
    if (!tweenStr2.empty()) applyStart(tweenStr2, tweenValStart2);
    VxTweenFields fields{{tweenStr, tweenValEnd}};
    // The same member twice takes the second end value.
    if (tweenStr2 == tweenStr)
        fields[0].to = tweenValEnd2;
    else if (!tweenStr2.empty())
        fields.push_back({tweenStr2, tweenValEnd2});

    VxTweenOptions fallback;
    VxTweenOptions* options = _data->tweenOptions ? _data->tweenOptions.get() : &fallback;
    // The options belong to the data record, which screens share and which may outlive this fade.
    // A weak reference keeps the stored callback from holding the fade.
    WeakRef<TransitionFade> self(this);
    options->onComplete = [self](VxTween* tween) {
        if (Ref<TransitionFade> fade = self.lock()) fade->finishTween(tween);
    };
    VxTween::tween(back, fields, _data->duration, options);
}

void TransitionFade::finishTween(VxTween*) { delayThenFinish(); }

void TransitionFade::destroy() {
    TransitionEffect::destroy();
    // Once this is empty, applyStart does nothing and setTweenValues takes the cover's size as
    // zero.
    back = nullptr;
}

const VxPropertyRegistry& TransitionFade::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &TransitionEffect::staticProperties(),
                               &vxToParent<TransitionFade, TransitionEffect>);
        VxPropertyRegistry::Builder<TransitionFade>(reg)
            .object<VxSprite>("back", [](TransitionFade& f) { return f.back.get(); })
            .readOnlyField("tweenStr", &TransitionFade::tweenStr)
            .readOnlyField("tweenStr2", &TransitionFade::tweenStr2)
            .readOnlyField("tweenValStart", &TransitionFade::tweenValStart)
            .readOnlyField("tweenValStart2", &TransitionFade::tweenValStart2)
            .readOnlyField("tweenValEnd", &TransitionFade::tweenValEnd)
            .readOnlyField("tweenValEnd2", &TransitionFade::tweenValEnd2)
            .method("setTweenValues", &TransitionFade::setTweenValues);
        return reg;
    }();
    return r;
}

}  // namespace vexel
