#pragma once

#include <optional>

#include "vexel/VxSprite.h"
#include "vexel/addons/transition/TransitionStatus.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/util/VxClass.h"

namespace vexel {

class VxTimer;

// One tile of a tile transition: a sprite with the animations "empty", "in", "full" and
// "out" cut from a tile sheet (frame 0 empty, the last frame full, the frames between them
// the shape growing). After start it waits its delay, then plays "in" or "out" and rests
// on "full" or "empty" when that animation ends.
//
// A sheet of fewer than three frames has no "in" or "out": such a tile goes straight to
// the end of the status it is given (FULL for IN, EMPTY for OUT), so the effect it belongs
// to still finishes.
class VxTransitionSprite : public VxSprite {
    VX_CLASS_NAME(VxTransitionSprite, "vexel.addons.transition.VxTransitionSprite");
    VX_PROPERTIES(VxTransitionSprite)
public:
    // A null graphic (or one that cannot be loaded) is the built-in diamond sheet at 32 by 32.
    VxTransitionSprite(Float x = 0, Float y = 0, Float delay = 0, const VxGraphicAsset& graphic = nullptr,
                       Int frameWidth = 32, Int frameHeight = 32, Int frameRate = 40);
    ~VxTransitionSprite() override;

    // The status shown now (a TransitionStatus value).
    Int status = TransitionStatus::FULL;

    // Arms the delay; the status shows once it has run out.
    void start(Int status);
    // Plays the status's animation at once and stores it.
    void setStatus(Int status);
    void startStatus(Int status) { setStatus(status); }
    void onFinishAnim(const std::optional<String>& name);
    // What update does when the delay runs out.
    void onTime(VxTimer* timer);
    void update(Float elapsed) override;

    Float get_delay() const { return _delay; }
    Int get_newStatus() const { return _newStatus; }
    Bool get_starting() const { return _starting; }

private:
    Float _delay = 0;
    Float _count = 0;
    Bool _starting = true;
    Bool _finished = false;
    Int _newStatus = TransitionStatus::NO_STATUS;

    void listenForFinish();
};

}  // namespace vexel
