#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

class VxUIText;

// A widget with a text label.
class ILabeled {
public:
    virtual ~ILabeled() = default;

    virtual Ref<VxUIText> getLabel() = 0;
    // Replaces the label; returns the new one.
    virtual Ref<VxUIText> setLabel(const Ref<VxUIText>& label) = 0;
};

}  // namespace vexel
