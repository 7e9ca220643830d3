/*
 * Makes a text label editable: stage key and text events change the text at a caret index, and a
 * mouse press sets caret and focus. Edits go through set_text, which measures one rectangle per
 * character; caret placement, scrolling and hit testing read those rectangles. Indices count
 * characters and become byte offsets only where the UTF-8 string is cut. calcFrame refits the
 * border, background and caret sprites around the text. The change callback runs last, when text
 * and caret are already up to date, and it may drop or destroy the field.
 */
#include "vexel/addons/ui/VxInputText.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/display/Stage.h"
#include "platform/text/Utf8.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxUnicodeUtil.h"

namespace vexel {

namespace {

using platform::TextFormatAlign;

// Covers ASCII and Latin-1, where a capital lies 32 below its small letter: 0xE9 becomes 0xC9.
// Other characters come back unchanged.
char32_t upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // Latin-1 letters, except the division sign and the two without a single capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}

// The mirror of upper(). 0xD7, the multiplication sign, lies among the Latin-1 capitals but has no
// small form and is left alone.
char32_t lower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

// ASCII letters only, so the alphabetic filters drop accented letters although upper() and lower()
// know them.
bool isAlpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

// The byte offset of code point `index` in UTF-8 text (its length past the end).
size_t byteOffset(const String& s, Int index) {
    size_t at = 0;
    for (Int i = 0; i < index && at < s.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(s[at]);
        // The high bits of the first byte give the length of the character: 0xxxxxxx is one byte,
        // 110xxxxx two, 1110xxxx three, 11110xxx four, and anything else counts as one. In "aéb"
        // index 2 gives 1 + 2 = 3.
        size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        at = std::min(s.size(), at + n);
        // A malformed lead counts as one character per byte, as decoding does.
        if (n > 1)
            for (size_t k = at - n + 1; k < at; ++k)
                if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) {
                    at = k;
                    break;
                }
    }
    return at;
}

// A UTF-8 character has at most four bytes, so a piece of four is enough to find the next start
// without scanning from the beginning.
size_t nextCharStart(const String& s, size_t at) { return byteOffset(s.substr(at, 4), 1) + at; }

// A missing format and a missing alignment both mean left.
TextFormatAlign alignOf(const platform::TextFormat* format) {
    if (!format || !format->align) return TextFormatAlign::LEFT;
    return *format->align;
}

}  // namespace

VxInputText::VxInputText(Float x_, Float y_, Int width_, std::optional<String> text_, Int size,
                         uint32_t textColor, uint32_t backgroundColor_, Bool embeddedFont)
    : VxText(x_, y_, width_, text_, size, embeddedFont) {
    // Stored before the first calcFrame, which may already read it.
    _backgroundColor = backgroundColor_;
    calcFrame(true);
    if (backgroundColor_ != 0) background = true;

    set_color(VxColor(textColor));
    _caretColor = textColor;
    dirty = true;

    caret = makeRef<VxSprite>(0, 0);
    caret->makeGraphic(caretWidth, num::add(size, 2), 0xFFFFFFFFu);

    _caretTimer = makeRef<VxTimer>();
    set_caretIndex(0);
    // Hides the caret and stops its timer, so the field starts out without focus.
    set_hasFocus(false);

    // The two sprites exist only if the background is on at this point, which is why the code that
    // uses them checks for null.
    if (background) {
        fieldBorderSprite = makeRef<VxSprite>(x, y);
        backgroundSprite = makeRef<VxSprite>(x, y);
    }

    if (textField) {
        // The field starts as a single line; set_lines turns wrapping on for more than one.
        textField->set_wordWrap(false);
        textField->multiline = false;
    }
    _lines = 1;
    calcFrame(true);

    // The handlers capture this, so the subscriptions must end before the object does; destroy()
    // resets them. Without a stage the field gets no keyboard input.
    if (platform::Stage* stage = VxG::get_stage()) {
        _keyDown = VxEventSubscription(*stage, platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) {
            onKeyDown(static_cast<platform::KeyboardEvent&>(e));
        });
        _textInput = VxEventSubscription(*stage, platform::TextEvent::TEXT_INPUT, [this](platform::Event& e) {
            onTextInput(static_cast<platform::TextEvent&>(e));
        });
    }

    // The base constructor already had the text, but this class's set_text could not run from
    // there. Setting it again measures the characters, now that wrapping is off.
    set_text(text_.value_or(String()));
    calcFrame(true);
}

VxInputText::~VxInputText() {
    // The timer's callback captures this, so it has to be cancelled even if destroy() was never
    // called.
    if (_caretTimer) _caretTimer->cancel();
}

// [SECTION] Text

