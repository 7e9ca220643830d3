#pragma once

#include "vexel/system/debug/Window.h"

namespace vexel {

// The debugger's window of watched values; no behaviour beyond the window's own.
class Watch : public Window {
public:
    explicit Watch(const String& title, const Ref<platform::BitmapData>& icon = nullptr, Float width = 0,
                   Float height = 0, Bool resizable = true, const platform::Rectangle* bounds = nullptr,
                   Bool closable = false, Bool alwaysOnTop = true)
        : Window(title, icon, width, height, resizable, bounds, closable, alwaysOnTop) {}
};

}  // namespace vexel
