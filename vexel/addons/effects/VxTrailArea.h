#pragma once

#include <optional>

#include "platform/display/BlendMode.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedGroup.h"

namespace vexel {

// One sprite over an area whose bitmap keeps the stamps of a group of sprites: every few
// draws the whole bitmap is faded by a colour transform and the sprites are stamped again,
// so old stamps dim away. Its width and height are the area's size.
class VxTrailArea : public VxSprite {
    VX_PROPERTIES(VxTrailArea)
public:
    VxTrailArea(Int x = 0, Int y = 0, Int width = 0, Int height = 0, Float alphaMultiplier = 0.8,
                Int delay = 2, Bool simpleRender = false, Bool antialiasing = false,
                std::optional<platform::BlendMode> blendMode = std::nullopt);
    ~VxTrailArea() override;

    // Draws between two stamping passes.
    Int delay = 2;
    // Stamp by plain pixel copy instead of a transformed draw.
    Bool simpleRender = false;
    std::optional<platform::BlendMode> blendMode;
    // The sprites that leave trails; stamped only, never updated or drawn by the area.
    Ref<VxTypedGroup<VxSprite>> group;
    Float redMultiplier = 1.0, greenMultiplier = 1.0, blueMultiplier = 1.0, alphaMultiplier = 0.8;
    Float redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    Ref<VxSprite> add(const Ref<VxSprite>& sprite);
    void resetTrail();
    void setSize(Float width, Float height) override;
    Float set_width(Float value) override;
    Float set_height(Float value) override;
    Float get_width() override { return _width; }
    Float get_height() override { return _height; }
    void draw() override;
    void destroy() override;

    const Ref<platform::BitmapData>& get_areaPixels() const { return _areaPixels; }

private:
    void makeArea();

    Int _counter = 0;
    Float _width = 1.0;
    Float _height = 1.0;
    Ref<platform::BitmapData> _areaPixels;
};

}  // namespace vexel