const String& VxInputText::set_text(const String& value) {
    // Read before the base replaces the text, so that onSetTextCheck can start from the scroll the
    // user last saw.
    if (textField) lastScroll = textField->get_scrollH();
    VxText::set_text(value);
    // With no text field there is nothing to measure, and the old boundaries stay as they were.
    if (!textField) return text;
    _chars.clear();
    // Decodes the stored text rather than value, so the boundaries describe what the base kept.
    platform::utf8::decode(text, _chars);
    const Int n = textLength();
    prepareCharBoundaries(n);
    Float height_ = 0;
    textField->measurePrefixes(_prefixScratch, height_);
    // Character i spans from prefix width i to i + 1, so n characters need n + 1 prefixes. With
    // prefixes 0, 8, 14 the second character gets x = 10 (8 shifted by 2) and width 6.
    for (Int i = 0; i < n; ++i) {
        const Float left = _prefixScratch[size_t(i)], right = _prefixScratch[size_t(i) + 1];
        _charBoundaries[size_t(i)] = platform::Rectangle(left + 2, 2, right - left, height_);
    }
    // Comes after the loop, because it looks up the rectangle at the caret to choose the scroll.
    onSetTextCheck();
    return text;
}

void VxInputText::prepareCharBoundaries(Int count) {
    _hasBoundaries = true;
    // The method can also be called by name with any number, so a negative count is treated as
    // zero.
    _charBoundaries.resize(size_t(std::max(0, count)));
}

std::optional<platform::Rectangle> VxInputText::getCharBoundaries(Int charIndex) const {
    if (!_hasBoundaries || charIndex < 0 || _charBoundaries.empty()) return std::nullopt;
    // An index past the end gives the last character's rectangle. The caret may stand after the
    // last character: with five characters, index 5 gives rectangle 4. Negative indices and an
    // empty text give none.
    const size_t i = std::min(size_t(charIndex), _charBoundaries.size() - 1);
    return _charBoundaries[i];
}

void VxInputText::onSetTextCheck() {
    if (!textField) return;
    // A caret index of -1 stands for no valid position; the last character is then kept in view.
    const Int i = _caretIndex == -1 ? textLength() - 1 : _caretIndex;
    const std::optional<platform::Rectangle> b = getCharBoundaries(i);
    if (!b) return;
    const Float fieldWidth = textField->get_width();
    Int scroll;
    // Scrolls just far enough to show the character at the caret. In a field 100 wide with scroll
    // 0, a right edge at 130 gives -(98 - 130) = 32. If the left edge is hidden instead, say at 10
    // with scroll 40, the scroll becomes 8. Otherwise the last scroll is restored.
    if (b->get_right() > lastScroll + fieldWidth - 2)
        scroll = -num::toInt(fieldWidth - 2 - b->get_right());
    else if (b->get_left() < lastScroll)
        scroll = num::toInt(b->get_left()) - 2;
    else
        scroll = lastScroll;
    textField->set_scrollH(scroll);
    // The caret's place depends on the scroll, so the frame and the caret are laid out again.
    calcFrame(true);
}

String VxInputText::insertSubstring(const String& base, const String& insertion, Int index) {
    // A negative index appends. So does one past the end, since byteOffset stops at the length.
    if (index < 0) return base + insertion;
    String out = base;
    out.insert(byteOffset(base, index), insertion);
    return out;
}

String VxInputText::getAlignStr() const {
    if (!_defaultFormat || !_defaultFormat->align) return "left";
    return VxTextAlign::fromOpal(_defaultFormat->align);
}

// [SECTION] Filtering

String VxInputText::filter(const String& value) const {
    // A member, so its storage is reused between calls; each call starts by overwriting it.
    _filterScratch.clear();
    platform::utf8::decode(value, _filterScratch);
    if (_forceCase == UPPER_CASE)
        for (char32_t& c : _filterScratch) c = upper(c);
    else if (_forceCase == LOWER_CASE)
        for (char32_t& c : _filterScratch) c = lower(c);
    // Encodes the characters that pass back into UTF-8. The case was forced above, so each filter
    // mode sees and returns cased text.
    auto keep = [&](auto pass) {
        String out;
        for (char32_t c : _filterScratch)
            if (pass(c)) platform::utf8::append(out, c);
        return out;
    };
    switch (_filterMode) {
        // Even without a filter the text is rebuilt, because the forced case still has to take
        // effect.
        case NO_FILTER: return keep([](char32_t) { return true; });
        case ONLY_ALPHA: return keep(isAlpha);
        case ONLY_NUMERIC: return keep(isDigit);
        case ONLY_ALPHANUMERIC: return keep([](char32_t c) { return isAlpha(c) || isDigit(c); });
        case CUSTOM_FILTER: {
            String cased = keep([](char32_t) { return true; });
            // Without a pattern this mode removes nothing. With one, the pattern is matched
            // against text whose case is already forced.
            if (!_customFilterPattern) return cased;
            // Every match removed; an empty match keeps the character after it. A search
            // that hits the match limit counts as no match (the regex traces it).
            String out;
            // last is the first byte not yet copied or dropped, pos is where the next search
            // starts. The text between last and a match is kept, the match itself is not.
            size_t last = 0, pos = 0;
            while (pos <= cased.size()) {
                std::optional<platform::RegexMatch> m = _customFilterPattern->match(cased, pos);
                if (!m) break;
                const size_t start = m->start(), end = m->end();
                out.append(cased, last, start - last);
                last = end;
                // An empty match does not move the search on, so one whole character is copied and
                // stepped over; without this the loop would not end. With "x*" on "axb", the empty
                // match at 0 keeps "a", the "x" is removed, the empty match at 2 keeps "b", and
                // the one at the end stops the loop: "ab".
                if (end == start) {
                    if (start >= cased.size()) break;
                    pos = nextCharStart(cased, start);
                    out.append(cased, start, pos - start);
                    last = pos;
                } else {
                    pos = end;
                }
            }
            if (last < cased.size()) out.append(cased, last, String::npos);
            return out;
        }
        default:
            throw platform::Error("VxInputText: Unknown filterMode (" + std::to_string(_filterMode) + ")");
    }
}

