/*
 * Exposes an anchor point's offset, side and flush by name through one registry, built on the
 * first call to staticProperties and shared by later calls.
 */
#include "vexel/addons/ui/AnchorPoint.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

const VxPropertyRegistry& AnchorPoint::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.AnchorPoint");
        VxPropertyRegistry::Builder<AnchorPoint>(reg)
            .field("offset", &AnchorPoint::offset)
            .field("side", &AnchorPoint::side)
            .field("flush", &AnchorPoint::flush);
        return reg;
    }();
    return r;
}

}  // namespace vexel
