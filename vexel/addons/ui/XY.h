#pragma once

namespace vexel {

// One of the two screen axes.
enum class XY { X, Y };

}  // namespace vexel
