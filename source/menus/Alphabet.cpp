/*
 * Lays a string out as a row of letter sprites, in one pass or one character per timer tick, and
 * steers the text when it is a menu item. Both layouts split _finalText first and place each
 * sprite from the one before it, through lastSprite and the lastWasSpace flag; the typed one also
 * keeps its position, index and row between ticks. destroy() stops the timer before the letters
 * go.
 */
#include "source/menus/Alphabet.h"

#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/math/VxMath.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

Alphabet::Alphabet(Float x_, Float y_, std::optional<String> text_, Bool bold, Bool typed)
    : VxTypedSpriteGroup(x_, y_) {
    widthOfWords = vexel::VxG::width;
    text = text_.value_or(String());
    _finalText = text;
    isBold = bold;
    if (text.empty()) return;
    if (typed)
        startTypedText();
    else
        addText();
}

Alphabet::~Alphabet() = default;

void Alphabet::doSplitWords() {
    splitWords.clear();
    splitWords.reserve(_finalText.size());
    // Splits by byte, so the number of entries equals _finalText.size(); the typing timer takes
    // its number of ticks from it.
    for (char c : _finalText) splitWords.emplace_back(1, c);
}

void Alphabet::addText() {
    doSplitWords();
    Float xPos = 0;
    for (const String& character : splitWords) {
        // A hyphen makes no sprite here, it only opens a gap as a space does. Several in a row
        // still give one gap: after a letter with x 0 and width 50, the next is made at 0 + 50 +
        // 40 = 90.
        if (character == " " || character == "-") lastWasSpace = true;
        if (!AlphaCharacter::isLetter(character)) continue;
        if (lastSprite) xPos = lastSprite->x + lastSprite->get_width();
        if (lastWasSpace) {
            xPos += 40;
            lastWasSpace = false;
        }
        auto letter = platform::makeRef<AlphaCharacter>(xPos, 0);
        listOAlphabets.push_back(letter);
        if (isBold)
            letter->createBold(character);
        else
            letter->createLetter(character);
        add(letter);
        lastSprite = letter;
    }
}

void Alphabet::startTypedText() {
    _finalText = text;
    doSplitWords();
    // No characters, no ticks: a timer of zero loops would run without end.
    if (splitWords.empty()) return;
    _typedX = 0;
    _typedIndex = 0;
    _typedRow = 0;
    // A restart stops the earlier timer, or two of them would advance the same _typedIndex.
    if (_typing) _typing->cancel();
    _typing = platform::makeRef<vexel::VxTimer>();
    _typing->start(
        0.05, [this](vexel::VxTimer* timer) { typeNext(timer); }, Int(splitWords.size()));
}

void Alphabet::typeNext(vexel::VxTimer* timer) {
    const bool inside = _typedIndex >= 0 && size_t(_typedIndex) < _finalText.size();
    const String character = inside ? String(1, _finalText[size_t(_typedIndex)]) : String();
    if (inside && character[0] == '\n') {
        yMulti += 1;
        xPosResetted = true;
        _typedX = 0;
        _typedRow += 1;
    }
    // The space is one of the symbols too, so its own tick uses up the gap and places a sprite.
    // After a letter 50 wide at 0, that sprite goes to 0 + 53 + 20 = 73.
    if (character == " ") lastWasSpace = true;
    const Bool isNumber = AlphaCharacter::isNumber(character);
    const Bool isSymbol = AlphaCharacter::isSymbol(character);
    if (AlphaCharacter::isLetter(character) || isNumber || isSymbol) {
        // The first letter, and the first after a line break, has nothing to step past. The hitbox
        // is refreshed before its width is read.
        if (lastSprite && !xPosResetted) {
            lastSprite->updateHitbox();
            _typedX += lastSprite->get_width() + 3;
        } else {
            xPosResetted = false;
        }
        if (lastWasSpace) {
            _typedX += 20;
            lastWasSpace = false;
        }
        auto letter = platform::makeRef<AlphaCharacter>(_typedX, 55 * yMulti);
        listOAlphabets.push_back(letter);
        // Set before createLetter, which moves the letter down by its row.
        letter->row = _typedRow;
        if (isBold) {
            letter->createBold(character);
        } else {
            if (isNumber)
                letter->createNumber(character);
            else if (isSymbol)
                letter->createSymbol(character);
            else
                letter->createLetter(character);
            // The shift goes to the sprite and not to _typedX, so it does not add up from letter
            // to letter.
            letter->set_x(letter->x + 90);
        }
        vexel::VxRandom& random = *vexel::VxG::random;
        if (random.float_(0, 100) < 40) vexel::VxG::sound->play(Paths::soundRandom("GF_", 1, 4));
        add(letter);
        lastSprite = letter;
    }
    _typedIndex += 1;
    if (timer) timer->time = vexel::VxG::random->float_(0.04, 0.09);
}

void Alphabet::update(Float elapsed) {
    if (isMenuItem) {
        const Float centred = (vexel::VxG::width - get_width()) * 0.5;
        const Float scaledY = vexel::VxMath::remapToRange(targetY, 0, 1, 0, 1.3);
        // The height closes 30% of its remaining distance each frame, whatever elapsed is. The x
        // below does not depend on the current x: with centred 400 and targetY 1 it is 400 + (110
        // - 400) * 0.9 = 139 at once.
        const Float newY = y + (vexel::VxG::height * 0.48 + scaledY * 120 - y) * 0.3;
        const Float newX = centred + (targetY * 20 + 90 - centred) * 0.9;
        // Each move walks every letter; a settled item has nothing to move.
        if (newY != y) set_y(newY);
        if (newX != x) set_x(newX);
    }
    VxTypedSpriteGroup::update(elapsed);
}

void Alphabet::destroy() {
    // The timer's callback holds a bare this, so it must not tick once the text is torn down.
    if (Ref<vexel::VxTimer> t = std::move(_typing)) t->cancel();
    lastSprite = nullptr;
    listOAlphabets.clear();
    VxTypedSpriteGroup::destroy();
}

const vexel::VxPropertyRegistry& Alphabet::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = Alphabet;
        vexel::VxPropertyRegistry reg(vxClassName, &vexel::VxSprite::staticProperties(),
                                      &vexel::vxToParent<C, vexel::VxSprite>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .field("delay", &C::delay)
            .field("paused", &C::paused)
            .field("forceX", &C::forceX)
            .field("targetY", &C::targetY)
            .field("isMenuItem", &C::isMenuItem)
            .field("text", &C::text)
            .field("_finalText", &C::_finalText)
            .field("_curText", &C::_curText)
            .field("widthOfWords", &C::widthOfWords)
            .field("yMulti", &C::yMulti)
            .object<AlphaCharacter>(
                "lastSprite", [](C& c) { return c.lastSprite.get(); },
                [](C& c, AlphaCharacter* v) { c.lastSprite = Ref<AlphaCharacter>(v); })
            .field("xPosResetted", &C::xPosResetted)
            .field("lastWasSpace", &C::lastWasSpace)
            .readOnlyList("listOAlphabets", [](C& c) { return c.listOAlphabets; })
            .list("splitWords", &C::splitWords)
            .field("isBold", &C::isBold)
            .field("personTalking", &C::personTalking)
            .method("addText", &C::addText)
            .method("doSplitWords", &C::doSplitWords)
            .method("startTypedText", &C::startTypedText);
        return reg;
    }();
    return r;
}

}  // namespace game
