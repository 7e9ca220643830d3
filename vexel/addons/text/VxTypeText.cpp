/*
 * Types a text out character by character and can erase it again, with an optional cursor, sounds
 * and callbacks. The whole text sits in _finalText and _length says how many of its characters are
 * shown; start, erase and skip only set flags and lengths, and update turns them into visible
 * text. A run goes from typing through onComplete to an optional wait, then erasing and onErased.
 * Lengths count characters, not bytes, and _offsets translates between the two.
 */
#include "vexel/addons/text/VxTypeText.h"

#include <algorithm>
#include <cmath>

#include "platform/text/TextField.h"
#include "platform/text/Utf8.h"
#include "vexel/VxG.h"
#include "vexel/addons/text/VxTypeSound.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// Scratch buffer shared by all instances. Each update rebuilds it from the start, so its content
// means nothing between updates.
String VxTypeText::helperString;

// The base class gets an empty string, so nothing shows until typing begins.
VxTypeText::VxTypeText(Float x, Float y, Int width, const String& text, Int size, Bool embeddedFont)
    : VxText(x, y, width, String(), size, embeddedFont) {
    setFinalText(text);
}

// Records the byte position at which each character starts, plus the end: "aéb" gives 0, 1, 3, 4.
// Encoding the decoded characters again keeps the offsets in step with the stored bytes. Code that
// changes _finalText must keep them matching.
void VxTypeText::setFinalText(const String& text) {
    std::vector<char32_t> chars;
    platform::utf8::decode(text, chars);
    _finalText.clear();
    _offsets.assign(1, 0);
    for (char32_t c : chars) {
        platform::utf8::append(_finalText, c);
        _offsets.push_back(_finalText.size());
    }
}

// Omitted delay and skip keys keep their earlier values, but the callback is always replaced.
// Without forceRestart typing goes on from the current _length.
void VxTypeText::start(std::optional<Float> delay_, Bool forceRestart, Bool autoErase_,
                       std::optional<std::vector<Int>> skipKeys_, Callback callback) {
    if (delay_) delay = *delay_;
    _typing = true;
    _erasing = false;
    paused = false;
    _waiting = false;
    if (forceRestart) {
        set_text("");
        _length = 0;
    }
    autoErase = autoErase_;
    if (skipKeys_) skipKeys = std::move(*skipKeys_);
    completeCallback = std::move(callback);
    // Breaks are placed before typing starts, so a word begins on the line where it will end up
    // instead of jumping there half typed.
    insertBreakLines();
    if (useDefaultSound) loadDefaultSound();
}

void VxTypeText::erase(std::optional<Float> eraseDelay_, Bool forceRestart,
                       std::optional<std::vector<Int>> skipKeys_, Callback callback) {
    _erasing = true;
    _typing = false;
    paused = false;
    _waiting = false;
    if (eraseDelay_) eraseDelay = *eraseDelay_;
    if (forceRestart) {
        // A forced restart erases from the full text; otherwise erasing begins at what is shown
        // now.
        _length = finalLength();
        set_text(_finalText);
    }
    if (skipKeys_) skipKeys = std::move(*skipKeys_);
    eraseCallback = std::move(callback);
    if (useDefaultSound) loadDefaultSound();
}

// Only moves _length. The text itself and the end of typing are handled by update, which calls
// this before it builds the string, so a skip key takes effect in the same update.
void VxTypeText::skip() {
    if (_erasing || _waiting) {
        _length = 0;
        _waiting = false;
    } else if (_typing) {
        _length = finalLength();
    }
}

// Stops any run and empties the display; the new text appears only after start is called.
void VxTypeText::resetText(const String& text_) {
    // The argument may be this text's own `text`, which the next line empties.
    const String value = text_;
    set_text("");
    setFinalText(value);
    _typing = false;
    _erasing = false;
    paused = false;
    _waiting = false;
    _length = 0;
}

void VxTypeText::setTypingVariation(Float amount, Bool on) {
    _typingVariation = on;
    _typeVarPercent = std::clamp<Float>(amount, 0, 1);
}

