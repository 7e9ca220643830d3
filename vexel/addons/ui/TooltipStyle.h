#pragma once

#include <optional>

#include "vexel/VxTypes.h"
#include "vexel/addons/ui/BorderDef.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// The look of a tooltip box. Every field may be absent (a null handle, an empty optional, a
// null arrow); a negative number counts as unset for the sizes and paddings. Held by Ref:
// the layout loader, the tooltip entry and the manager share one record. The font, border
// and point handles are owned by the record unless a completion shares them on purpose.
class TooltipStyle : public RefCounted {
    VX_PROPERTIES_ROOT(TooltipStyle)

public:
    Ref<FontDef> titleFormat;
    Ref<FontDef> bodyFormat;
    Ref<BorderDef> titleBorder;
    Ref<BorderDef> bodyBorder;
    Ref<VxPoint> titleOffset;
    Ref<VxPoint> bodyOffset;
    std::optional<Int> titleWidth;
    std::optional<Int> bodyWidth;
    // 0xAARRGGBB as a signed 32-bit value.
    std::optional<Int> background;
    std::optional<Int> borderSize;
    std::optional<Int> borderColor;
    // An asset id or a bitmap; an empty id is an (empty) arrow, null is none.
    VxGraphicAsset arrow;
    std::optional<Bool> autoSizeVertical;
    std::optional<Bool> autoSizeHorizontal;
    std::optional<Int> leftPadding;
    std::optional<Int> rightPadding;
    std::optional<Int> topPadding;
    std::optional<Int> bottomPadding;
};

}  // namespace vexel
