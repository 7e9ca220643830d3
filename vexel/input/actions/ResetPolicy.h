#pragma once

namespace vexel {

// What an action manager does with its sets on a state switch: nothing, remove and destroy
// all of them, or only the default set.
enum class ResetPolicy { NONE, ALL_SETS, DEFAULT_SET_ONLY };

}  // namespace vexel
