#pragma once

namespace vexel {
// The engine's version text.
const char* version();
}  // namespace vexel
