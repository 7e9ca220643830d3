#pragma once

#include <cstdint>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "vexel/VxTypes.h"

namespace vexel {

// The thin bar beside the completion list's rows; its handle's length and place show the
// visible share of the items.
class CompletionListScrollBar : public platform::Sprite {
public:
    static constexpr uint32_t BG_COLOR = 0xFF444444u;
    static constexpr uint32_t HANDLE_COLOR = 0xFF222222u;

    CompletionListScrollBar(Int x, Int y, Int width, Int height);

    Ref<platform::Bitmap> handle;

    // With no items the handle fills the bar.
    void updateHandle(Int first, Int total, Int visible);

private:
    Ref<platform::Bitmap> _background;
};

}  // namespace vexel
