#pragma once

// The names the play screen's parts declare their members with: the engine and game classes
// they hold by handle or pointer (declared only) and the value types.

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace vexel {
class VxBar;
class VxBasic;
class VxCamera;
class VxCameraList;
class VxGraphicsShader;
class VxObject;
class VxPropertyRegistry;
class VxSound;
class VxSprite;
class VxText;
class VxTimer;
class VxTween;
template <class T>
class VxTypedGroup;
template <class T>
class VxTypedSpriteGroup;
}  // namespace vexel

namespace platform {
class KeyboardEvent;
}

namespace game {

class Character;
class PlayContext;
class DialogueBox;
class HealthIcon;
class Note;
class PotionParticle;

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The health as the HUD shows it, handed by the vitals: the classic health (0 to 2), the
// hearts (half hearts, 0 to 20) and which of the two the play uses.
struct HealthView {
    Float health = 1;
    Int hearts = 20;
    Bool heartHealth = false;
};

}  // namespace game
