#pragma once

namespace vexel {

// How a layout value is rounded to a whole number.
enum class Rounding { Floor, Ceil, Round, None };

}  // namespace vexel
