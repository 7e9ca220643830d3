/*
 * Looks a layout up in the document cache and turns a platform error into a trace line and an
 * empty result.
 */
#include "vexel/addons/ui/VxUIStateLayout.h"

#include "vexel/addons/ui/VxUIDocumentCache.h"

namespace vexel::ui_state {

XmlNode readLayout(const String& id, Bool topLevelToo, const char* cls, const char* method) {
    XmlNode document;
    try {
        document = VxUIDocumentCache::copy(id);
        // Reached only when the first lookup finds nothing; if that one throws, this is skipped.
        if (!document && topLevelToo) document = VxUIDocumentCache::copy(id, "xml", "");
    } catch (const platform::Error& e) {
        VX_TRACE(cls, method, "the layout \"" + id + "\" could not be read: " + e.what());
    }
    return document;
}

}  // namespace vexel::ui_state
