#pragma once

#include <cstdint>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "vexel/VxTypes.h"

namespace vexel {

// One row of the completion list: a background that shows whether it is selected and a
// label cut off at the row's width.
class CompletionListEntry : public platform::Sprite {
public:
    static constexpr Int WIDTH = 150;
    static constexpr Int HEIGHT = 20;
    static constexpr uint32_t COLOR_NORMAL = 0xFF5F5F5Fu;
    static constexpr uint32_t COLOR_HIGHLIGHT = 0xFF6D6D6Du;
    static constexpr Int GUTTER = 4;
    // Shared by every row; made with the first and kept.
    static inline Ref<platform::BitmapData> normalBitmapData;
    static inline Ref<platform::BitmapData> highlightBitmapData;

    CompletionListEntry();

    Ref<platform::Bitmap> background;
    Ref<platform::TextField> label;

    static void initBitmapDatas();
    void setItem(const String& item);
    Bool get_selected() const { return _selected; }
    Bool set_selected(Bool value);

private:
    Bool _selected = false;
};

}  // namespace vexel
