#include "source/data/Conductor.h"

#include <cmath>

#include "platform/core/Dynamic.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace game {

void Conductor::recalculateTimings() {
    const platform::Dynamic* save = vexel::VxG::save ? vexel::VxG::save->data : nullptr;
    safeFrames = save && save->contains("frames") ? platform::dynamicToInt((*save)["frames"]) : 0;
    safeZoneOffset = std::floor(safeFrames / 60.0 * 1000);
    timeScale = safeZoneOffset / 166;
}

}  // namespace game