// [SECTION] Keys

void VxInputText::onChange(const String& action) {
    if (callback) callback(text, action);
}

void VxInputText::onKeyDown(const platform::KeyboardEvent& event) {
    // Every field listens to the stage, so one without focus has to ignore the keys itself.
    if (!_hasFocus || !textField) return;
    // Holds a reference until the handler returns, since the callback may drop the last outside
    // one.
    Ref<VxInputText> self(this);
    const Int len = textLength();
    switch (event.keyCode) {
        // These keys return here so that the default branch cannot type their character code into
        // the text.
        case 16:
        case 17:
        case 27:
        case 220: return;
        case 37:
            if (_caretIndex > 0) {
                set_caretIndex(_caretIndex - 1);
                // The text is unchanged, but setting it again runs onSetTextCheck, which scrolls
                // the new caret position into view.
                set_text(text);
            }
            return;
        case 39:
            // The caret may go up to len, one place past the last character.
            if (_caretIndex < len) {
                set_caretIndex(_caretIndex + 1);
                set_text(text);
            }
            return;
        case 35:
            set_caretIndex(len);
            set_text(text);
            return;
        case 36:
            set_caretIndex(0);
            set_text(text);
            return;
        case 8:
            if (_caretIndex > 0 && _caretIndex <= len) {
                // The caret moves first, so the character to remove is the one at the new index:
                // "abc" with the caret at 2 moves to 1 and becomes "ac".
                set_caretIndex(_caretIndex - 1);
                // The edit is made in a separate string, because text must change only through
                // set_text, which also measures it.
                _edit.assign(text);
                const size_t from = byteOffset(_edit, _caretIndex);
                _edit.erase(from, byteOffset(_edit, _caretIndex + 1) - from);
                set_text(_edit);
                onChange(BACKSPACE_ACTION);
            }
            return;
        case 46:
            // Removes the character after the caret, and the caret stays: "abc" at 1 becomes "ac".
            // At the end of the text, or with an index of -1, there is nothing to remove and no
            // callback.
            if (len > 0 && _caretIndex >= 0 && _caretIndex < len) {
                _edit.assign(text);
                const size_t from = byteOffset(_edit, _caretIndex);
                _edit.erase(from, byteOffset(_edit, _caretIndex + 1) - from);
                set_text(_edit);
                onChange(DELETE_ACTION);
            }
            return;
        // Only reported to the callback; no line break is inserted.
        case 13: onChange(ENTER_ACTION); return;
        default:
            // Printable characters arrive as text input; control characters (a tab) are
            // typed from the key itself.
            if (event.charCode == 0 || (event.charCode >= 32 && event.charCode != 127)) return;
            typeCodePoint(event.charCode);
    }
}

void VxInputText::onTextInput(const platform::TextEvent& event) {
    if (!_hasFocus || !textField) return;
    // As in onKeyDown, keeps the field alive while callbacks run.
    Ref<VxInputText> self(this);
    const String typed = event.text;  // the event may be reused by a listener we call
    for (size_t at = 0; at < typed.size();) {
        // The callback for the previous character may have taken the focus away or destroyed the
        // field; the rest of the typed text is then dropped.
        if (!_hasFocus || _destroyed) return;
        typeCodePoint(char32_t(VxUnicodeUtil::decode(typed, at)));
    }
}