void VxTypeText::insertBreakLines() {
    if (!textField) return;
    // Spaces from the last to the first become line breaks where that keeps the number of
    // lines the field gives the prefix and text (one at index 0 is never replaced). The
    // lines of a text are those of its paragraphs, so only the paragraph holding the space
    // is broken again: into the part before it, whose lines are those the paragraph
    // already had there, and the part after it.
    std::vector<char32_t> chars;
    platform::utf8::decode(prefix + _finalText, chars);
    const Int n = static_cast<Int>(chars.size());
    // Number of prefix characters, so character i of _finalText is chars[base + i]. The prefix
    // counts towards the wrapping but its own spaces are never replaced.
    const Int base = n - finalLength();
    auto isBreak = [&](Int k) { return chars[size_t(k)] == '\n' || chars[size_t(k)] == '\r'; };
    std::vector<Int> head;  // of the paragraph [start, ...) as the text first had it
    std::vector<Int> tail;
    Int start = -1, end = -1;  // the paragraph holding the space, as the breaks made so far leave it
    for (Int i = finalLength() - 1; i > 0; --i) {
        const Int at = base + i;
        if (chars[size_t(at)] != ' ') continue;
        // The scan runs backwards and has left the known paragraph, so the one around this space
        // is found and measured.
        if (at < start || start < 0) {
            start = at;
            while (start > 0 && !isBreak(start - 1)) --start;
            end = at;
            while (end < n && !isBreak(end)) ++end;
            textField->paragraphLines(chars, start, end, head);
        }
        // After a "\r" the new break joins it: the paragraph before is then not cut.
        const Bool joins = at == start && at > 0 && chars[size_t(at - 1)] == '\r';
        chars[size_t(at)] = '\n';
        textField->paragraphLines(chars, at + 1, end, tail);
        const Int before = joins ? 0 : head[size_t(at - start)];
        // Lines before the space plus lines after it must equal the paragraph's lines. If "aaa
        // bbb" wraps between the words, 1 + 1 equals 2 and the break stays; if it fits on one
        // line, 1 + 1 is not 1 and the space is restored.
        if (before + tail.back() == head[size_t(end - start)]) {
            // A space and a line feed are both one byte in UTF-8, so _offsets stays valid.
            _finalText[_offsets[size_t(i)]] = '\n';
            // The remaining paragraph now ends at the new break. Its start is unchanged, so head
            // can still be used.
            end = at;
        } else {
            chars[size_t(at)] = ' ';
        }
    }
}

void VxTypeText::loadDefaultSound() {
    if (!VxG::sound) return;
    _sound = VxG::sound->load(
        VxSoundAsset(VxSoundAsset::Factory([] { return Ref<platform::Sound>(makeRef<TypeSound>()); })));
}

void VxTypeText::stopStepSounds() {
    if (useDefaultSound) {
        if (_sound) _sound->stop();
    } else if (sounds) {
        for (const Ref<VxSound>& s : *sounds)
            if (s) s->stop();
    }
}

void VxTypeText::playStepSound() {
    if (useDefaultSound) {
        // A default sound that was never loaded (the flag set after start) plays nothing.
        if (_sound) _sound->play(!finishSounds);
    } else if (sounds && !sounds->empty()) {
        // Unless sounds may finish, all of them are stopped first, since the next pick may differ
        // from the one still playing.
        if (!finishSounds)
            for (const Ref<VxSound>& s : *sounds)
                if (s) s->stop();
        Ref<VxSound>* picked = VxG::random ? VxG::random->getObject(*sounds) : &sounds->front();
        if (picked && *picked) (*picked)->play(!finishSounds);
    }
}

// The typing flag is cleared before the callback runs, and autoErase is read after it, so the
// callback can still change whether erasing follows.
void VxTypeText::onComplete() {
    _timer = 0;
    _typing = false;
    stopStepSounds();
    if (completeCallback) completeCallback();
    if (autoErase) {
        if (waitTime <= 0) {
            _erasing = true;
        } else {
            _waitTimer = waitTime;
            _waiting = true;
        }
    }
}

void VxTypeText::onErased() {
    _timer = 0;
    _erasing = false;
    if (eraseCallback) eraseCallback();
}

