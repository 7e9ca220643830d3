#pragma once

#include <optional>

#include "vexel/addons/ui/VxUIValue.h"

namespace vexel {

// A widget that hands its parameter list back with every event it raises.
class IHasParams {
public:
    virtual ~IHasParams() = default;

    // None when the widget has no list.
    virtual const std::optional<VxUIParams>& get_params() = 0;
    virtual void set_params(std::optional<VxUIParams> value) = 0;
};

}  // namespace vexel