void VxInputText::typeCodePoint(char32_t cp) {
    // Zero, the surrogate range and values beyond the last code point are not characters that can
    // be stored as UTF-8 text.
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return;
    _scratch.clear();
    platform::utf8::append(_scratch, cp);
    // The filter sees this one character without its neighbours. If it is removed, nothing changes
    // and no callback runs.
    const String typed = filter(_scratch);
    if (typed.empty()) return;
    const Int len = textLength();
    const Int added = Int(platform::utf8::length(typed));
    // Here 0 means no limit. A character that would go over the limit is refused rather than
    // replacing another.
    if (_maxLength != 0 && len + added > _maxLength) return;
    // A caret of -1, or one left beyond a shortened text, types at the end.
    const Int at = _caretIndex < 0 || _caretIndex > len ? len : _caretIndex;
    _edit.assign(text);
    _edit.insert(byteOffset(_edit, at), typed);
    set_text(_edit);
    // After set_text, because the new index may refer to a character that had no rectangle before.
    set_caretIndex(at + added);
    onChange(INPUT_ACTION);
}

// [SECTION] Caret and focus

Int VxInputText::set_caretIndex(Int n) {
    _caretIndex = n;
    // The index is kept even when there is nothing to place, so calcFrame can place the caret
    // later.
    if (!textField || !caret) return _caretIndex;
    const TextFormatAlign align = alignOf(_defaultFormat.get());
    const Float fieldWidth = textField->get_width();
    const Float textWidth = textField->get_textWidth();
    // The boundaries are measured as if the text started at the left, so o adds the shift of the
    // alignment. For a text 100 wide in a field of 200 without scroll, centred text gives (200 - 2
    // - 100) * 0.5 = 49 and right-aligned text gives 96.
    Float o = 0;
    if (align == TextFormatAlign::CENTER) {
        o = (fieldWidth - 2 - textWidth) * 0.5 + textField->get_scrollH() * 0.5;
        // Text about as wide as the field or wider starts at the left edge, so there is no shift.
        if (o <= 1) o = 0;
    } else if (align == TextFormatAlign::RIGHT) {
        o = std::max(0.0, fieldWidth - 2 - textWidth - 2);
    }
    const Int len = textLength();
    // Out of range, the index becomes -1, which typing reads as the end of the text.
    if (n > len + 1 || n < 0) _caretIndex = -1;
    if (_caretIndex != -1) {
        // Three cases: before a character the caret takes its left edge, after the last one it
        // takes that one's right edge, and in an empty text it stands 2 from the field's corner.
        if (n < len) {
            const platform::Rectangle& b = _charBoundaries[size_t(n)];
            caret->set_x(b.get_left() + o + x);
            caret->set_y(b.y + y);
        } else if (std::optional<platform::Rectangle> b = getCharBoundaries(n - 1)) {
            caret->set_x(b->get_right() + o + x);
            caret->set_y(b->y + y);
        } else if (len == 0) {
            caret->set_x(x + o + 2);
            caret->set_y(y + 2);
        }
    }
    // The positions above are in unscrolled text, so the scroll is taken off once at the end.
    caret->set_x(caret->x - textField->get_scrollH());
    // On a single line the caret is pulled back inside the right edge; with several lines it is
    // left where it is.
    if (_lines == 1 && caret->x + caret->width > x + width) caret->set_x(x + width - 2);
    return _caretIndex;
}

Bool VxInputText::set_hasFocus(Bool f) {
    // Asking for focus again while the field has it changes nothing, so the blinking and the
    // caret's place are left alone. Losing it is handled every time, which lets the constructor
    // use it for setup.
    if (f && !_hasFocus) {
        if (!_caretTimer) _caretTimer = makeRef<VxTimer>();
        _caretTimer->cancel();
        // The callback captures this, which is why destroy() and the destructor cancel the timer.
        _caretTimer->start(
            0.5, [this](VxTimer*) { toggleCaret(); }, 0);
        if (caret) caret->set_visible(true);
        // Gaining focus puts the caret at the end of the text.
        set_caretIndex(textLength());
    } else if (!f) {
        if (caret) caret->set_visible(false);
        if (_caretTimer) _caretTimer->cancel();
    }
    // Worked out before _hasFocus is overwritten; an unchanged value skips the new layout.
    const Bool changed = f != _hasFocus;
    if (changed) calcFrame(true);
    _hasFocus = f;
    return f;
}

void VxInputText::toggleCaret() {
    if (caret) caret->set_visible(!caret->visible);
}

Int VxInputText::getCaretIndex() {
    if (!VxG::mouse) return 0;
    // The scratch point is handed over and the result kept in its place, so the object can be used
    // again for the next press.
    _pointScratch = VxG::mouse->getWorldPosition(nullptr, std::move(_pointScratch));
    // The point is made relative to the field's own corner.
    return getCharIndexAtPoint(_pointScratch->x - x, _pointScratch->y - y);
}

