#pragma once

#include <array>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace vexel {
class VxSprite;
template <class T>
class VxTypedGroup;
}  // namespace vexel

namespace game {

// The HUD's scripted fades: turnOffHUD takes the HUD out in a second; turnOnHUD brings it
// back in 0.2 s and slides the two black cinematic bars off the screen. Both only start
// alpha and x tweens (nothing is hidden, removed or destroyed), may be called at any time,
// and cancel only the score line's own tweens, and only while "downscroll" is off.
struct HudFades {
    // The objects in the order they are tweened: the opponent's and the player's icons, the
    // hotbar, the XP bar and text, the classic health bar's four sprites, the score line,
    // the three hotbar slots and the slot frame. Absent ones are skipped.
    std::array<vexel::VxSprite*, 14> objects{};
    vexel::VxSprite* scoreTxt = nullptr;
    vexel::VxTypedGroup<vexel::VxSprite>* hearts = nullptr;
    vexel::VxTypedGroup<vexel::VxSprite>* durabilityBar = nullptr;
    vexel::VxSprite* blackLow = nullptr;
    vexel::VxSprite* blackTop = nullptr;

    void turnOffHUD() const;
    void turnOnHUD() const;
};

}  // namespace game
