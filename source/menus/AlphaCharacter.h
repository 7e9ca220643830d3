#pragma once

#include "vexel/VxSprite.h"

namespace game {

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::String;

// One letter of a sprite-letter text: a sprite of the "alphabet" atlas showing the
// animation of its character (a bold letter, a plain letter, a digit or a symbol). Every
// letter shares the one cached atlas and its texture.
class AlphaCharacter final : public vexel::VxSprite {
    VX_CLASS_NAME(AlphaCharacter, "AlphaCharacter");
    VX_PROPERTIES(AlphaCharacter)
public:
    // The character classes; a character belongs to one when the string contains it (for
    // letters after lower-casing). The symbols end with a space.
    static inline String alphabet = "abcdefghijklmnopqrstuvwxyz";
    static inline String numbers = "1234567890";
    static inline String symbols = "|~#$%()*+-:;<=>@[]^_.,'!? ";

    AlphaCharacter(Float x, Float y);

    // The text line the letter stands on (typed texts only); createLetter moves the letter
    // 60 pixels down per row.
    Int row = 0;

    // Each gives the letter its animation for the character; a prefix that names no frame
    // of the atlas leaves the atlas's first frame showing.
    void createBold(const String& letter);
    void createLetter(const String& letter);
    void createNumber(const String& letter);
    void createSymbol(const String& letter);

    // The sprite's update. A letter at rest skips the motion step, which would leave it as it
    // is (its setters are the object's own).
    void update(Float elapsed) override;

    static Bool isLetter(const String& character);
    static Bool isNumber(const String& character);
    static Bool isSymbol(const String& character);

private:
    void showAnimation(const String& name, const String& prefix);
};

}  // namespace game
