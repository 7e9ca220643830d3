#pragma once

namespace vexel {
// The widget library's version text.
const char* uiVersion();
}  // namespace vexel
