#pragma once

#include "platform/text/TextField.h"

namespace game {

// The version text in the top left corner of the window, drawn by the platform above the
// game and the frame-rate display.
class Watermark : public platform::TextField {
public:
    Watermark();
};

}  // namespace game
