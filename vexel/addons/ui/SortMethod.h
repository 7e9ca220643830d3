#pragma once

namespace vexel {

// How a widget list is ordered: by position (rows, then columns) or by object id.
enum class SortMethod { XY = 0, ID = 1 };

}  // namespace vexel
