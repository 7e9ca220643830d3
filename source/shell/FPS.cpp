/*
 * Counts the frames of the last second from a frame listener that the constructor installs, and
 * shows the count with the heap in use. Each frame's clock step goes into enterFrame, which keeps
 * a sliding list of frame times. currentFPS is recomputed every frame, while text and colour wait
 * for a change in the count.
 */
#include "source/shell/FPS.h"

#include <malloc.h>

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Num.h"
#include "platform/display/Stage.h"
#include "source/data/SaveValue.h"
#include "vexel/VxG.h"
#include "vexel/math/VxMath.h"
#include "vexel/util/VxSave.h"

namespace game {

FPS::FPS(Float x, Float y, uint32_t color) {
    set_x(x);
    set_y(y);
    currentFPS = 0;
    selectable = false;
    mouseEnabled = false;
    set_defaultTextFormat(platform::TextFormat(platform::String("_sans"), 14, color));
    set_autoSize(platform::TextFieldAutoSize::LEFT);
    multiline = true;
    set_text("FPS: ");
    cacheCount = 0;
    currentTime = 0;
    times.clear();
    lastTimer_ = platform::getTimer();
    addEventListener(
        platform::Event::ENTER_FRAME,
        [this](platform::Event&) {
            const Int now = platform::getTimer();
            enterFrame(now - lastTimer_);
            lastTimer_ = now;
        },
        0, this);
}

void FPS::enterFrame(Int deltaTime) {
    currentTime += deltaTime;
    times.push_back(currentTime);
    // The time just pushed is never below the limit, so the scan stops there at the latest.
    size_t stale = 0;
    while (times[stale] < currentTime - 1000) ++stale;
    times.erase(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(stale));
    const Int count = static_cast<Int>(times.size());
    // Mean of this count and the previous one, halves rounded up: 60 after 59 gives floor(59.5 +
    // 0.5) = 60.
    currentFPS = platform::num::floorInt((count + cacheCount) * 0.5 + 0.5);
    if (count != cacheCount) {
        platform::String text = "FPS: " + platform::num::toString(currentFPS);
        memoryMegas = std::fabs(vexel::VxMath::roundDecimal(static_cast<Float>(memoryInUse()) / 1000000, 1));
        text += "\nMemory: " + platform::num::toString(memoryMegas) + " MB";
        set_textColor(0xFFFFFFFF);
        const platform::Dynamic* saved = SaveValue::get("fpsCap");
        const Float cap = saved ? platform::dynamicToFloat(*saved) : 0;
        // With a cap of 120, a rate of 60 or less is red; with none saved, cap is 0 and no rate
        // above 0 is red.
        if (memoryMegas > 3000 || currentFPS <= cap / 2) set_textColor(0xFFFF0000);
        set_text(text + "\n");
    }
    cacheCount = count;
}

int64_t FPS::totalMemory() {
    // Blocks that malloc maps on their own are not part of uordblks, so hblkhd is added.
    const struct mallinfo2 m = mallinfo2();
    return static_cast<int64_t>(m.uordblks + m.hblkhd);
}

}  // namespace game
