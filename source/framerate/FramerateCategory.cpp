/*
 * Stacks a heading and a body text over a translucent band. The constructor fixes the positions,
 * and enterFrame resizes the band to the texts as they stand when it is called.
 */
#include "source/framerate/FramerateCategory.h"

#include <algorithm>

#include "platform/text/TextFieldAutoSize.h"
#include "platform/text/TextFormat.h"
#include "source/framerate/Framerate.h"

namespace game {

FramerateCategory::FramerateCategory(const platform::String& heading, const platform::String&) {
    set_x(10);
    title = makeRef<platform::TextField>();
    text = makeRef<platform::TextField>();
    bgSprite = makeRef<platform::Bitmap>(Framerate::bandPixel());
    bgSprite->set_alpha(0.5);
    // Added before the texts so that they are drawn over it.
    addChild(bgSprite);
    for (const Ref<platform::TextField>& field : {title, text}) {
        field->set_autoSize(platform::TextFieldAutoSize::LEFT);
        field->set_x(0);
        field->set_y(0);
        field->set_defaultTextFormat(
            platform::TextFormat(Framerate::fontName, field == title ? 18.0 : 12.0, 0xFFFFFFFFu));
        addChild(field);
    }
    title->set_text(heading);
    title->set_wordWrap(false);
    title->multiline = false;
    text->multiline = true;
    // Needs the heading's text to be set already, since the field sizes itself to its content.
    text->set_y(title->get_y() + title->get_height() + 2);
}

void FramerateCategory::enterFrame(platform::Int) {
    if (get_alpha() <= 0.05) return;
    const platform::Float panelX = Framerate::instance ? Framerate::instance->get_x() : 0;
    bgSprite->set_x(-panelX);
    // With the panel at x 10 and a widest text of 200, the band runs from -10 and is 220 wide.
    bgSprite->set_scaleX(2 * panelX + std::max(title->get_width(), text->get_width()));
    bgSprite->set_scaleY(text->get_y() + text->get_height());
}

}  // namespace game
