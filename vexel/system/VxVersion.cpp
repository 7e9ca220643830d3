/*
 * Builds the printable version text, such as "Vexel 1.2.3@abcdef0" for a ten-character sha of
 * "abcdef0123".
 */
#include "vexel/system/VxVersion.h"

namespace vexel {

String VxVersion::toString() const {
    String s = String(PRODUCT) + " " + num::toString(major) + "." + num::toString(minor) + "." +
               num::toString(patch);
    if (!sha.empty()) s += "@" + sha.substr(0, 7);
    return s;
}

}  // namespace vexel
