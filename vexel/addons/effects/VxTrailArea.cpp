/*
 * Keeps a bitmap of fading stamps and uses it as the sprite's own pixels. draw counts its calls
 * and, once delay is reached, fades the bitmap, stamps the group's existing members over it and
 * hands it to set_pixels. The size setters replace the bitmap when the area's size changes, which
 * drops the trail drawn so far. A replaced bitmap becomes the sprite's pixels at the next stamping
 * pass, since the setters do not call set_pixels themselves.
 */
#include "vexel/addons/effects/VxTrailArea.h"

#include <numbers>

#include "platform/geom/ColorTransform.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxTrailArea::VxTrailArea(Int x, Int y, Int width, Int height, Float alphaMultiplier_, Int delay_,
                         Bool simpleRender_, Bool antialiasing_,
                         std::optional<platform::BlendMode> blendMode_)
    : VxSprite(x, y) {
    group = makeRef<VxTypedGroup<VxSprite>>(0);
    delay = delay_;
    simpleRender = simpleRender_;
    blendMode = blendMode_;
    antialiasing = antialiasing_;
    alphaMultiplier = alphaMultiplier_;
    // Must come before set_pixels: no bitmap exists yet, so this call creates one whatever the
    // size.
    setSize(width, height);
    set_pixels(_areaPixels);
}

VxTrailArea::~VxTrailArea() = default;

// Nothing is copied over from the old bitmap, so a resize begins with an empty trail. The old one
// is not disposed here because it may still be the sprite's pixels. Each side is kept to at least
// one pixel.
void VxTrailArea::makeArea() {
    _areaPixels = makeRef<platform::BitmapData>(std::max(1, num::toInt(_width)),
                                                std::max(1, num::toInt(_height)), true, 0x00000000u);
}

void VxTrailArea::setSize(Float width_, Float height_) {
    // Zero or negative sizes stand for the game's size, so the constructor's default arguments
    // cover all of it.
    if (width_ <= 0) width_ = VxG::width;
    if (height_ <= 0) height_ = VxG::height;
    if (width_ != _width || height_ != _height || !_areaPixels) {
        _width = width_;
        _height = height_;
        makeArea();
    }
}

// The bitmap is rebuilt only on a real change, so assigning the current width again keeps the
// trail.
Float VxTrailArea::set_width(Float value) {
    if (value <= 0) value = VxG::width;
    if (value != _width) {
        _width = value;
        makeArea();
    }
    return _width = value;
}

Float VxTrailArea::set_height(Float value) {
    if (value <= 0) value = VxG::height;
    if (value != _height) {
        _height = value;
        makeArea();
    }
    return _height = value;
}

Ref<VxSprite> VxTrailArea::add(const Ref<VxSprite>& sprite) {
    if (group) group->add(sprite);
    return sprite;
}

// Clears the stamps in place. The pass counter is left alone, so the next pass stays on schedule.
void VxTrailArea::resetTrail() {
    if (_areaPixels) _areaPixels->fillRect(_areaPixels->get_rect(), 0x00000000u);
}

void VxTrailArea::draw() {
    ++_counter;
    // With a delay of 2 the passes fall on draws 2, 4, 6 and so on; a delay of 1 or less stamps on
    // every draw.
    if (_counter >= delay && _areaPixels) {
        _counter = 0;
        // Fading before stamping lets new stamps go in unfaded. With an alphaMultiplier of 0.8, a
        // stamp keeps about 0.8 of its alpha after one further pass and 0.64 after two.
        const platform::ColorTransform fade(redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier,
                                            redOffset, greenOffset, blueOffset, alphaOffset);
        _areaPixels->colorTransform(platform::Rectangle(0, 0, _width, _height), fade);
        if (group) {
            for (const Ref<VxSprite>& member : group->members) {
                if (!member || !member->exists) continue;
                // Stamps are placed relative to the area's corner: a member at x 120 with offset
                // 4, in an area at x 100, lands at 16.
                const Float dx = member->x - x - member->offset->x, dy = member->y - y - member->offset->y;
                const Ref<platform::BitmapData>& frame = member->updateFramePixels();
                if (!frame) continue;
                // The plain copy uses only the member's position; its scale, angle and colour
                // transform and the area's blend mode have no effect.
                if (simpleRender) {
                    _areaPixels->copyPixels(
                        frame.get(), platform::Rectangle(0, 0, member->frameWidth, member->frameHeight),
                        platform::Point(dx, dy), nullptr, nullptr, true);
                    continue;
                }
                _matrix.identity();
                const Bool scaled = member->scale->x != 1 || member->scale->y != 1;
                // A member with a positive bakedRotationAngle is not turned by the matrix,
                // whatever its angle.
                const Bool rotated = member->angle != 0 && member->bakedRotationAngle <= 0;
                if (scaled || rotated) {
                    // Moving the origin to (0, 0) first makes scaling and turning pivot on it.
                    // With origin (8, 8) and scale 2, the corner (0, 0) goes to (-8, -8), then
                    // (-16, -16), then back to (-8, -8), while the origin stays put.
                    _matrix.translate(-member->origin->x, -member->origin->y);
                    if (scaled) _matrix.scale(member->scale->x, member->scale->y);
                    if (rotated) _matrix.rotate(member->angle * std::numbers::pi / 180);
                    _matrix.translate(member->origin->x, member->origin->y);
                }
                _matrix.translate(dx, dy);
                _areaPixels->draw(frame.get(), &_matrix, member->colorTransform.get(),
                                  blendMode.value_or(platform::BlendMode::NORMAL), nullptr, antialiasing);
            }
        }
        set_pixels(_areaPixels);
    }
    VxSprite::draw();
}

void VxTrailArea::destroy() {
    if (group) {
        group->destroy();
        group = nullptr;
    }
    blendMode.reset();
    // After a resize with no pass since, the area bitmap is not the sprite's pixels and is
    // disposed here. This has to run before the base destroy, while get_pixels can still tell the
    // two apart.
    if (_areaPixels && _areaPixels != get_pixels()) _areaPixels->dispose();
    _areaPixels = nullptr;
    VxSprite::destroy();
}

const VxPropertyRegistry& VxTrailArea::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.effects.VxTrailArea", &VxSprite::staticProperties(),
                               &vxToParent<VxTrailArea, VxSprite>);
        VxPropertyRegistry::Builder<VxTrailArea>(reg)
            .field("delay", &VxTrailArea::delay)
            .field("simpleRender", &VxTrailArea::simpleRender)
            .field("redMultiplier", &VxTrailArea::redMultiplier)
            .field("greenMultiplier", &VxTrailArea::greenMultiplier)
            .field("blueMultiplier", &VxTrailArea::blueMultiplier)
            .field("alphaMultiplier", &VxTrailArea::alphaMultiplier)
            .field("redOffset", &VxTrailArea::redOffset)
            .field("greenOffset", &VxTrailArea::greenOffset)
            .field("blueOffset", &VxTrailArea::blueOffset)
            .field("alphaOffset", &VxTrailArea::alphaOffset)
            .method("resetTrail", [](VxTrailArea& t) { t.resetTrail(); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
