#pragma once

#include <cstdint>

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"

namespace vexel {

// One embedded picture: width by height unpremultiplied ARGB pixels, row by row.
struct DebuggerImage {
    Int width;
    Int height;
    const uint32_t* pixels;
};

// The debugger overlay's pictures, drawn when the engine is built (tools/debugger_images.cpp)
// and embedded in the program. Every create makes a new bitmap of one of them.
struct DebuggerGraphics {
    static const DebuggerImage windowHandle;  // 10 by 10 grip of a window's resize handle
    static const DebuggerImage closeButton;   // 8 by 8 cross
    static const DebuggerImage interactive;   // 11 by 11 icon of the interaction window
    static const DebuggerImage cursorCross;   // 11 by 11, the pointer tool's button and cursor
    static const DebuggerImage moverTool;     // 11 by 11 four-way arrow
    static const DebuggerImage eraserTool;    // 11 by 11, carried but shown by no tool
    static const DebuggerImage transformTool;
    static const DebuggerImage transformCursorDefault;
    static const DebuggerImage transformCursorRotate;  // 10 by 10 each
    static const DebuggerImage transformCursorScaleX;
    static const DebuggerImage transformCursorScaleY;
    static const DebuggerImage transformCursorScaleXY;

    static Ref<platform::BitmapData> create(const DebuggerImage& image);
};

}  // namespace vexel
