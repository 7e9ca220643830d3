#pragma once

#include <functional>

#include "vexel/VxTypes.h"
#include "vexel/system/VxSound.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// One event of a button (up, down, over, out): a callback and a sound, both optional.
// The event owns its sound and destroys it with itself.
class VxButtonEvent : public RefCounted, public IVxDestroyable {
    VX_CLASS_NAME(VxButtonEvent, "vexel.ui._VxButton.VxButtonEvent");
    VX_PROPERTIES_ROOT(VxButtonEvent)
public:
    using Callback = std::function<void()>;

    explicit VxButtonEvent(Callback callback = nullptr, Ref<VxSound> sound = nullptr);
    ~VxButtonEvent() override;

    Callback callback;
    Ref<VxSound> sound;

    // The callback, then the sound from its start (a forced restart).
    void fire();
    void destroy() override;
};

}  // namespace vexel
