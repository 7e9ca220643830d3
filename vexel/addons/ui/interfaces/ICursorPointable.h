#pragma once

namespace vexel {

// Marks the widgets that the widget cursor may move to.
class ICursorPointable {
public:
    virtual ~ICursorPointable() = default;
};

}  // namespace vexel
