#pragma once

#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUITooltip.h"

namespace vexel::test {

// The engine's statics and cache with the widget library's images (the default arrow).
class TooltipTest : public UITest {
protected:
    TooltipTest() { VxUIAssets::registerAssets(*library); }
};

// A plain object of a size at a place, to point boxes at.
inline Ref<VxSprite> block(Float x, Float y, Int w, Int h) {
    auto s = makeRef<VxSprite>(x, y);
    s->makeGraphic(w, h, 0xFF3060A0u);
    return s;
}

// The rightmost edge over the box's members (the group's extent).
inline Float rightOf(VxUITooltip& box) { return box.x + box.get_width(); }

}  // namespace vexel::test
