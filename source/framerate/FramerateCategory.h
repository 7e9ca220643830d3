#pragma once

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"

namespace game {

using platform::makeRef;
using platform::Ref;

// A section of the statistics panel with a heading and a body over a half-transparent
// band that reaches from the window's left edge to past the widest line.
class FramerateCategory : public platform::Sprite {
public:
    explicit FramerateCategory(const platform::String& title, const platform::String& unused = "");

    Ref<platform::TextField> title;
    Ref<platform::TextField> text;
    Ref<platform::Bitmap> bgSprite;

    // Once per rendered frame (milliseconds since the last). Subclasses build _text,
    // copy it into text and then call this.
    virtual void enterFrame(platform::Int deltaTime);

protected:
    // The body as built this frame; copied into text before the band is sized.
    platform::String _text;
};

}  // namespace game
