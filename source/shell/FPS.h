#pragma once

#include <cstdint>
#include <vector>

#include "platform/text/TextField.h"

namespace game {

using platform::Float;
using platform::Int;

// The frame-rate display in the top left corner: frames counted over the last second and
// the memory in use, rewritten only when the count changes. It counts every rendered frame
// whether it is shown or not.
class FPS : public platform::TextField {
public:
    explicit FPS(Float x = 10, Float y = 10, uint32_t color = 0x000000);

    Int currentFPS = 0;
    // Megabytes of 1,000,000 bytes, one decimal.
    Float memoryMegas = 0;
    // The number of frame times kept at the previous frame.
    Int cacheCount = 0;
    // Milliseconds summed over all frames since creation.
    Float currentTime = 0;
    // The currentTime of each frame of the last second, oldest first.
    std::vector<Float> times;

    // One rendered frame, deltaTime milliseconds after the previous one. The platform's
    // frame calls it with the clock's step.
    void enterFrame(Int deltaTime);

    // Bytes of heap in use by the process (64-bit: above 2 GiB it keeps counting).
    static int64_t totalMemory();
    // What the display reads (tests put in their own).
    static inline int64_t (*memoryInUse)() = &totalMemory;

private:
    Int lastTimer_ = 0;
};

}  // namespace game
