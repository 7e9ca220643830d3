#pragma once

#include <optional>
#include <string_view>

#include "vexel/addons/ui/VxUISprite.h"

namespace vexel {

// The direction of a line's length.
enum class LineAxis : Int { HORIZONTAL = 0, VERTICAL = 1 };

// "HORIZONTAL" or "VERTICAL"; none for any other name.
std::optional<LineAxis> lineAxisByName(std::string_view name);
const char* lineAxisName(LineAxis axis);

// A straight line of a length and thickness along one axis: one shared 2-by-2 white picture,
// scaled to the line and tinted with its colour.
class VxUILine : public VxUISprite {
    VX_CLASS_NAME(VxUILine, "vexel.addons.ui.VxUILine");
    VX_PROPERTIES(VxUILine)
public:
    VxUILine(Int x, Int y, LineAxis axis, Float length, Float thickness, VxColor color);
    ~VxUILine() override;

    LineAxis get_axis() const { return _axis; }
    LineAxis set_axis(LineAxis value);
    Float get_length() const { return _length; }
    Float set_length(Float value);
    Float get_thickness() const { return _thickness; }
    Float set_thickness(Float value);
    // Scales the picture to the extents; the hitbox follows.
    void refresh();
    // Length along the axis, thickness across it.
    void resize(Float w, Float h) override;

private:
    LineAxis _axis = LineAxis::HORIZONTAL;
    Float _length = 10;
    Float _thickness = 1;
};

}  // namespace vexel
