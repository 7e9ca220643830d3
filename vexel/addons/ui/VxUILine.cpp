/*
 * Draws a straight line by stretching one small white picture to a length and a thickness. Each
 * setter stores its value and calls refresh, which turns the stored extents into a scale and
 * updates the hitbox. The registry at the end offers the same setters by name, with the axis
 * passed as text.
 */
#include "vexel/addons/ui/VxUILine.h"

#include "platform/core/Error.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

std::optional<LineAxis> lineAxisByName(std::string_view name) {
    if (name == "HORIZONTAL") return LineAxis::HORIZONTAL;
    if (name == "VERTICAL") return LineAxis::VERTICAL;
    return std::nullopt;
}

const char* lineAxisName(LineAxis axis) { return axis == LineAxis::VERTICAL ? "VERTICAL" : "HORIZONTAL"; }

VxUILine::VxUILine(Int x_, Int y_, LineAxis axis, Float length, Float thickness, VxColor color_)
    : VxUISprite(x_, y_) {
    // Not unique: every line draws the same cached picture.
    makeGraphic(2, 2, 0xFFFFFFFFu);
    // The picture has to exist by now, because each of these setters rescales it.
    set_color(color_);
    set_axis(axis);
    set_length(length);
    set_thickness(thickness);
}

VxUILine::~VxUILine() = default;

LineAxis VxUILine::set_axis(LineAxis value) {
    _axis = value;
    refresh();
    return value;
}

Float VxUILine::set_length(Float value) {
    _length = value;
    refresh();
    return value;
}

Float VxUILine::set_thickness(Float value) {
    _thickness = value;
    refresh();
    return value;
}

// The picture is 2 pixels wide and high, so half an extent is the scale that gives it: length 10
// and thickness 1 on a horizontal line give a scale of (5, 0.5). Without a scale point there is
// nothing to do.
void VxUILine::refresh() {
    if (!scale) return;
    if (_axis == LineAxis::HORIZONTAL)
        scale->set(_length * 0.5, _thickness * 0.5);
    else
        scale->set(_thickness * 0.5, _length * 0.5);
    updateHitbox();
}

// A vertical line swaps the two: resize(3, 40) gives length 40 and thickness 3.
void VxUILine::resize(Float w, Float h) {
    if (_axis == LineAxis::HORIZONTAL) {
        set_length(w);
        set_thickness(h);
    } else {
        set_length(h);
        set_thickness(w);
    }
}

const VxPropertyRegistry& VxUILine::staticProperties() {
    static const VxPropertyRegistry r = [] {
        using C = VxUILine;
        VxPropertyRegistry reg(vxClassName, &VxUISprite::staticProperties(), &vxToParent<C, VxUISprite>);
        VxPropertyRegistry::Builder<C>(reg)
            .prop(
                "axis", [](C& c) { return String(lineAxisName(c.get_axis())); },
                [](C& c, String v) {
                    const std::optional<LineAxis> axis = lineAxisByName(v);
                    // Thrown before the setter runs, so an unknown name leaves the axis as it was.
                    if (!axis) throw platform::Error("LineAxis: unknown value \"" + v + "\"");
                    c.set_axis(*axis);
                })
            .prop("length", &C::get_length, &C::set_length)
            .prop("thickness", &C::get_thickness, &C::set_thickness)
            .method("set_length", &C::set_length)
            .method("set_thickness", &C::set_thickness)
            .method("refresh", &C::refresh)
            .method("resize", [](C& c, Float w, Float h) { c.resize(w, h); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
