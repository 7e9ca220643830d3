#pragma once

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"

namespace vexel {

// The engine's default mouse cursor: a white arrow with a black outline, its tip at the
// top-left pixel. The size arguments are ignored; the image has its own size.
class GraphicCursor : public platform::BitmapData {
public:
    static constexpr Int WIDTH = 12;
    static constexpr Int HEIGHT = 19;

    explicit GraphicCursor(Int width = 0, Int height = 0);
};

}  // namespace vexel
