#pragma once

#include "vexel/system/scaleModes/BaseScaleMode.h"

namespace vexel {

// Keeps the logical aspect ratio: the game fits inside the window with bars on two sides,
// or with fillScreen covers it and is cut on two sides.
class RatioScaleMode : public BaseScaleMode {
public:
    explicit RatioScaleMode(Bool fillScreen = false) : fillScreen(fillScreen) {}

    Bool fillScreen;

    void updateGameSize(Int width, Int height) override;
};

}  // namespace vexel
