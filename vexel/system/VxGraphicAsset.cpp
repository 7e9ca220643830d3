/*
 * Reads the one form an asset holds: each getter returns null when another form is stored, so a
 * caller can try them in turn.
 */
#include "vexel/system/VxGraphicAsset.h"

#include "vexel/graphics/VxGraphic.h"

namespace vexel {

Ref<VxGraphic> VxGraphicAsset::graphic() const {
    const Ref<VxGraphic>* g = std::get_if<Ref<VxGraphic>>(&value_);
    return g ? *g : nullptr;
}

Ref<platform::BitmapData> VxGraphicAsset::bitmap() const {
    const Ref<platform::BitmapData>* b = std::get_if<Ref<platform::BitmapData>>(&value_);
    return b ? *b : nullptr;
}

const VxClass* VxGraphicAsset::bitmapClass() const {
    const VxClass* const* c = std::get_if<const VxClass*>(&value_);
    return c ? *c : nullptr;
}

}  // namespace vexel
