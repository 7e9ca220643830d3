#pragma once

#include "vexel/system/debug/watch/Watch.h"

namespace vexel {

// The debugger's window that tracks one object; no behaviour beyond the window's own.
class Tracker : public Watch {
public:
    explicit Tracker(const String& title, const Ref<platform::BitmapData>& icon = nullptr, Float width = 0,
                     Float height = 0, Bool resizable = true, const platform::Rectangle* bounds = nullptr,
                     Bool closable = false, Bool alwaysOnTop = true)
        : Watch(title, icon, width, height, resizable, bounds, closable, alwaysOnTop) {}
};

}  // namespace vexel
