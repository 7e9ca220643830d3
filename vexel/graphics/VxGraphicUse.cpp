/*
 * Hands counted uses from one holder or graphic to another; a move between holders leaves the
 * moved graphic's count unchanged.
 */
#include "vexel/graphics/VxGraphicUse.h"

#include "vexel/graphics/VxGraphic.h"

namespace vexel {

VxGraphicUse& VxGraphicUse::operator=(VxGraphicUse&& other) noexcept {
    if (this != &other) {
        reset();
        graphic_ = std::move(other.graphic_);
    }
    return *this;
}

void VxGraphicUse::reset(const Ref<VxGraphic>& graphic) {
    if (graphic == graphic_) return;
    if (graphic) graphic->set_useCount(graphic->get_useCount() + 1);
    Ref<VxGraphic> old = std::move(graphic_);
    graphic_ = graphic;
    // Lowering the count can destroy the old graphic, so graphic_ already names the new one.
    if (old) old->set_useCount(old->get_useCount() - 1);
}

}  // namespace vexel
