#pragma once

#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "vexel/addons/effects/chainable/IVxEffect.h"

namespace vexel {

enum class VxWaveMode { ALL, START, END };
enum class VxWaveDirection { HORIZONTAL, VERTICAL };

// Shifts every row (or column) of an image by a sine wave that moves over time. The output
// is larger than the input by the strength on both sides of the waving axis.
class VxWaveEffect : public IVxEffect {
public:
    explicit VxWaveEffect(VxWaveMode mode = VxWaveMode::ALL, Int strength = 10, Float center = 0.5,
                          Float speed = 3, Int wavelength = 5,
                          VxWaveDirection direction = VxWaveDirection::HORIZONTAL, Float interlaceOffset = 0);
    ~VxWaveEffect() override;

    Bool active = true;
    VxWaveMode mode = VxWaveMode::ALL;
    // Phase advance per second.
    Float speed = 3.0;
    // Fraction of the image length where START and END change over.
    Float center = 0.5;
    VxWaveDirection direction = VxWaveDirection::HORIZONTAL;
    // Lines per radian of phase.
    Int wavelength = 5;
    // Amplitude in pixels.
    Int strength = 10;

    Bool get_active() const override { return active; }
    Bool set_active(Bool value) override { return active = value; }
    VxPoint* get_offset() const override { return offset.get(); }
    Float get_interlaceOffset() const { return _interlaceOffset; }
    Float set_interlaceOffset(Float value);

    // The wave value of line p, without the strength.
    Float calculateOffset(Float p) const;
    void update(Float elapsed) override;
    Ref<platform::BitmapData> apply(const Ref<platform::BitmapData>& bitmap) override;
    void destroy() override;

    // Pooled and owned: the correction for the enlarged image.
    Ref<VxPoint> offset;

private:
    Float _interlaceOffset = 0;
    Float _time = 0;
    platform::Point _flashPoint;
    platform::Rectangle _flashRect;
    Ref<platform::BitmapData> _pixels;
};

}  // namespace vexel
