#pragma once

#include "vexel/VxSprite.h"
#include "vexel/VxTypes.h"

namespace vexel {

// A widget button as lists, menus and the tooltip manager drive it: its toggle, its status
// and the pointer-over state of its over input. Buttons are basic objects, so they are
// already destroyable; destroy is named here (not inherited from IVxDestroyable a second
// time) so that a button stays one IVxDestroyable.
class IVxUIButton {
public:
    virtual ~IVxUIButton() = default;

    virtual void destroy() = 0;
    virtual Bool get_toggled() = 0;
    virtual Bool set_toggled(Bool value) = 0;
    virtual Bool get_has_toggle() = 0;
    // The label shown while toggled (null: the normal label).
    virtual Ref<VxSprite> get_toggle_label() = 0;
    virtual Ref<VxSprite> set_toggle_label(const Ref<VxSprite>& value) = 0;
    virtual Int get_status() = 0;
    virtual Int set_status(Int value) = 0;
    virtual Bool get_justMousedOver() = 0;
    virtual Bool get_mouseIsOver() = 0;
    virtual Bool get_mouseIsOut() = 0;
    virtual Bool get_justMousedOut() = 0;
    virtual void autoCenterLabel() = 0;
    // Puts the button into the state of a button event name ("out_button" and so on).
    virtual void forceStateHandler(const String& event) = 0;
};

}  // namespace vexel
