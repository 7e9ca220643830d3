/*
 * Copies an image line by line into a larger buffer, moving each line along the waving axis by a
 * sine of its index and the accumulated time. update advances only the time; apply picks each
 * line's amplitude from the mode, fills the buffer and returns a clone of it. The input bitmap is
 * consumed, so a caller must go on with the returned one.
 */
#include "vexel/addons/effects/chainable/VxWaveEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vexel/math/VxMath.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel {

VxWaveEffect::VxWaveEffect(VxWaveMode mode_, Int strength_, Float center_, Float speed_, Int wavelength_,
                           VxWaveDirection direction_, Float interlaceOffset)
    : mode(mode_),
      speed(speed_),
      center(center_),
      direction(direction_),
      wavelength(wavelength_),
      strength(strength_) {
    set_interlaceOffset(interlaceOffset);
    offset = VxPoint::get(0, 0);
}

VxWaveEffect::~VxWaveEffect() = default;

Float VxWaveEffect::set_interlaceOffset(Float value) {
    return _interlaceOffset = std::clamp<Float>(value, 0, 1);
}

Float VxWaveEffect::calculateOffset(Float p) const {
    // A wavelength of 0 would divide by 0: every line takes the phase of the time alone.
    Float phase = (wavelength != 0 ? p / wavelength : 0) + _time;
    // Odd lines get an extra part of a full turn: 0.5 adds half a period, so they move against the
    // even ones. The values 0 and 1 would change nothing and are skipped.
    if (_interlaceOffset != 0 && _interlaceOffset != 1 && (static_cast<int64_t>(p) & 1))
        phase += 2 * std::numbers::pi * _interlaceOffset;
    return VxMath::fastSin(phase);
}

void VxWaveEffect::update(Float elapsed) { _time += elapsed * speed; }

Ref<platform::BitmapData> VxWaveEffect::apply(const Ref<platform::BitmapData>& bitmap) {
    if (!bitmap) return bitmap;
    const Int h = direction == VxWaveDirection::HORIZONTAL ? strength : 0;
    const Int v = direction == VxWaveDirection::VERTICAL ? strength : 0;
    // Cancels the margin added in front of the image, so a line without any wave appears where it
    // was.
    offset->set(-h, -v);
    const Int bw = bitmap->get_width(), bh = bitmap->get_height();
    const Int ow = std::max(0, bw + 2 * h), oh = std::max(0, bh + 2 * v);
    if (_pixels && _pixels->get_width() >= ow && _pixels->get_height() >= oh) {
        _pixels->fillRect(_pixels->get_rect(), 0x00000000u);
    } else {
        if (_pixels) _pixels->dispose();
        _pixels = makeRef<platform::BitmapData>(ow, oh, true, 0x00000000u);
    }

    const Bool horizontal = direction == VxWaveDirection::HORIZONTAL;
    const Int L = horizontal ? bh : bw;
    const Float c = center * L;
    Int p = 0;
    while (p < L) {
        Int block = 1;
        Float s = strength;
        if (mode == VxWaveMode::START) {
            if (p <= c) {
                // A zero-length ramp (center 0) has no strength.
                s = c > 0 ? strength * (1 - p / c) : 0;
            } else {
                s = 0;
                block = L - p;
            }
        } else if (mode == VxWaveMode::END) {
            if (p == 0 && 0 < c) {
                s = 0;
                block = std::max<Int>(1, num::toInt(std::ceil(c)));
            } else {
                const Float ramp = 1 - center;
                s = ramp > 0 ? strength * (1 - (1 - Float(p) / L) / ramp) : 0;
            }
        }
        block = std::min(block, L - p);
        // The wave swings around the margin: at strength 10 and full amplitude the shift runs from
        // 0 to 20, which the enlarged buffer just holds.
        const Float shift = strength + s * calculateOffset(p);
        if (horizontal) {
            _flashRect.setTo(0, p, bw, block);
            _flashPoint.setTo(shift, p);
        } else {
            _flashRect.setTo(p, 0, block, bh);
            _flashPoint.setTo(p, shift);
        }
        _pixels->copyPixels(bitmap.get(), _flashRect, _flashPoint, nullptr, nullptr, false);
        p += block;
    }
    bitmap->dispose();
    // A clone is returned because _pixels is cleared and refilled by the next apply.
    return _pixels->clone();
}

void VxWaveEffect::destroy() {
    offset = VxDestroyUtil::put(std::move(offset));
    if (_pixels) _pixels->dispose();
    _pixels = nullptr;
}

}  // namespace vexel
