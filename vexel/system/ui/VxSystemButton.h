#pragma once

#include <functional>

#include "platform/core/Event.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

// A small image button on the platform's display list, as the debugger's windows use: a
// press that starts and ends on it calls upHandler; hovering dims it; in toggle mode a
// toggled button is drawn faint.
class VxSystemButton : public platform::Sprite, public IVxDestroyable {
public:
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";

    explicit VxSystemButton(const Ref<platform::BitmapData>& icon, std::function<void()> upHandler = nullptr,
                            Bool toggleMode = false);

    std::function<void()> upHandler;
    Bool enabled = true;
    Bool toggleMode = false;
    // Read directly; written through set_toggled.
    Bool toggled = false;

    // Replaces the icon child with a bitmap of the new image.
    void changeIcon(const Ref<platform::BitmapData>& icon);
    // In toggle mode, alpha 0.3 while toggled and 1 otherwise.
    Bool set_toggled(Bool value);
    void destroy() override;

    void onMouseUp(platform::Event& event);
    void onMouseDown(platform::Event& event);
    void onMouseOut(platform::Event& event);
    void onMouseOver(platform::Event& event);

private:
    // The icon child.
    Ref<platform::Bitmap> _icon;
    Bool _mouseDown = false;
};

}  // namespace vexel
