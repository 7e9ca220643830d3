/*
 * Draws a row by pointing one bitmap at either of two backgrounds shared by all rows, so selecting
 * a row swaps a reference and paints nothing.
 */
#include "vexel/system/debug/completion/CompletionListEntry.h"

#include "vexel/system/debug/DebuggerUtil.h"

namespace vexel {

CompletionListEntry::CompletionListEntry() {
    initBitmapDatas();
    background = makeRef<platform::Bitmap>(normalBitmapData);
    addChild(background);
    label = DebuggerUtil::createTextField();
    label->set_x(GUTTER);
    addChild(label);
}

void CompletionListEntry::initBitmapDatas() {
    if (!normalBitmapData)
        normalBitmapData = makeRef<platform::BitmapData>(WIDTH, HEIGHT, true, COLOR_NORMAL);
    if (!highlightBitmapData)
        highlightBitmapData = makeRef<platform::BitmapData>(WIDTH, HEIGHT, true, COLOR_HIGHLIGHT);
}

void CompletionListEntry::setItem(const String& item) {
    label->set_text(item);
    // A label wider than 150 is set to that width and stops sizing itself to its text; later items
    // keep the fixed width.
    if (label->get_width() > WIDTH) {
        label->set_width(WIDTH);
        label->set_autoSize(platform::TextFieldAutoSize::NONE);
    }
}

Bool CompletionListEntry::set_selected(Bool value) {
    if (value == _selected) return value;
    background->bitmapData = value ? highlightBitmapData : normalBitmapData;
    return _selected = value;
}

}  // namespace vexel
