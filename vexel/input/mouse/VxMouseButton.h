#pragma once

#include "platform/core/Event.h"
#include "vexel/input/VxInput.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

// Mouse button ids.
struct VxMouseButtonID {
    static constexpr Int LEFT = -1;
    static constexpr Int MIDDLE = -2;
    static constexpr Int RIGHT = -3;
};

// One mouse button: an input that remembers where and when it was last pressed and
// reports a swipe when it is released. Its events count only while VxG.mouse is enabled.
// A click released before any update saw its press (a touchpad tap) is not lost: the
// release waits, so one update sees JUST_PRESSED and the next JUST_RELEASED.
class VxMouseButton : public VxInput, public IVxDestroyable {
    VX_CLASS_NAME(VxMouseButton, "vexel.input.mouse.VxMouseButton");
    VX_PROPERTIES(VxMouseButton)
public:
    explicit VxMouseButton(Int id);

    // VxG.mouse's screen position at the update that saw the press; from the pool.
    Ref<VxPoint> justPressedPosition;
    // VxG.game.ticks at that update; -1 before the first press.
    Int justPressedTimeInTicks = -1;

    void update() override;
    void onDown(platform::Event& event);
    void onUp(platform::Event& event);
    // Straight to RELEASED, dropping a waiting release.
    void reset();
    // Returns justPressedPosition to the pool.
    void destroy() override;

    // The buttons of VxG.mouse by id; null for any other id.
    static VxMouseButton* getByID(Int id);

private:
    // A release that came before any update saw the press; made once one has.
    Bool releaseDue_ = false;
};

}  // namespace vexel
