/*
 * Shows the memory in use and its peak side by side. Each pass takes one reading, raises the peak
 * if needed, rewrites the texts whose figure changed and places the peak after the first text. The
 * shown values start at -1, so a first reading of 0 still counts as a change.
 */
#include "source/framerate/MemoryCounter.h"

#include "platform/text/TextFieldAutoSize.h"
#include "platform/text/TextFormat.h"
#include "source/framerate/Framerate.h"
#include "source/framerate/MemoryUtil.h"
#include "source/shell/CoolUtil.h"

namespace game {

MemoryCounter::MemoryCounter() {
    // Loops over the addresses of the members, so that each new field lands in the member itself.
    for (Ref<platform::TextField>* slot : {&memoryText, &memoryPeakText}) {
        Ref<platform::TextField> f = makeRef<platform::TextField>();
        f->set_autoSize(platform::TextFieldAutoSize::LEFT);
        f->set_x(0);
        f->set_y(0);
        f->set_text("FPS");
        f->set_wordWrap(false);
        f->multiline = false;
        f->set_defaultTextFormat(platform::TextFormat(Framerate::fontName, 12.0, 0xFFFFFFFFu));
        addChild(f);
        *slot = f;
    }
    memoryPeakText->set_alpha(0.5);
}

void MemoryCounter::enterFrame(platform::Int) {
    // A section this faint takes no reading, so the peak covers only frames in which it was
    // visible.
    if (get_alpha() <= 0.05) return;
    memory = memoryInUse ? memoryInUse() : MemoryUtil::currentMemUsage();
    // Readings of 10, 30 and 20 leave the peak at 30.
    if (memory > memoryPeak) memoryPeak = memory;
    // The texts are made only when a figure moved.
    if (memory != shownMemory_) {
        memoryText->set_text(CoolUtil::getSizeString(memory, true));
        shownMemory_ = memory;
    }
    if (memoryPeak != shownPeak_) {
        memoryPeakText->set_text(" / " + CoolUtil::getSizeString(memoryPeak, true));
        shownPeak_ = memoryPeak;
    }
    memoryPeakText->set_x(memoryText->get_x() + memoryText->get_width());
}

}  // namespace game
