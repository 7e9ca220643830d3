#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/DynamicBox.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// One registration of the mouse event manager: an object with its callbacks and flags.
// Registrations are shared: the manager's working lists keep them while callbacks run,
// so one removed meanwhile is only emptied (no object, no callbacks) and skipped.
class ObjectMouseData : public RefCounted, public IVxDestroyable {
    VX_CLASS_NAME(ObjectMouseData, "vexel.input.mouse._VxMouseEventManager.ObjectMouseData");
    VX_PROPERTIES_ROOT(ObjectMouseData)

public:
    using Function = std::function<void(VxObject*)>;

    // A callback slot. The function is shared with the call in progress, so clearing the
    // slot from inside its own callback is safe.
    class Callback {
    public:
        Callback() = default;
        Callback(std::nullptr_t) {}
        template <class F>
        requires std::is_constructible_v<Function, F> Callback(F&& f) {
            Function fn(std::forward<F>(f));
            if (fn) fn_ = std::make_shared<const Function>(std::move(fn));
        }
        explicit operator bool() const { return fn_ != nullptr; }
        void operator()(VxObject* object) const {
            std::shared_ptr<const Function> keep = fn_;
            if (keep) (*keep)(object);
        }

    private:
        std::shared_ptr<const Function> fn_;
    };

    // No mouse buttons given means the left one only.
    ObjectMouseData(Ref<VxObject> object, Callback onMouseDown, Callback onMouseUp, Callback onMouseOver,
                    Callback onMouseOut, Bool mouseChildren, Bool mouseEnabled, Bool pixelPerfect,
                    std::optional<std::vector<Int>> mouseButtons);

    Ref<VxObject> object;
    Callback onMouseDown;
    Callback onMouseUp;
    Callback onMouseClick;
    Callback onMouseDoubleClick;
    Callback onMouseOver;
    Callback onMouseOut;
    Callback onMouseMove;
    Callback onMouseWheel;
    // False: an overlap with this object ends the search for objects under the pointer.
    Bool mouseChildren;
    // False: the object is never under the pointer.
    Bool mouseEnabled;
    // Test the sprite's pixels instead of its box.
    Bool pixelPerfect;
    // The object, when it is a sprite.
    Ref<VxSprite> sprite;
    // The buttons (VxMouseButtonID) whose down and up reach the callbacks.
    std::vector<Int> mouseButtons;
    // Not used by the manager.
    platform::DynamicBox currentMouseButton;

    void destroy() override;
};

}  // namespace vexel
