#pragma once

#include <optional>
#include <vector>

#include "vexel/VxState.h"

namespace vexel {
class VxObject;
class VxText;
template <class T>
class VxTypedGroup;
}  // namespace vexel

namespace game {

class Boyfriend;
class Character;

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// A developer screen for lining up a character's animations: the character on a
// checkerboard, one line per animation with its offset pair, W/S/Space to choose and replay
// an animation, the arrows to nudge its offset (by 10 with Shift), I/J/K/L to move the camera
// and E/Q to zoom. The offsets live only in this screen's character; Escape leaves for the
// main menu. Characters dance on it as on the play screen.
class AnimationDebug : public vexel::VxState {
    VX_CLASS_NAME(AnimationDebug, "AnimationDebug");
    VX_PROPERTIES(AnimationDebug)
public:
    // None shows "spooky".
    explicit AnimationDebug(std::optional<String> daAnim = std::nullopt);
    ~AnimationDebug() override;

    // The player character when "bf" is shown, else the general one; char_ is the one shown.
    Ref<Boyfriend> bf;
    Ref<Character> dad;
    Ref<Character> char_;
    Ref<vexel::VxText> textAnim;
    Ref<vexel::VxTypedGroup<vexel::VxText>> dumbTexts;
    std::vector<String> animList;
    Int curAnim = 0;
    Bool isDad = true;
    String daAnim = "spooky";
    // The camera's target, moved by I, J, K and L.
    Ref<vexel::VxObject> camFollow;

    void create() override;
    void update(Float elapsed) override;

    // One line per animation ("name: [x,y]"); with the flag also the names into animList.
    void genBoyOffsets(Bool pushList = true);
    // Removes every animation line.
    void updateTexts();
};

}  // namespace game
