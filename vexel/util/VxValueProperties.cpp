/*
 * Describes points, rectangles, bitmap data and bitmap filters to the property system, with one
 * registry per type. Each registry is a function-local static, built at the first call and then
 * shared by reference, so callers must not expect a copy of their own.
 */
#include "vexel/util/VxValueProperties.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

const VxPropertyRegistry& vxPointProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.math.VxPoint");
        // Coordinates go through accessor methods, so a write by name runs set_x or set_y, whereas
        // the rectangle below exposes its fields directly.
        VxPropertyRegistry::Builder<VxPoint>(reg)
            .prop("x", &VxPoint::x, &VxPoint::set_x)
            .prop("y", &VxPoint::y, &VxPoint::set_y);
        return reg;
    }();
    return r;
}

const VxPropertyRegistry& vxRectProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.math.VxRect");
        VxPropertyRegistry::Builder<VxRect>(reg)
            .field("x", &VxRect::x)
            .field("y", &VxRect::y)
            .field("width", &VxRect::width)
            .field("height", &VxRect::height);
        return reg;
    }();
    return r;
}

const VxPropertyRegistry& vxBitmapDataProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("platform.display.BitmapData");
        // Size and transparency can be read by name but not assigned.
        VxPropertyRegistry::Builder<platform::BitmapData>(reg)
            .readOnly("width", &platform::BitmapData::get_width)
            .readOnly("height", &platform::BitmapData::get_height)
            .readOnly("transparent", &platform::BitmapData::get_transparent);
        return reg;
    }();
    return r;
}

const VxPropertyRegistry& vxBitmapFilterProperties() {
    // Registers the type's name without adding any properties.
    static const VxPropertyRegistry r("platform.display.BitmapFilter");
    return r;
}

}  // namespace vexel