// The second coordinate is ignored: characters are found by their horizontal position alone.
Int VxInputText::getCharIndexAtPoint(Float px, Float) const {
    if (!textField) return 0;
    // Adds back the scroll and the 2 by which the boundaries are shifted.
    Float p = px + textField->get_scrollH() + 2;
    const Float fieldWidth = textField->get_width();
    const Float textWidth = textField->get_textWidth();
    // Undoes the alignment, and only while the text fits the field. For a centred text 100 wide in
    // a field of 200, p = 152 becomes 152 - 100 + 50 = 102.
    if (_hasBoundaries && textWidth <= fieldWidth) {
        const TextFormatAlign align = alignOf(_defaultFormat.get());
        if (align == TextFormatAlign::CENTER)
            p = p - fieldWidth * 0.5 + textWidth * 0.5;
        else if (align == TextFormatAlign::RIGHT)
            p = p - fieldWidth + textWidth;
    }
    for (size_t i = 0; i < _charBoundaries.size(); ++i) {
        const platform::Rectangle& b = _charBoundaries[i];
        // Both edges count, so a point on the border between two characters goes to the left one.
        if (b.x <= p && p <= b.x + b.width) return Int(i);
    }
    // Right of the text the answer is the number of characters, the caret place after the last
    // one. A point left of the text gives 0.
    if (!_charBoundaries.empty() && p > textWidth) return Int(_charBoundaries.size());
    return 0;
}

// [SECTION] Setters

Int VxInputText::set_forceCase(Int value) {
    _forceCase = value;
    // The text already entered is filtered at once, without a call to the callback.
    set_text(filter(text));
    return value;
}

Int VxInputText::set_maxLength(Int value) {
    _maxLength = value;
    // The limit counts characters, so the cut is made at the byte offset of character value and
    // never inside one. The callback is not told.
    if (value >= 0 && textLength() > value) set_text(text.substr(0, byteOffset(text, value)));
    return value;
}

Int VxInputText::set_lines(Int value) {
    // Zero lines is refused and the earlier setting stays.
    if (value == 0) return 0;
    if (textField) {
        // Wrapping and line breaks go together: both are off for one line and on for more.
        textField->set_wordWrap(value > 1);
        textField->multiline = value > 1;
    }
    _lines = value;
    calcFrame(true);
    return value;
}

Int VxInputText::set_filterMode(Int value) {
    // Checked before it is stored, so a bad mode leaves the field as it was and filter() does not
    // meet it later.
    if (value < NO_FILTER || value > CUSTOM_FILTER)
        throw platform::Error("VxInputText: Unknown filterMode (" + std::to_string(value) + ")");
    _filterMode = value;
    set_text(filter(text));
    return value;
}

std::shared_ptr<const platform::Regex> VxInputText::set_customFilterPattern(
    std::shared_ptr<const platform::Regex> value) {
    _customFilterPattern = std::move(value);
    // Setting a pattern also switches to the custom mode. A null pattern does so too, and the
    // filter then only forces the case.
    _filterMode = CUSTOM_FILTER;
    set_text(filter(text));
    return _customFilterPattern;
}

// The text field holds this setting; without one the answer is false and a set value is not
// remembered.
Bool VxInputText::get_passwordMode() const { return textField && textField->get_displayAsPassword(); }

Bool VxInputText::set_passwordMode(Bool value) {
    if (textField) textField->set_displayAsPassword(value);
    // The stars measure differently: the boundaries follow.
    set_text(text);
    calcFrame(true);
    return value;
}

uint32_t VxInputText::set_fieldBorderColor(uint32_t value) {
    _fieldBorderColor = value;
    calcFrame(true);
    return value;
}

Int VxInputText::set_fieldBorderThickness(Int value) {
    _fieldBorderThickness = value;
    calcFrame(true);
    return value;
}

uint32_t VxInputText::set_backgroundColor(uint32_t value) {
    _backgroundColor = value;
    calcFrame(true);
    return value;
}

uint32_t VxInputText::set_caretColor(uint32_t value) {
    _caretColor = value;
    dirty = true;
    return value;
}

Int VxInputText::set_caretWidth(Int value) {
    caretWidth = value;
    dirty = true;
    return value;
}

const std::optional<VxUIParams>& VxInputText::set_params(std::optional<VxUIParams> value) {
    VxUIParams list = value ? std::move(*value) : VxUIParams();
    // The current text is always the last entry, after the caller's own, so even a call without
    // parameters leaves a name entry and a value entry of its own.
    list.emplace_back(Dynamic{{"name", "value"}, {"value", text}});
    params = std::move(list);
    return params;
}

// [SECTION] Sprite overrides

Int VxInputText::set_size(Int value) {
    const Int stored = VxText::set_size(value);
    if (caret) {
        caret->makeGraphic(1, get_size() + 2, 0xFFFFFFFFu);
        // The graphic was just made without going through refreshCaretGraphic, so the empty key
        // forces that method to rebuild it at the next layout.
        _caretKey.clear();
    }
    return stored;
}

Float VxInputText::set_x(Float value) {
    // The border sprite starts outside the field, shifted left by its thickness, as in calcFrame.
    if (fieldBorderSprite && _fieldBorderThickness > 0)
        fieldBorderSprite->set_x(value - _fieldBorderThickness);
    if (backgroundSprite && background) backgroundSprite->set_x(value);
    return VxText::set_x(value);
}

