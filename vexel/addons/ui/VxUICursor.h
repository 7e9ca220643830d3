#pragma once

#include <functional>
#include <vector>

#include "vexel/VxBasic.h"
#include "vexel/VxSprite.h"

namespace vexel {

class IVxUIWidget;
class VxUI;

// The keyboard or gamepad widget cursor of a UI state: widget lists taken from a layout and
// a location in them. It reports its own events ("cursor_click", "cursor_down",
// "cursor_jump") to its callback with the widget concerned.
class VxUICursor : public VxBasic {
public:
    using Callback = std::function<void(const String& code, IVxUIWidget* target)>;

    explicit VxUICursor(Callback callback);
    ~VxUICursor() override;

    Callback callback;
    // The widget lists, and the list and widget the cursor is on (-1: none).
    std::vector<std::vector<Ref<VxSprite>>> lists;
    Int listIndex = -1;
    Int location = -1;

    // The layout's cursor lists, each one list of the cursor, starting on the first; without
    // any, every widget of the layout (groups searched through) as one list.
    void addWidgetsFromUI(VxUI& ui);
    // Moves to that index of the current list (clamped), then on to the first visible
    // widget from there, wrapping round; nowhere when none is visible.
    void findVisibleLocation(Int index);
    // The widget the cursor is on; null when none.
    VxSprite* get_current() const;

    void destroy() override;
};

}  // namespace vexel
