#pragma once

#include "platform/core/Event.h"
#include "vexel/input/VxInput.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel {

// Mouse button ids.
struct VxMouseButtonID {
    static constexpr Int LEFT = -1;
    static constexpr Int MIDDLE = -2;
    static constexpr Int RIGHT = -3;
};

// One mouse button: an input that remembers where and when it was last pressed and
// reports a swipe when it is released.
class VxMouseButton : public VxInput, public IVxDestroyable {
public:
    explicit VxMouseButton(Int id);

    Ref<VxPoint> justPressedPosition;
    Int justPressedTimeInTicks = -1;

    void update() override;
    void onDown(platform::Event& event);
    void onUp(platform::Event& event);
    void destroy() override;

    // The buttons of VxG.mouse by id; null for any other id.
    static VxMouseButton* getByID(Int id);
};

}  // namespace vexel