Float VxInputText::set_y(Float value) {
    if (fieldBorderSprite && _fieldBorderThickness > 0)
        fieldBorderSprite->set_y(value - _fieldBorderThickness);
    if (backgroundSprite && background) backgroundSprite->set_y(value);
    return VxText::set_y(value);
}

void VxInputText::calcFrame(Bool runOnCpp) {
    // The base goes first, because the width and height read below are those of the finished text
    // frame.
    VxText::calcFrame(runOnCpp);
    if (!textField) return;
    const Float w = get_width(), h = get_height();
    if (fieldBorderSprite) {
        const Int t = _fieldBorderThickness;
        if (t > 0) {
            // For a field of 100 by 20 and a thickness of 2 the border sprite is 104 by 24 and
            // starts at x - 2, y - 2. The background covers all but its rim.
            const Made made{num::toInt(w + 2 * t), num::toInt(h + 2 * t), _fieldBorderColor};
            // calcFrame runs on every edit, so the graphic is made again only when its size or
            // colour changed or it is gone; the position is set each time.
            if (!(made == _madeBorder) || !fieldBorderSprite->get_graphic()) {
                fieldBorderSprite->makeGraphic(made.w, made.h, made.color);
                _madeBorder = made;
            }
            fieldBorderSprite->set_x(x - t);
            fieldBorderSprite->set_y(y - t);
            fieldBorderSprite->set_visible(true);
        } else if (t == 0) {
            fieldBorderSprite->set_visible(false);
        }
    }
    if (backgroundSprite) {
        if (background) {
            // Same test as for the border, with the size of the field itself.
            const Made made{num::toInt(w), num::toInt(h), _backgroundColor};
            if (!(made == _madeBackground) || !backgroundSprite->get_graphic()) {
                backgroundSprite->makeGraphic(made.w, made.h, made.color);
                _madeBackground = made;
            }
            backgroundSprite->set_x(x);
            backgroundSprite->set_y(y);
            backgroundSprite->set_visible(true);
        } else {
            backgroundSprite->set_visible(false);
        }
    }
    if (caret) {
        // The graphic comes first, since set_caretIndex reads the caret's width to keep it inside
        // the field. set_caretIndex must not call calcFrame in turn, or the two would never end.
        refreshCaretGraphic();
        set_caretIndex(_caretIndex);
    }
}

void VxInputText::refreshCaretGraphic() {
    // The caret is the font size plus 2 high, or 2 when no size is set. h0 keeps the height
    // without a border, which the fills below need after h has grown.
    const Int h0 = (_defaultFormat && _defaultFormat->size ? num::toInt(*_defaultFormat->size) : 0) + 2;
    Int w = caretWidth, h = h0;
    // Both colours are made opaque, so a value without alpha still shows.
    const uint32_t c = _caretColor | 0xFF000000u;
    const uint32_t bc = borderColor.value | 0xFF000000u;
    // The key is built only when something that shapes the caret changed.
    const CaretShape shape{w, h, c, Int(borderStyle), borderSize, bc};
    // Rebuilds when the shape differs, when set_size has cleared the key, or when the graphic is
    // gone.
    const bool changed = !(shape == _caretShape) || _caretKey.empty() || !caret->get_graphic();
    String key;
    // The key names everything that affects the picture, so carets that look the same can share
    // one cached graphic and different ones cannot collide.
    if (changed)
        key = "caret" + std::to_string(w) + "x" + std::to_string(h) + "c:" + std::to_string(Int(c)) +
              "b:" + std::to_string(Int(borderStyle)) + "," + num::toString(borderSize) + "," +
              std::to_string(Int(bc));
    const Int bs = num::toInt(borderSize);
    Float ox = 0, oy = 0;
    // A shadow adds the border size on one side, an outline on both. A caret of 1 by 14 with a
    // border of 2 becomes 3 by 16 with a shadow and 5 by 18 with an outline, where the offset of 2
    // brings the inner bar back into place.
    if (borderStyle == VxTextBorderStyle::SHADOW) {
        w += bs;
        h += bs;
    } else if (borderStyle == VxTextBorderStyle::OUTLINE || borderStyle == VxTextBorderStyle::OUTLINE_FAST) {
        w += num::toInt(2 * borderSize);
        h += num::toInt(2 * borderSize);
        ox = oy = borderSize;
    }
    if (changed) {
        // Asked before makeGraphic, which may itself put the key into the cache. A graphic found
        // in the cache is already painted, so the fills are skipped.
        const bool fresh = !VxG::bitmap || !VxG::bitmap->checkCache(key);
        switch (borderStyle) {
            case VxTextBorderStyle::NONE: caret->makeGraphic(w, h, c, false, key); break;
            case VxTextBorderStyle::SHADOW:
                caret->makeGraphic(w, h, 0x00000000u, false, key);
                if (fresh && caret->get_graphic() && caret->get_graphic()->bitmap) {
                    platform::BitmapData& bmp = *caret->get_graphic()->bitmap;
                    // The shadow is painted first and the caret over it, so the caret stays whole
                    // where they overlap.
                    bmp.fillRect(platform::Rectangle(borderSize, borderSize, caretWidth, h0), bc);
                    bmp.fillRect(platform::Rectangle(0, 0, caretWidth, h0), c);
                }
                break;
            default:
                // The whole graphic starts in the border colour and the caret is filled in inside
                // it, which leaves a rim as wide as the border.
                caret->makeGraphic(w, h, bc, false, key);
                if (fresh && caret->get_graphic() && caret->get_graphic()->bitmap)
                    caret->get_graphic()->bitmap->fillRect(
                        platform::Rectangle(borderSize, borderSize, caretWidth, h0), c);
                break;
        }
        _caretKey = std::move(key);
        // shape was taken before the border widened w and h, and the comparison on the next call
        // uses the same unwidened values.
        _caretShape = shape;
    }
    if (caret->offset) caret->offset->set(ox, oy);
    caret->width = w;
    caret->height = h;
}

