#pragma once

#include <cstdint>

#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "vexel/VxTypes.h"

namespace vexel {

// Text fields of the debugger's panels: one line, not selectable, in the debugger font.
class DebuggerUtil {
public:
    static Ref<platform::TextField> createTextField(Float x = 0, Float y = 0, uint32_t color = 0xFFFFFFFFu,
                                                    Int size = 12);
    // The colour's low 24 bits colour the text and its top byte gives the field's alpha.
    static const Ref<platform::TextField>& initTextField(const Ref<platform::TextField>& field, Float x = 0,
                                                         Float y = 0, uint32_t color = 0xFFFFFFFFu,
                                                         Int size = 12);
    static const Ref<platform::BitmapData>& fixSize(const Ref<platform::BitmapData>& bitmapData) {
        return bitmapData;
    }
};

}  // namespace vexel
