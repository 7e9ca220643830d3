#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/BitmapFilter.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// The members by name of the pooled value types, which objects expose as object
// properties ("scale.x"). Coordinates are written through the virtual setters, so
// callback points see the writes.
const VxPropertyRegistry& vxPointProperties();
const VxPropertyRegistry& vxRectProperties();
// A bitmap by name shows only its size; its pixels are not members.
const VxPropertyRegistry& vxBitmapDataProperties();
// A display filter by name is a handle: held in lists and maps, with no members of its own.
const VxPropertyRegistry& vxBitmapFilterProperties();

template <>
struct VxPropertyTraits<VxPoint> {
    static const VxPropertyRegistry& registry() { return vxPointProperties(); }
    static VxPropertyTarget target(VxPoint* p) { return {static_cast<void*>(p), &vxPointProperties()}; }
};

template <>
struct VxPropertyTraits<VxRect> {
    static const VxPropertyRegistry& registry() { return vxRectProperties(); }
    static VxPropertyTarget target(VxRect* r) { return {static_cast<void*>(r), &vxRectProperties()}; }
};

template <>
struct VxPropertyTraits<platform::BitmapData> {
    static const VxPropertyRegistry& registry() { return vxBitmapDataProperties(); }
    static VxPropertyTarget target(platform::BitmapData* b) {
        return {static_cast<void*>(b), &vxBitmapDataProperties()};
    }
};

template <>
struct VxPropertyTraits<platform::BitmapFilter> {
    static const VxPropertyRegistry& registry() { return vxBitmapFilterProperties(); }
    static VxPropertyTarget target(platform::BitmapFilter* f) {
        return {static_cast<void*>(f), &vxBitmapFilterProperties()};
    }
};

}  // namespace vexel
