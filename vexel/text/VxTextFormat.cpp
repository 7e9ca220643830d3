/*
 * Builds partial text formats whose unset arguments stay unset in the platform format.
 */
#include "vexel/text/VxTextFormat.h"

namespace vexel {

VxTextFormat::VxTextFormat(std::optional<uint32_t> fontColor, std::optional<Bool> bold,
                           std::optional<Bool> italic, std::optional<VxColor> borderColor_)
    : borderColor(borderColor_.value_or(VxColor(0u))),
      format(std::nullopt, std::nullopt, fontColor, bold, italic) {}

// Until this runs, get_leading gives 0 while format.leading stays unset.
Int VxTextFormat::set_leading(Int value) {
    _leading = value;
    format.leading = value;
    return value;
}

}  // namespace vexel
