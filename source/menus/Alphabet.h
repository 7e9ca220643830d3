#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "source/menus/AlphaCharacter.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/util/VxTimer.h"

namespace game {

using platform::Ref;

// Headline text written with letters of the "alphabet" atlas: one AlphaCharacter per
// supported character, laid out at once (letters only, bold or upper and lower case) or
// typed one character per timer tick (letters, digits and symbols, with chatter sounds).
// As a menu item it eases every frame towards the row given by targetY. The letters are
// the group's members; the text owns them.
class Alphabet : public vexel::VxTypedSpriteGroup<AlphaCharacter> {
    VX_CLASS_NAME(Alphabet, "Alphabet");
    VX_PROPERTIES(Alphabet)
public:
    // None counts as an empty text, which makes no letters.
    Alphabet(Float x, Float y, std::optional<String> text = String(), Bool bold = false, Bool typed = false);
    ~Alphabet() override;

    // Kept for callers; the layout does not read them.
    Float delay = 0.05;
    Bool paused = false;
    Float forceX = -std::numeric_limits<Float>::infinity();
    // Menu items: the item's index less the selected index.
    Float targetY = 0;
    Bool isMenuItem = false;
    // Assigning it later does not rebuild the letters.
    String text;

private:
    String _finalText;
    String _curText;

public:
    Float widthOfWords = 0;
    Float yMulti = 1;
    // The letter placed last; the next layout call continues after it.
    Ref<AlphaCharacter> lastSprite;
    Bool xPosResetted = false;
    Bool lastWasSpace = false;
    // Every letter made, in order.
    std::vector<Ref<AlphaCharacter>> listOAlphabets;
    std::vector<String> splitWords;
    Bool isBold = false;
    String personTalking = "gf";

    // Lays _finalText out at once.
    void addText();
    void doSplitWords();
    // Lays `text` out one character per timer tick; an empty text starts nothing.
    void startTypedText();
    void update(Float elapsed) override;
    void destroy() override;

private:
    // The typing timer and its counters.
    Ref<vexel::VxTimer> _typing;
    Float _typedX = 0;
    Int _typedIndex = 0;
    Int _typedRow = 0;
    void typeNext(vexel::VxTimer* timer);
};

}  // namespace game
