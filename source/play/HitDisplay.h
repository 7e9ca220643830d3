#pragma once

#include "platform/core/Types.h"

namespace vexel {
class VxSprite;
}

namespace game {

// What the judge's results show on the HUD, as the judge sees it: experience, the combo
// texts and the icons a miss tints.
class HitDisplay {
public:
    // A note head hit (not harmful): experience, the combo texts and the awesome combo.
    virtual void headHit() = 0;
    // A miss with damage: experience lost.
    virtual void missShown() = 0;
    // A combo above 60 broke on a harmful note: the experience bar empties and the break shows.
    virtual void harmfulBreak() = 0;
    // A combo above 60 broke on a miss: the awesome combo may come again and the break shows.
    virtual void comboLost() = 0;
    // Whether the opponent's icon shows the warden (whose notes shake the cameras).
    virtual platform::Bool wardenIcon() const = 0;
    // The player's icon and the second player's; none where there is none.
    virtual vexel::VxSprite* playerIcon() = 0;
    virtual vexel::VxSprite* secondPlayerIcon() = 0;

protected:
    ~HitDisplay() = default;
};

}  // namespace game
