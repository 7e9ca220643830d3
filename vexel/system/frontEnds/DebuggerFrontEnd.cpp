/*
 * Passes the debug precision through to the setting in VxStringUtil, which all its users share,
 * and holds two plain flags; making another front-end puts the precision back to 3.
 */
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"

#include "vexel/util/VxStringUtil.h"

namespace vexel {

DebuggerFrontEnd::DebuggerFrontEnd() { VxStringUtil::debugPrecision = 3; }

Int DebuggerFrontEnd::get_precision() const { return VxStringUtil::debugPrecision; }

Int DebuggerFrontEnd::set_precision(Int value) { return VxStringUtil::debugPrecision = value; }

Bool DebuggerFrontEnd::set_drawDebug(Bool value) {
    if (drawDebug != value) drawDebug = value;
    return value;
}

Bool DebuggerFrontEnd::set_visible(Bool value) {
    if (visible != value) visible = value;
    return value;
}

}  // namespace vexel
