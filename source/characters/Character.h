#pragma once

#include <map>
#include <optional>
#include <typeinfo>
#include <vector>

#include "vexel/VxSprite.h"

namespace game {

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// An animated singer of the play screen, made from a roster name: the name picks its atlas,
// animations, drawing offsets and presentation settings. It sings through playAnim, dances
// on beats, and a non-player goes back to dancing by itself a few steps after singing.
class Character : public vexel::VxSprite {
    VX_PROPERTIES(Character)
public:
    // The play screen's class, which it hands down when it is first made: characters dance on
    // that screen (and the animation debugger), not on its subclasses.
    static inline const std::type_info* playScreenType = nullptr;

    Character(Float x, Float y, std::optional<String> character = std::nullopt, Bool isPlayer = false);

    // Drawing offset per animation name (found by a view of it too); a missing element
    // counts as 0.
    std::map<String, std::vector<Float>, std::less<>> animOffsets;
    Bool debugMode = false;
    Bool isPlayer = false;
    String curCharacter = "bf";
    std::optional<String> charName;
    Float holdTimer = 0;
    Int iconColor = static_cast<Int>(0xFF7BD6F6u);
    std::optional<String> iconPath;
    Float danceEveryNumBeat = 1;
    Float singDuration = 4;
    Int specialAnim = 0;
    String barPrefix = "blue";
    std::optional<String> noteSkin = String("funky");
    String splashSkin = "noteSplashes";
    Bool forceDance = false;
    String altDanceAnim;
    String altSingAnim;
    Bool comboAnim = false;
    Bool danced = false;

    void playAnim(const String& animName, Bool force = false, Bool reversed = false, Int frame = 0);
    void dance();
    void addOffset(const String& name, Float x = 0, Float y = 0);
    static String getIconPath(const String& character);
    void update(Float elapsed) override;

    // The name of the current animation; empty without one.
    const String& currentAnimName() const;
};

}  // namespace game
