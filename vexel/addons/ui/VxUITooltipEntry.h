#pragma once

#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/VxTypes.h"
#include "vexel/addons/ui/TooltipData.h"
#include "vexel/addons/ui/interfaces/IVxUIButton.h"

namespace vexel {

// One registered tooltip: the button whose hover drives it (the widget itself, or an
// overlay button over a plain object), the data, the hover time and the flags. The entry
// keeps its button and object alive; the owning state keeps an overlay button as a member.
class VxUITooltipEntry : public RefCounted {
public:
    // btn is a sprite that implements IVxUIButton.
    VxUITooltipEntry(const Ref<VxSprite>& btn, Ref<TooltipData> data, Ref<VxObject> obj);

    Ref<VxObject> obj;
    Float count = 0;
    Ref<TooltipData> data;
    Bool enabled = true;
    Bool sticky = false;

    VxSprite* get_btn() const { return _btn.get(); }
    IVxUIButton* button() const { return _button; }

    void destroy();

private:
    Ref<VxSprite> _btn;
    IVxUIButton* _button = nullptr;
};

}  // namespace vexel
