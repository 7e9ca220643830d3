#pragma once

namespace vexel::ui {
// The widget library's version text.
const char* version();
}  // namespace vexel::ui
