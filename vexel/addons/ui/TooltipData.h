#pragma once

#include <optional>

#include "vexel/VxTypes.h"
#include "vexel/addons/ui/Anchor.h"
#include "vexel/addons/ui/TooltipStyle.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// The data of one tooltip, shared by Ref between the layout loader, the tooltip entry and
// the manager: an automatic flip changes `anchor` in place and every holder sees it. Absent
// fields are empty optionals or null handles.
class TooltipData : public RefCounted {
    VX_PROPERTIES_ROOT(TooltipData)

public:
    std::optional<String> title;
    std::optional<String> body;
    Ref<Anchor> anchor;
    Ref<TooltipStyle> style;
    // Seconds; negative: only the manager's delay counts.
    std::optional<Float> delay;
    std::optional<Bool> moving;
    // Set once the manager has completed the style against its default style.
    std::optional<Bool> init;
};

}  // namespace vexel
