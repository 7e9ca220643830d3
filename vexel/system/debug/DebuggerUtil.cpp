/*
 * Gives the debugger's text fields their common look. createTextField makes a new field and passes
 * it through initTextField, which also accepts an existing field and returns the same reference.
 */
#include "vexel/system/debug/DebuggerUtil.h"

#include "platform/text/TextFormat.h"
#include "vexel/system/VxAssets.h"

namespace vexel {

Ref<platform::TextField> DebuggerUtil::createTextField(Float x, Float y, uint32_t color, Int size) {
    return initTextField(makeRef<platform::TextField>(), x, y, color, size);
}

const Ref<platform::TextField>& DebuggerUtil::initTextField(const Ref<platform::TextField>& field, Float x,
                                                            Float y, uint32_t color, Int size) {
    field->set_x(x);
    field->set_y(y);
    field->multiline = false;
    field->set_wordWrap(false);
    field->embedFonts = true;
    field->selectable = false;
    field->set_defaultTextFormat(
        platform::TextFormat(VxAssets::FONT_DEBUGGER, Float(size), color & 0xFFFFFFu));
    // For example, 0x80FFFFFF gives white text at an alpha of 128 / 255, about 0.5.
    field->set_alpha(Float((color >> 24) & 0xFFu) / 255.0);
    field->set_autoSize(platform::TextFieldAutoSize::LEFT);
    return field;
}

}  // namespace vexel