void VxInputText::update(Float elapsed) {
    VxText::update(elapsed);
    // Acts only in the frame in which the button goes down, so holding it does not move the caret.
    if (!VxG::mouse || !VxG::mouse->get_justPressed() || !textField) return;
    // focusGained or focusLost may drop the last outside reference.
    Ref<VxInputText> self(this);
    // Remembered so that the focus callbacks run on a change and not on each press.
    const Bool had = _hasFocus;
    if (VxG::mouse->overlaps(this)) {
        // In a field that already has focus this place stands, because set_hasFocus(true) then
        // leaves the caret alone.
        set_caretIndex(getCaretIndex());
        set_hasFocus(true);
        if (!had && focusGained) focusGained();
    } else {
        // A press anywhere outside the field takes the focus away.
        set_hasFocus(false);
        if (had && focusLost) focusLost();
    }
}

void VxInputText::drawSprite(VxSprite* sprite) {
    if (!sprite || !sprite->visible) return;
    // The sprites are separate objects, so the text's scroll factor and cameras are passed on
    // before each draw; otherwise they would drift from the text or show on other cameras.
    if (sprite->scrollFactor && scrollFactor) sprite->scrollFactor->set(scrollFactor->x, scrollFactor->y);
    if (sprite->ownCameras() != ownCameras()) sprite->set_cameras(ownCameras());
    sprite->draw();
}

void VxInputText::draw() {
    // Drawn from back to front: the border is larger than the background and would cover it in any
    // other order.
    drawSprite(fieldBorderSprite.get());
    drawSprite(backgroundSprite.get());
    VxText::draw();
    if (caret) {
        const VxColor want(_caretColor);
        if (caret->color != want || caret->height != get_size() + 2) caret->set_color(want);
        drawSprite(caret.get());
    }
}

void VxInputText::destroy() {
    if (_destroyed) return;
    // Set first, so a second call returns at once and the loop in onTextInput can see that the
    // field is gone.
    _destroyed = true;
    // Events and the timer are stopped before anything they use is taken apart.
    _keyDown.reset();
    _textInput.reset();
    if (_caretTimer) {
        _caretTimer->cancel();
        _caretTimer = nullptr;
    }
    _hasFocus = false;
    // Each sprite is moved out of its member before it is destroyed, so nothing that runs
    // meanwhile can reach it through the field.
    for (Ref<VxSprite>* s : {&backgroundSprite, &fieldBorderSprite, &caret})
        if (Ref<VxSprite> sprite = std::move(*s)) sprite->destroy();
    // Releases whatever the callbacks captured, which may include references back to this field.
    callback = nullptr;
    focusGained = nullptr;
    focusLost = nullptr;
    _charBoundaries.clear();
    _charBoundaries.shrink_to_fit();
    _hasBoundaries = false;
    // The base comes last, after the parts that this class added to it.
    VxText::destroy();
}

// [SECTION] Members by name

