#pragma once

#include <memory>

#include "platform/core/DynamicFwd.h"

namespace platform {

// A record held out of line, for classes whose headers hold one without its definition;
// code that reads or writes it includes Dynamic.h. An empty box reads as null; copies are
// deep, and a box moved from is empty.
class DynamicBox {
public:
    DynamicBox() noexcept;
    DynamicBox(const Dynamic& v);
    DynamicBox(Dynamic&& v);
    DynamicBox(const DynamicBox& other);
    DynamicBox(DynamicBox&& other) noexcept;
    DynamicBox& operator=(const DynamicBox& other);
    DynamicBox& operator=(DynamicBox&& other) noexcept;
    DynamicBox& operator=(const Dynamic& v);
    DynamicBox& operator=(Dynamic&& v);
    ~DynamicBox();

    // The record; an empty box makes a null one to write into.
    Dynamic& get();
    // The record; null for an empty box.
    const Dynamic& get() const;
    Dynamic& operator*() { return get(); }
    const Dynamic& operator*() const { return get(); }
    Dynamic* operator->() { return &get(); }
    const Dynamic* operator->() const { return &get(); }

    // Moves the record out and leaves the box empty.
    Dynamic take();

private:
    std::unique_ptr<Dynamic> value_;
};

}  // namespace platform
