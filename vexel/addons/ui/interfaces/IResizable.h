#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// A widget that can be given a size.
class IResizable {
public:
    virtual ~IResizable() = default;

    virtual Float get_width() = 0;
    virtual Float set_width(Float value) = 0;
    virtual Float get_height() = 0;
    virtual Float set_height(Float value) = 0;
    virtual void resize(Float w, Float h) = 0;
};

}  // namespace vexel