const VxPropertyRegistry& VxInputText::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxText::staticProperties(), &vxToParent<VxInputText, VxText>);
        using C = VxInputText;
        // Callers by name work with Int, the colour accessors with uint32_t; this makes a getter
        // and setter pair that converts between them.
        auto color = [](uint32_t (C::*get)() const, uint32_t (C::*set)(uint32_t)) {
            return std::pair{[get](C& c) { return Int((c.*get)()); },
                             [set](C& c, Int v) { (c.*set)(static_cast<uint32_t>(v)); }};
        };
        auto border = color(&C::get_fieldBorderColor, &C::set_fieldBorderColor);
        auto back = color(&C::get_backgroundColor, &C::set_backgroundColor);
        auto caretC = color(&C::get_caretColor, &C::set_caretColor);
        VxPropertyRegistry::Builder<C>(reg)
            .field("background", &C::background)
            .prop("caretColor", caretC.first, caretC.second)
            .prop(
                "caretWidth", [](C& c) { return c.caretWidth; }, &C::set_caretWidth)
            .prop("passwordMode", &C::get_passwordMode, &C::set_passwordMode)
            .prop("hasFocus", &C::get_hasFocus, &C::set_hasFocus)
            .prop("caretIndex", &C::get_caretIndex, &C::set_caretIndex)
            .prop("forceCase", &C::get_forceCase, &C::set_forceCase)
            .prop("maxLength", &C::get_maxLength, &C::set_maxLength)
            .prop("lines", &C::get_lines, &C::set_lines)
            .prop("filterMode", &C::get_filterMode, &C::set_filterMode)
            .prop(
                "customFilterPattern",
                [](C& c) -> std::optional<String> {
                    // By name a pattern is read and written as its source text: reading gives none
                    // when no pattern is set, and writing compiles a new one.
                    if (!c.get_customFilterPattern()) return std::nullopt;
                    return c.get_customFilterPattern()->pattern();
                },
                [](C& c, std::optional<String> pattern) {
                    // No value sets a null pattern, which still selects the custom mode.
                    c.set_customFilterPattern(pattern ? std::make_shared<const platform::Regex>(*pattern)
                                                      : nullptr);
                })
            .prop("fieldBorderColor", border.first, border.second)
            .prop("fieldBorderThickness", &C::get_fieldBorderThickness, &C::set_fieldBorderThickness)
            .prop("backgroundColor", back.first, back.second)
            .object<VxSprite>("backgroundSprite", [](C& c) { return c.backgroundSprite.get(); })
            .object<VxSprite>("caret", [](C& c) { return c.caret.get(); })
            .object<VxSprite>("fieldBorderSprite", [](C& c) { return c.fieldBorderSprite.get(); })
            .field("lastScroll", &C::lastScroll)
            .method("onChange", [](C& c, String action) { c.onChange(action); })
            .staticMethod("insertSubstring",
                          [](String base, String insertion, Int index) {
                              return C::insertSubstring(base, insertion, index);
                          })
            .method("getCaretIndex", &C::getCaretIndex)
            .method("getCharIndexAtPoint", &C::getCharIndexAtPoint)
            .method("prepareCharBoundaries", &C::prepareCharBoundaries)
            .method("onSetTextCheck", &C::onSetTextCheck)
            .method("filter", [](C& c, String s) { return c.filter(s); })
            .method("toggleCaret", [](C& c, std::optional<Dynamic>) { c.toggleCaret(); })
            .method("getAlignStr", &C::getAlignStr)
            .method("set_params",
                    [](C& c, std::optional<std::vector<Dynamic>> values) {
                        if (!values) return (void)c.set_params(std::nullopt);
                        c.set_params(VxUIParams(values->begin(), values->end()));
                    })
            .method("set_hasFocus", &C::set_hasFocus)
            .method("set_caretIndex", &C::set_caretIndex)
            .method("set_forceCase", &C::set_forceCase)
            .method("set_maxLength", &C::set_maxLength)
            .method("set_lines", &C::set_lines)
            .method("set_filterMode", &C::set_filterMode)
            .method("set_fieldBorderThickness", &C::set_fieldBorderThickness)
            .method("get_passwordMode", &C::get_passwordMode)
            .method("set_passwordMode", &C::set_passwordMode)
            .method("destroy", &C::destroy);
        for (auto [name, value] :
             {std::pair{"NO_FILTER", NO_FILTER}, std::pair{"ONLY_ALPHA", ONLY_ALPHA},
              std::pair{"ONLY_NUMERIC", ONLY_NUMERIC}, std::pair{"ONLY_ALPHANUMERIC", ONLY_ALPHANUMERIC},
              std::pair{"CUSTOM_FILTER", CUSTOM_FILTER}, std::pair{"ALL_CASES", ALL_CASES},
              std::pair{"UPPER_CASE", UPPER_CASE}, std::pair{"LOWER_CASE", LOWER_CASE}})
            addConstant(reg, name, Dynamic(value));
        // The names of the actions are listed by address, so the list itself copies no strings;
        // each one is read when its constant is added.
        for (auto [name, value] :
             {std::pair{"BACKSPACE_ACTION", &BACKSPACE_ACTION}, std::pair{"DELETE_ACTION", &DELETE_ACTION},
              std::pair{"ENTER_ACTION", &ENTER_ACTION}, std::pair{"INPUT_ACTION", &INPUT_ACTION}})
            addConstant(reg, name, Dynamic(*value));
        return reg;
    }();
    return r;
}

}  // namespace vexel