void VxTypeText::update(Float elapsed) {
    if (!skipKeys.empty() && VxG::keys && VxG::keys->anyJustPressed(std::span<const Int>(skipKeys))) skip();

    if (_waiting && !paused) {
        _waitTimer -= elapsed;
        if (_waitTimer <= 0) {
            _waiting = false;
            _erasing = true;
        }
    }

    const Int total = finalLength();
    // Time builds up only while there is something left to type or erase, and not during a wait or
    // a pause.
    if (!_waiting && !paused) {
        if (_typing && _length < total) _timer += elapsed;
        if (_erasing && _length > 0) _timer += elapsed;
    }

    // A delay of 0 or less types (or erases) everything left in one step.
    Bool stepped = false;
    Float d = 0;
    if (_typing && (delay <= 0 ? _length < total : _timer >= delay)) {
        // A long update catches up on several characters: 0.12 seconds at a delay of 0.05 types 2,
        // and the leftover 0.02 is carried over.
        _length = delay <= 0 ? total : std::min<Int>(total, _length + num::toInt(std::trunc(_timer / delay)));
        stepped = true;
        d = delay;
    }
    if (_erasing && (eraseDelay <= 0 ? _length > 0 : _timer >= eraseDelay)) {
        _length =
            eraseDelay <= 0 ? 0 : std::max<Int>(0, _length - num::toInt(std::trunc(_timer / eraseDelay)));
        stepped = true;
        d = eraseDelay;
    }
    if (stepped) {
        if (_typingVariation && VxG::random) {
            // The timer restarts at a random value around 0. With a delay of 0.05 and a variation
            // of 0.5 it lies within 0.0125 either way, so the next step comes after 0.0375 to
            // 0.0625 seconds.
            const Float half = d * _typeVarPercent * 0.5;
            _timer = VxG::random->float_(-half, half);
        } else {
            // The test avoids fmod with a zero divisor, which would leave the timer as NaN.
            _timer = d > 0 ? std::fmod(_timer, d) : 0;
        }
        // One sound per step, however many characters it covered.
        playStepSound();
    }

    helperString.assign(prefix);
    // Cuts at a character boundary: for "aéb", a length of 2 copies 3 bytes.
    helperString.append(_finalText, 0, _offsets[size_t(std::clamp<Int>(_length, 0, total))]);

    if (showCursor) {
        _cursorTimer += elapsed;
        // The cursor shows in the second half of each blink period: at a speed of 0.5, from 0.25
        // to 0.5 seconds. It is left out when a line break comes next, and only the first
        // character of cursorCharacter is used.
        if (_cursorTimer > cursorBlinkSpeed * 0.5) {
            // The next character still to type: prefix characters first.
            const Int next = std::clamp<Int>(_length, 0, total);
            const Bool lineBreak = next < total && _finalText[_offsets[size_t(next)]] == '\n';
            if (!lineBreak && !cursorCharacter.empty()) {
                std::vector<char32_t> first;
                platform::utf8::decode(cursorCharacter, first);
                platform::utf8::append(helperString, first.front());
            }
        }
        if (_cursorTimer > cursorBlinkSpeed) _cursorTimer = 0;
    }

    // The text is set before the callbacks, so they see the final state. Both ends are checked
    // only when the displayed string changes.
    if (helperString != text) {
        set_text(helperString);
        if (_length >= total && _typing && !_waiting && !_erasing) onComplete();
        if (_length == 0 && _erasing && !_typing && !_waiting) onErased();
    }

    VxSprite::update(elapsed);
}

VxText* VxTypeText::applyMarkup(const String& input, const std::vector<Ref<VxTextFormatMarkerPair>>& rules) {
    VxText::applyMarkup(input, rules);
    // The base class has set the text from the marked-up input; that result becomes the text to
    // type, and start must follow.
    resetText(text);
    return this;
}

const VxPropertyRegistry& VxTypeText::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.text.VxTypeText", &VxText::staticProperties(),
                               &vxToParent<VxTypeText, VxText>);
        VxPropertyRegistry::Builder<VxTypeText>(reg)
            .field("delay", &VxTypeText::delay)
            .field("eraseDelay", &VxTypeText::eraseDelay)
            .field("showCursor", &VxTypeText::showCursor)
            .field("cursorCharacter", &VxTypeText::cursorCharacter)
            .field("cursorBlinkSpeed", &VxTypeText::cursorBlinkSpeed)
            .field("prefix", &VxTypeText::prefix)
            .field("autoErase", &VxTypeText::autoErase)
            .field("waitTime", &VxTypeText::waitTime)
            .field("paused", &VxTypeText::paused)
            .field("useDefaultSound", &VxTypeText::useDefaultSound)
            .field("finishSounds", &VxTypeText::finishSounds)
            .method("skip", [](VxTypeText& t) { t.skip(); })
            .method("resetText", [](VxTypeText& t, const String& s) { t.resetText(s); })
            .method("insertBreakLines", [](VxTypeText& t) { t.insertBreakLines(); })
            .method("loadDefaultSound", [](VxTypeText& t) { t.loadDefaultSound(); })
            .method("onComplete", [](VxTypeText& t) { t.onComplete(); })
            .method("onErased", [](VxTypeText& t) { t.onErased(); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
