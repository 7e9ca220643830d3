#pragma once

#include <cstdint>

#include "tools/packgen/figures/Puppet.h"

namespace packgen::figures {

// A cartoon face drawn in the head's frame, read from the pose's numbers:
//   mouth  0 shut .. 1 wide open (singing)
//   smile  -1 frown .. 1 grin (shut mouth)
//   eyes   0 open, 1 shut (happy arcs), 2 sad (lids half down), 3 out (crosses), 4 wide
//   lookX, lookY  -1 .. 1 where the pupils turn
//   brow   -1 cross .. 1 raised
//   blush  0 .. 1
struct FaceLook {
    double eyeLX, eyeRX, eyeY, eyeRx, eyeRy;
    double mouthX, mouthY, mouthW;
    double browY;
    uint32_t skin, iris, ink, lips, tongue, blush;
    double ink_width;
    bool lashes = false;
};

void drawFace(const Drawing& d, const FaceLook& f);

}  // namespace packgen::figures
