/*
 * Formats a tracker profile as a debug string, turning its two optional lists into dynamic arrays.
 */
#include "vexel/system/debug/watch/TrackerProfile.h"

#include "platform/core/Dynamic.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

String TrackerProfile::toString() const {
    // An unset list stays null while a set but empty one becomes an empty array, which keeps the
    // two cases apart.
    Dynamic vars = nullptr;
    if (variables) {
        vars = Dynamic::array();
        for (const String& v : *variables) vars.push_back(v);
    }
    Dynamic exts = nullptr;
    if (extensions) {
        exts = Dynamic::array();
        for (const VxPropertyRegistry* e : *extensions)
            exts.push_back(e ? Dynamic(e->className()) : Dynamic());
    }
    return VxStringUtil::getDebugString({LabelValuePair::weak("variables", std::move(vars)),
                                         LabelValuePair::weak("extensions", std::move(exts))});
}

}  // namespace vexel
