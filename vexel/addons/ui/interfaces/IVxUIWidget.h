#pragma once

#include "vexel/VxSprite.h"
#include "vexel/VxTypes.h"

namespace vexel {

// What every widget offers the layout and the event route: its size, its id and whether it
// reports its events through VxUI::event. Widgets are sprites that implement this
// interface; the sprite side (position, visibility, activity, scroll factor, alpha,
// destroy) is reached through widgetSprite.
class IVxUIWidget {
public:
    virtual ~IVxUIWidget() = default;

    virtual Float get_width() = 0;
    virtual Float set_width(Float value) = 0;
    virtual Float get_height() = 0;
    virtual Float set_height(Float value) = 0;
    // The widget's id; empty while it has none.
    virtual const String& get_name() = 0;
    virtual void set_name(const String& value) = 0;
    virtual Bool get_broadcastToVxUI() = 0;
    virtual void set_broadcastToVxUI(Bool value) = 0;
};

// The widget side of an object, or null when it is no widget.
inline IVxUIWidget* asWidget(VxBasic* object) { return dynamic_cast<IVxUIWidget*>(object); }
// The sprite side of a widget (null for null).
inline VxSprite* widgetSprite(IVxUIWidget* widget) { return dynamic_cast<VxSprite*>(widget); }

}  // namespace vexel
