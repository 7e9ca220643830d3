#pragma once

#include <memory>

#include "vexel/addons/ui/interfaces/IEventGetter.h"
#include "vexel/addons/ui/interfaces/IFireTongue.h"

namespace vexel {

class VxUICursor;
class VxUITooltipManager;

// A state that receives widget events: the UI states and UI sub-states.
class IVxUIState : public IEventGetter {
public:
    // Gives the widget the focus (on) or takes it away.
    virtual void forceFocus(Bool on, IVxUIWidget* widget) = 0;
    virtual VxUITooltipManager* get_tooltips() = 0;
    virtual VxUICursor* get_cursor() = 0;
    // The localisation provider; null when there is none.
    virtual const std::shared_ptr<IFireTongue>& get_tongue() = 0;
};

}  // namespace vexel
