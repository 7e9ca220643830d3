/*
 * Sets the font, auto-size and single-line mode of a text field first, then gives it its one fixed
 * text.
 */
#include "source/framerate/BuildInfo.h"

#include "platform/text/TextFieldAutoSize.h"
#include "platform/text/TextFormat.h"
#include "source/framerate/Framerate.h"

namespace game {

BuildInfo::BuildInfo() {
    set_defaultTextFormat(platform::TextFormat(Framerate::fontName, 10.0, 0xFFFFFFFFu));
    set_autoSize(platform::TextFieldAutoSize::LEFT);
    set_wordWrap(false);
    multiline = false;
    set_text("QVY PELLOX");
}

}  // namespace game
