#pragma once

#include <string_view>

#include "vexel/addons/ui/VxUIValueFwd.h"

namespace vexel {

class IVxUIWidget;

// A receiver of widget events and requests. The sender may be null, and so may the
// parameters; both are only valid during the call.
class IEventGetter {
public:
    virtual ~IEventGetter() = default;

    virtual void getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                          const VxUIParams* params) = 0;
    virtual VxUIValue getRequest(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                                 const VxUIParams* params) = 0;
};

}  // namespace vexel
