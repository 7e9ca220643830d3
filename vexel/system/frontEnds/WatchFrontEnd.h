#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// Watches of the debugger overlay, which this build does not have: every call is
// accepted and does nothing.
class WatchFrontEnd : public RefCounted {
public:
    void add(const void*, const String&, const String& = String()) {}
    void remove(const void*, const String&) {}
    void addQuick(const String&, const Dynamic&) {}
    void removeQuick(const String&) {}
    void addMouse() {}
    void removeMouse() {}
    void addExpression(const String&, const String& = String()) {}
    void removeExpression(const String&) {}
};

}  // namespace vexel
