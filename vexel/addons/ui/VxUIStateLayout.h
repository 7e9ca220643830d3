#pragma once

#include <utility>

#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "vexel/addons/ui/VxUI.h"

// The layout steps that VxUIState and VxUISubState share. Both keep the same members
// (_ui, _xml_id, _tongue, cursor, _reload, _reload_countdown), so the steps are written
// once over either; the ways the two differ are arguments. Layout is a friend of both.
namespace vexel::ui_state {

// The layout document `id`: assets/xml/<id>.xml, else, when `topLevelToo`, <id>.xml at the
// top of the assets. A read error is traced under `cls`/`method` and gives no document.
XmlNode readLayout(const String& id, Bool topLevelToo, const char* cls, const char* method);

struct Layout {
    // Replaces the root container with a fresh, empty one.
    template <class S>
    static void replaceRoot(S& s) {
        if (Ref<VxUI> old = std::move(s._ui)) {
            s.remove(old, true);
            old->destroy();
        }
        s._ui = s.createUI({}, &s, nullptr, s._tongue, "");
        s.add(s._ui);
    }

    // Loads the document into the root container; a failure leaves a fresh, empty one.
    template <class S>
    static void loadDocument(S& s, const XmlNode& document, const char* cls, const char* method) {
        try {
            s._ui->load(document);
        } catch (const platform::Error& e) {
            VX_TRACE(cls, method, "the layout \"" + s._xml_id + "\" could not be loaded: " + e.what());
            replaceRoot(s);
        }
    }

    // The create steps after the root container exists: the layout named by _xml_id (without
    // a readable document the container stays unloaded; without an id it is loaded empty, which
    // only reports "finish_load"), then the cursor with the container's widgets.
    template <class S>
    static void loadLayoutAndCursor(S& s, const char* cls) {
        if (!s._xml_id.empty()) {
            if (XmlNode document = readLayout(s._xml_id, true, cls, "create"))
                loadDocument(s, document, cls, "create");
        } else {
            s._ui->load({});
        }
        if (s.cursor) {
            s.add(s.cursor);
            s.cursor->addWidgetsFromUI(*s._ui);
            s.cursor->findVisibleLocation(0);
        }
    }

    // Rebuilds the layout from _xml_id in a fresh root container and disarms the pending
    // rebuild. `loadWithoutDocument`: without a document the container is still loaded (it then
    // only reports "finish_load").
    template <class S>
    static void reload(S& s, Bool loadWithoutDocument, const char* cls) {
        replaceRoot(s);
        XmlNode document = readLayout(s._xml_id, false, cls, "reloadUI");
        if (document)
            loadDocument(s, document, cls, "reloadUI");
        else if (loadWithoutDocument)
            s._ui->load({});
        s._reload = false;
        s._reload_countdown = 0;
    }
};

}  // namespace vexel::ui_state
