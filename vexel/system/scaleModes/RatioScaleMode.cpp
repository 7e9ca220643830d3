/*
 * Keeps one window side and derives the other from the logical aspect ratio.
 */
#include "vexel/system/scaleModes/RatioScaleMode.h"

#include <cmath>

#include "vexel/VxG.h"

namespace vexel {

void RatioScaleMode::updateGameSize(Int width, Int height) {
    Float ratio = static_cast<Float>(VxG::width) / VxG::height;
    Float realRatio = static_cast<Float>(width) / height;
    // Logical 400 by 200 in a 1000 by 600 window gives 1000 by 500, with fillScreen 1200 by 600.
    Bool fitWidth = realRatio < ratio;
    if (fillScreen) fitWidth = !fitWidth;
    if (fitWidth) {
        gameSize->set_x(width);
        gameSize->set_y(num::floorInt(gameSize->x / ratio));
    } else {
        gameSize->set_y(height);
        gameSize->set_x(num::floorInt(gameSize->y * ratio));
    }
}

}  // namespace vexel
