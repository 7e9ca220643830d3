/*
 * Shows text by letting a platform text field lay it out and painting the result into the sprite's
 * bitmap. Setters change the field or _defaultFormat and set _regen; regenGraphic does the rebuild
 * later, at the next draw, size query or hitbox update, so a run of changes costs one rebuild. A
 * rebuild sizes or clears the bitmap, stamps the border, then paints the text over it.
 * _defaultFormat holds the look of the whole text and _formatRanges the parts that differ. Once
 * destroy has dropped the field and the format, the methods that need them return early.
 */
#include "vexel/text/VxText.h"

#include <algorithm>

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/text/Font.h"
#include "platform/text/Utf8.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/atlas/VxAtlas.h"
#include "vexel/graphics/atlas/VxNode.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/input/gamepad/VxOrdinal.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

using platform::TextField;
using platform::TextFieldAutoSize;
using platform::TextFormat;

// [SECTION] Construction

VxText::VxText(Float x_, Float y_, Float fieldWidth, std::optional<String> text_, Int size, Bool embeddedFont)
    : VxSprite(x_, y_) {
    // The field does not exist yet, so set_text only stores the string and the field gets its text
    // further down. Missing or empty text is stored as empty, while the field starts with a single
    // space.
    String shown;
    if (!text_ || text_->empty()) {
        set_text("");
        shown = " ";
    } else {
        set_text(*text_);
        shown = *text_;
    }
    textField = makeRef<TextField>();
    textField->selectable = false;
    textField->multiline = true;
    textField->set_wordWrap(true);
    _defaultFormat = std::make_unique<TextFormat>(std::nullopt, size, 0xFFFFFFu);
    // set_font returns early without a default format, so the format has to be made before this
    // call.
    set_font(VxAssets::FONT_DEFAULT);
    _formatAdjusted = std::make_unique<TextFormat>();
    textField->set_defaultTextFormat(*_defaultFormat);
    textField->set_text(shown);
    set_fieldWidth(fieldWidth);
    textField->embedFonts = embeddedFont;
    textField->sharpness = 100;
    textField->set_height(shown.empty() ? 1 : 10);
    allowCollisions = VxDirectionFlags::NONE;
    set_moves(false);
    drawFrame();
    shadowOffset = VxPoint::get(1, 1);
}

VxText::~VxText() { shadowOffset = VxDestroyUtil::put(std::move(shadowOffset)); }

// [SECTION] Properties

Int VxText::get_size() const {
    return _defaultFormat && _defaultFormat->size ? num::toInt(*_defaultFormat->size) : 0;
}

// Works like the other format setters: it changes _defaultFormat, then lets updateDefaultFormat
// pass it to the field and ask for a rebuild. Without a format, as after destroy, the value is
// returned and nothing changes.
Int VxText::set_size(Int value) {
    if (!_defaultFormat) return value;
    _defaultFormat->size = value;
    updateDefaultFormat();
    return value;
}

// Takes a font asset identifier or a font name. For an asset the name stored inside the font is
// used, since that is what a text format refers to; other strings pass unchanged, and no value
// picks the default font. _font keeps the resolved name, not the argument.
std::optional<String> VxText::set_font(std::optional<String> value) {
    if (!_defaultFormat) return value;
    if (textField) textField->embedFonts = true;
    String name = VxAssets::FONT_DEFAULT;
    if (value) {
        name = *value;
        if (platform::Assets::exists(*value, platform::AssetType::FONT))
            if (Ref<platform::Font> font = platform::Font::fromAsset(*value)) name = font->fontName;
    }
    _defaultFormat->font = std::move(name);
    updateDefaultFormat();
    _font = _defaultFormat->font;
    return value;
}

// Gives the font of the default format whichever of the two font setters put it there.
std::optional<String> VxText::get_systemFont() const {
    return _defaultFormat ? _defaultFormat->font : std::nullopt;
}

// Turns embedding off and uses the name as it is, with no asset lookup. _font is left alone, as it
// belongs to set_font.
std::optional<String> VxText::set_systemFont(std::optional<String> value) {
    if (!_defaultFormat) return value;
    if (textField) textField->embedFonts = false;
    _defaultFormat->font = value;
    updateDefaultFormat();
    return value;
}

// A flag that was never set reads as false, here and in get_italic.
Bool VxText::get_bold() const { return _defaultFormat && _defaultFormat->bold.value_or(false); }

Bool VxText::set_bold(Bool value) {
    // An unset flag differs from both values.
    if (_defaultFormat && _defaultFormat->bold != value) {
        _defaultFormat->bold = value;
        updateDefaultFormat();
    }
    return value;
}

Bool VxText::get_italic() const { return _defaultFormat && _defaultFormat->italic.value_or(false); }

Bool VxText::set_italic(Bool value) {
    if (_defaultFormat && _defaultFormat->italic != value) {
        _defaultFormat->italic = value;
        updateDefaultFormat();
    }
    return value;
}

Bool VxText::set_wordWrap(Bool value) {
    if (textField && textField->get_wordWrap() != value) {
        textField->set_wordWrap(value);
        _regen = true;
    }
    return value;
}

const String& VxText::get_alignment() const {
    return VxTextAlign::fromOpal(_defaultFormat ? _defaultFormat->align : std::nullopt);
}

// The format holds the platform's own alignment value, so the name is translated here and
// translated back in get_alignment.
const String& VxText::set_alignment(const String& value) {
    if (!_defaultFormat) return value;
    _defaultFormat->align = VxTextAlign::toOpal(value);
    updateDefaultFormat();
    return value;
}

// Chooses between two layouts. Zero or less gives a field that sizes itself to its text without
// wrapping; a positive width gives a fixed field that wraps. The width is set last, when automatic
// sizing is already off and cannot override it.
Float VxText::set_fieldWidth(Float value) {
    if (!textField) return value;
    if (value <= 0) {
        set_wordWrap(false);
        set_autoSize(true);
    } else {
        set_autoSize(false);
        set_wordWrap(true);
        textField->set_width(value);
    }
    _regen = true;
    return value;
}

Bool VxText::get_autoSize() const {
    return textField && textField->get_autoSize() != TextFieldAutoSize::NONE;
}

Bool VxText::set_autoSize(Bool value) {
    if (textField) {
        textField->set_autoSize(value ? TextFieldAutoSize::LEFT : TextFieldAutoSize::NONE);
        _regen = true;
    }
    return value;
}

const String& VxText::set_text(const String& value) {
    text = value;
    // The same text again leaves the field (and its laid-out lines) alone.
    if (textField && textField->get_text() != value) {
        textField->set_text(value);
        _regen = true;
    }
    return value;
}

void VxText::reserveText(Int bytes) {
    // The count is in bytes, so text outside ASCII needs more than its number of characters. The
    // early return also keeps a negative count from becoming a huge size_t.
    if (bytes <= 0) return;
    text.reserve(static_cast<size_t>(bytes));
    if (textField) textField->reserve(bytes);
}

VxTextBorderStyle VxText::set_borderStyle(VxTextBorderStyle value) {
    if (value != borderStyle) _regen = true;
    return borderStyle = value;
}

// While no border is drawn, a new colour, size or quality is just stored; choosing a style later
// asks for the rebuild that uses it.
VxColor VxText::set_borderColor(VxColor value) {
    if (value != borderColor && borderStyle != VxTextBorderStyle::NONE) _regen = true;
    borderColor = value;
    // The top byte is the alpha; below 255 the border is not fully opaque.
    _hasBorderAlpha = (value.value >> 24) < 255;
    return value;
}

Float VxText::set_borderSize(Float value) {
    if (value != borderSize && borderStyle != VxTextBorderStyle::NONE) _regen = true;
    return borderSize = value;
}

Float VxText::set_borderQuality(Float value) {
    value = std::clamp(value, 0.0, 1.0);
    if (value != borderQuality && borderStyle != VxTextBorderStyle::NONE) _regen = true;
    return borderQuality = value;
}

// [SECTION] Formats

VxText* VxText::setFormat(std::optional<String> font, Int size, VxColor color_,
                          std::optional<String> alignment, std::optional<VxTextBorderStyle> style,
                          VxColor borderColor_, Bool embedded) {
    // An embedded font goes through set_font even without a name, which then picks the default
    // font. A system font is changed only when a name is given.
    if (embedded)
        set_font(std::move(font));
    else if (font)
        set_systemFont(std::move(font));
    set_size(size);
    set_color(color_);
    // Leaving out the alignment keeps the present one, but leaving out the style removes the
    // border. Border size and quality go back to 1 on each call.
    if (alignment) set_alignment(*alignment);
    setBorderStyle(style.value_or(VxTextBorderStyle::NONE), borderColor_, 1, 1);
    updateDefaultFormat();
    return this;
}

// With the style stored first, the setters after it ask for a rebuild only if the new style draws
// a border.
VxText* VxText::setBorderStyle(VxTextBorderStyle style, VxColor color_, Float size, Float quality) {
    set_borderStyle(style);
    set_borderColor(color_);
    set_borderSize(size);
    set_borderQuality(quality);
    return this;
}

// The format goes to the field twice: as the default for text set later and over the text already
// there. The second call also covers the formats of ranges in the field; applyFormats lays them on
// again from _formatRanges during the rebuild.
void VxText::updateDefaultFormat() {
    if (!textField || !_defaultFormat) return;
    textField->set_defaultTextFormat(*_defaultFormat);
    textField->setTextFormat(*_defaultFormat);
    _regen = true;
}

// Copies attribute by attribute into a new format, so the caller can change it without touching
// the field. Attributes not copied here stay unset, and without a field all of them do.
TextFormat VxText::dtfCopy() const {
    TextFormat copy;
    if (!textField) return copy;
    const TextFormat& d = textField->get_defaultTextFormat();
    copy.font = d.font;
    copy.size = d.size;
    copy.color = d.color;
    copy.bold = d.bold;
    copy.italic = d.italic;
    copy.underline = d.underline;
    copy.url = d.url;
    copy.target = d.target;
    copy.align = d.align;
    return copy;
}

// Alignment is copied on request only. applyFormats leaves it out, so a range keeps the alignment
// of the whole text whatever its own format says.
void VxText::copyTextFormat(const TextFormat& from, TextFormat& to, Bool withAlign) const {
    to.font = from.font;
    to.bold = from.bold;
    to.italic = from.italic;
    to.size = from.size;
    to.color = from.color;
    to.leading = from.leading;
    if (withAlign) to.align = from.align;
}

// start is the first character covered and end the one after the last. The list stays sorted by
// start, because applyFormats stops at the first range that begins past the text.
VxText* VxText::addFormat(const Ref<VxTextFormat>& format, Int start, Int end) {
    _formatRanges.push_back(makeRef<VxTextFormatRange>(format, start, end));
    // Stable: ranges with equal starts keep the order they were added in.
    std::stable_sort(_formatRanges.begin(), _formatRanges.end(),
                     [](const Ref<VxTextFormatRange>& a, const Ref<VxTextFormatRange>& b) {
                         return a->range.start < b->range.start;
                     });
    _regen = true;
    return this;
}

VxText* VxText::removeFormat(const Ref<VxTextFormat>& format, std::optional<Int> start,
                             std::optional<Int> end) {
    // Walks the indexes the list had at the start, from the last; a split adds a range and
    // re-sorts the list as the walk goes on.
    for (Int i = static_cast<Int>(_formatRanges.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<Int>(_formatRanges.size())) continue;
        // Held by a reference of its own, since the list may be re-sorted below; for the same
        // reason the erase at the end searches for the entry instead of using i.
        Ref<VxTextFormatRange> entry = _formatRanges[static_cast<size_t>(i)];
        if (entry->format != format) continue;
        // The bounds count only as a pair. With one or none given, the range is removed whole.
        if (start && end) {
            VxRange<Int>& r = entry->range;
            // Ranges that merely touch do not overlap: 0 to 3 is left alone by a removal from 3 to
            // 5.
            if (*start >= r.end || *end <= r.start) continue;
            if (r.start < *start && *end < r.end) {
                addFormat(format, *end + 1, r.end);
                r.end = *start;
                continue;
            }
            // The removal covers the front: 4 to 10 less 2 to 6 leaves 6 to 10.
            if (*start <= r.start && *end < r.end) {
                r.start = *end;
                continue;
            }
            // The removal covers the back: 2 to 8 less 5 to 9 leaves 2 to 5.
            if (r.start < *start && r.end <= *end) {
                r.end = *start;
                continue;
            }
        }
        _formatRanges.erase(std::find(_formatRanges.begin(), _formatRanges.end(), entry));
    }
    _regen = true;
    return this;
}

VxText* VxText::clearFormats() {
    _formatRanges.clear();
    // Emptying the list is not enough, as the field still carries the formats of the old ranges
    // until the default is laid over the whole text.
    updateDefaultFormat();
    return this;
}

// Works in three passes: find the markers in the input, strip them, then move the found positions
// to fit the stripped text. Positions count decoded characters, not bytes, which is why the input
// is decoded first. Formats added earlier are dropped. With no rules it returns at once, and then
// even the text is not set.
VxText* VxText::applyMarkup(const String& input, const std::vector<Ref<VxTextFormatMarkerPair>>& rules) {
    if (rules.empty()) return this;
    clearFormats();

    std::vector<char32_t> chars;
    platform::utf8::decode(input, chars);
    const Int length = static_cast<Int>(chars.size());
    std::vector<Int> starts, ends;
    std::vector<const VxTextFormatMarkerPair*> ruleOf;
    std::vector<char32_t> marker;
    for (const Ref<VxTextFormatMarkerPair>& rule : rules) {
        if (!rule || !rule->marker || !rule->format) continue;
        if (input.find(*rule->marker) == String::npos) continue;
        platform::utf8::decode(*rule->marker, marker);
        const Int m = static_cast<Int>(marker.size());
        // Occurrences may overlap: the walk moves on by one character after a match.
        bool open = false;
        for (Int k = 0; k < length; ++k) {
            if (k + m > length || !std::equal(marker.begin(), marker.end(), chars.begin() + k)) continue;
            // One marker both opens and closes, so matches alternate between a start and an end.
            // ruleOf grows together with starts, and an unclosed start still gets an entry in
            // ends, so one index fits all three lists.
            if (open) {
                ends.push_back(k);
            } else {
                starts.push_back(k);
                ruleOf.push_back(rule.get());
            }
            open = !open;
        }
        if (open) ends.push_back(-1);
    }

    String stripped = input;
    for (const Ref<VxTextFormatMarkerPair>& rule : rules) {
        if (!rule || !rule->marker || rule->marker->empty()) continue;
        const String& mk = *rule->marker;
        // Copies the stretches between markers and steps over each marker whole. Rules are applied
        // in turn, each to the result of the one before.
        String out;
        size_t at = 0;
        for (size_t found; (found = stripped.find(mk, at)) != String::npos; at = found + mk.size())
            out.append(stripped, at, found - at);
        out.append(stripped, at, String::npos);
        stripped = std::move(out);
    }

    // Each removed marker moves every later position back by its length. An end of -1 (no
    // closing marker) removed nothing, so it moves nothing.
    auto shiftAfter = [&](Int d, Int m) {
        for (Int& s : starts)
            if (s > d) s -= m;
        for (Int& e : ends)
            if (e > d) e -= m;
    };
    // For "a*bc*d" with the marker "*" the positions found are 1 and 4. Removing the opening
    // marker moves the end to 3, and the range 1 to 3 covers "bc" in "abcd".
    for (size_t i = 0; i < starts.size(); ++i) {
        const Int m = static_cast<Int>(platform::utf8::length(*ruleOf[i]->marker));
        shiftAfter(starts[i], m);
        if (ends[i] != -1) shiftAfter(ends[i], m);
    }

    set_text(stripped);
    for (size_t i = 0; i < starts.size(); ++i) addFormat(ruleOf[i]->format, starts[i], ends[i]);
    return this;
}

// [SECTION] Rebuilding

void VxText::regenGraphic() {
    // Returns at once when nothing has changed, which is why the getters and draw can call it
    // freely.
    if (!textField || !_regen) return;
    const Float oldWidth = get_graphic() ? get_graphic()->width : 0;
    const Float oldHeight = get_graphic() ? get_graphic()->height : VERTICAL_GUTTER;
    const Float newWidth = textField->get_width();
    const Float textHeight = textField->get_textHeight();
    // A text height of 0 keeps the present bitmap height; with no bitmap yet that is the gutter
    // alone.
    const Float newHeight = textHeight == 0 ? oldHeight : textHeight + VERTICAL_GUTTER;

    // The bitmap takes whole pixels: a size whose whole part is unchanged keeps it.
    if (oldWidth != num::toInt(newWidth) || oldHeight != num::toInt(newHeight)) {
        set_height(newHeight);
        // Asks for a key of its own, as another text may already hold a bitmap under the plain
        // one.
        const String key = VxG::bitmap ? VxG::bitmap->getUniqueKey(String("text")) : String("text");
        // Installing the new frames clears _regen and releases the previous graphic.
        makeGraphic(num::toInt(newWidth), num::toInt(newHeight), 0, false, key);
        // The clone is taken while the new bitmap is still blank, so it is a transparent buffer of
        // exactly the same size.
        if (blendsBorder() && get_graphic() && get_graphic()->bitmap)
            _borderPixels = get_graphic()->bitmap->clone();
        frameHeight = num::toInt(height);
        textField->set_height(height * 1.2);
        _flashRect.setTo(0, 0, newWidth, newHeight);
    } else if (get_graphic() && get_graphic()->bitmap) {
        // The size still fits, so the bitmap is cleared to transparent and painted again instead
        // of being replaced.
        get_graphic()->bitmap->fillRect(_flashRect, 0);
        if (blendsBorder()) {
            // Made transparent: the platform's default fill is opaque white. A buffer left
            // from another size is made again, so that no pass is cut off.
            if (!_borderPixels || _borderPixels->get_width() != get_graphic()->bitmap->get_width() ||
                _borderPixels->get_height() != get_graphic()->bitmap->get_height())
                _borderPixels = makeRef<platform::BitmapData>(frameWidth, frameHeight, true, 0u);
            else
                _borderPixels->fillRect(_flashRect, 0);
        }
    }

    // An empty text needs no painting: the bitmap is already clear.
    if (get_graphic() && get_graphic()->bitmap && !textField->get_text().empty()) {
        // The alignment is taken over here, once, because applyFormats does not copy it.
        copyTextFormat(*_defaultFormat, *_formatAdjusted, true);
        _matrix.identity();
        // The border is painted first so that the text covers its middle. It leaves the field in
        // border colours, so applyFormats must run again, with the text colours, before the text
        // itself is drawn.
        applyBorderStyle();
        applyBorderTransparency();
        applyFormats(*_formatAdjusted, false);
        drawTextFieldTo(*get_graphic()->bitmap);
    }
    _regen = false;
    resetFrame();
}

void VxText::applyBorderStyle() {
    // Quality trades passes for step size while the reach stays borderSize: size 4 makes four
    // passes of 1 at quality 1, and two passes of 2 at quality 0.5. At least one pass is made,
    // which also keeps the division valid.
    Int passes = num::toInt(borderSize * borderQuality);
    if (passes < 1) passes = 1;
    const Float step = borderSize / passes;
    if (borderStyle != VxTextBorderStyle::NONE) applyFormats(*_formatAdjusted, true);

    _copies.clear();
    Float d = step;
    switch (borderStyle) {
        case VxTextBorderStyle::SHADOW: {
            // Each copy lies one step further right and down: size 3 at quality 1 stamps at 1, 2
            // and 3.
            for (Int i = 0; i < passes; ++i) copyTextWithOffset(step, step);
            const Float ox = shadowOffset ? shadowOffset->x : 1, oy = shadowOffset ? shadowOffset->y : 1;
            // The text is painted later at the position left here, so this sets its distance from
            // the last copy to shadowOffset times borderSize. With size 2 and an offset of 3, 1
            // the copies end at 2, 2 and the text moves to -4, 0. An offset of 1, 1 brings it back
            // to 0, 0.
            _matrix.translate(-ox * borderSize, -oy * borderSize);
            break;
        }
        case VxTextBorderStyle::OUTLINE:
            // Each pass walks once around a square at distance d, stamping its four corners and
            // four edge middles. Every move is relative to the last, and the closing translate
            // returns to the centre, where the next, wider pass has to start.
            for (Int i = 0; i < passes; ++i, d += step) {
                copyTextWithOffset(-d, -d);
                copyTextWithOffset(d, 0);
                copyTextWithOffset(d, 0);
                copyTextWithOffset(0, d);
                copyTextWithOffset(0, d);
                copyTextWithOffset(-d, 0);
                copyTextWithOffset(-d, 0);
                copyTextWithOffset(0, -d);
                _matrix.translate(d, 0);
            }
            break;
        case VxTextBorderStyle::OUTLINE_FAST:
            // Stamps only the corners, four copies a pass instead of eight, hence the moves of 2 *
            // d. The last translate goes from the lower left corner back to the centre.
            for (Int i = 0; i < passes; ++i, d += step) {
                copyTextWithOffset(-d, -d);
                copyTextWithOffset(2 * d, 0);
                copyTextWithOffset(0, 2 * d);
                copyTextWithOffset(-2 * d, 0);
                _matrix.translate(d, -d);
            }
            break;
        case VxTextBorderStyle::NONE: break;
    }
    // The copies are one picture of the text stamped at every offset.
    platform::BitmapData* target =
        blendsBorder() ? _borderPixels.get() : (get_graphic() ? get_graphic()->bitmap.get() : nullptr);
    if (target && textField && !_copies.empty()) textField->drawCopies(*target, _copies);
}

// The copies overlap, so painting them in a translucent colour would build up darker spots. They
// are stamped in opaque colour into _borderPixels instead; the alpha is then applied once to that
// whole picture before it goes onto the bitmap.
void VxText::applyBorderTransparency() {
    if (!blendsBorder() || !_borderPixels || !get_graphic() || !get_graphic()->bitmap) return;
    if (!_borderColorTransform) _borderColorTransform = std::make_unique<platform::ColorTransform>();
    _borderColorTransform->alphaMultiplier = borderColor.get_alphaFloat();
    _borderPixels->colorTransform(_borderPixels->get_rect(), *_borderColorTransform);
    get_graphic()->bitmap->draw(_borderPixels);
}

// Lays the default format over the whole text, then each range on top in list order, so where
// ranges overlap the later one wins. formatAdjusted is a scratch format refilled for each step.
// For the border pass the border colours replace the text colours, without their alpha, which
// applyBorderTransparency handles.
void VxText::applyFormats(TextFormat& formatAdjusted, Bool useBorderColor) {
    copyTextFormat(*_defaultFormat, formatAdjusted, false);
    formatAdjusted.color =
        useBorderColor ? std::optional<uint32_t>(borderColor.value & 0xFFFFFFu) : _defaultFormat->color;
    textField->setTextFormat(formatAdjusted);

    const Int length = textField->get_length();
    for (const Ref<VxTextFormatRange>& r : _formatRanges) {
        // Sorted by start: every later range starts past the text too.
        if (length - 1 < r->range.start) break;
        if (!r->format) continue;
        copyTextFormat(r->format->format, formatAdjusted, false);
        formatAdjusted.color = useBorderColor
                                   ? std::optional<uint32_t>(r->format->borderColor.value & 0xFFFFFFu)
                                   : r->format->format.color;
        // Indexes the field would refuse (a start below -1, an end before the start) are
        // clamped into the text, and ranges left empty are skipped.
        Int begin = r->range.start, finish = std::min(r->range.end, length);
        if (TextField::clampFormatRange(begin, finish, length))
            textField->setTextFormat(formatAdjusted, begin, finish);
    }
}

// The arguments are relative to the previous copy, not to the text: _matrix keeps the running
// position, and the point recorded is the sum so far.
void VxText::copyTextWithOffset(Float x_, Float y_) {
    _matrix.translate(x_, y_);
    _copies.push_back(platform::Point(_matrix.tx, _matrix.ty));
}

void VxText::drawTextFieldTo(platform::BitmapData& bitmap) {
    if (textField) bitmap.draw(textField.get(), &_matrix);
}

Bool VxText::stampOnAtlas(VxAtlas* atlas) {
    if (!atlas) return false;
    // Pending changes are painted first, or the atlas would receive an outdated picture.
    regenGraphic();
    if (!get_graphic() || !get_graphic()->bitmap) return false;
    // Without a node from the atlas the text keeps its own bitmap and reports false.
    Ref<VxNode> node = atlas->addNode(get_graphic()->bitmap, get_graphic()->key);
    if (!node) return false;
    if (Ref<VxImageFrame> image = node->getImageFrame()) set_frames(image);
    return true;
}

// [SECTION] Sprite overrides

void VxText::destroy() {
    // The field goes first, so that regenGraphic and calcFrame return early if the base class
    // reaches them while it is being destroyed.
    textField = nullptr;
    _font = std::nullopt;
    _defaultFormat.reset();
    _formatAdjusted.reset();
    _formatRanges.clear();
    if (_borderPixels) _borderPixels = VxDestroyUtil::dispose(std::move(_borderPixels));
    shadowOffset = VxDestroyUtil::put(std::move(shadowOffset));
    VxSprite::destroy();
}

void VxText::draw() {
    regenGraphic();
    VxSprite::draw();
}

// Reading the size can repaint the bitmap, because a pending change may alter the size the base
// class reports. get_height and updateHitbox rebuild first for the same reason.
Float VxText::get_width() {
    regenGraphic();
    return VxSprite::get_width();
}

Float VxText::get_height() {
    regenGraphic();
    return VxSprite::get_height();
}

void VxText::updateHitbox() {
    regenGraphic();
    VxSprite::updateHitbox();
}

void VxText::drawFrame(Bool force) {
    // A pending rebuild forces the base class to redraw even when the caller did not ask for it.
    _regen = _regen || force;
    VxSprite::drawFrame(_regen);
}

// Only alpha goes through the transform. The text colour is already in the painted pixels, so
// tinting here would apply it a second time.
void VxText::updateColorTransform() {
    colorTransform->alphaMultiplier = alpha != 1 ? alpha : 1;
    useColorTransform = alpha != 1;
    dirty = true;
}

void VxText::calcFrame(Bool paintPixels) {
    if (!textField) return;
    // When tiles are rendered and no pixels are asked for, the work is put off; _regen stays set,
    // so the next draw or size query does it.
    if (VxG::renderTile() && !paintPixels) return;
    regenGraphic();
    VxSprite::calcFrame(paintPixels);
}

// The colour goes into the text format. Alpha is cut off before the comparison, so 0xFF00FF00
// after 0x0000FF00 counts as the same colour and returns with nothing changed.
VxColor VxText::set_color(VxColor value) {
    if (!_defaultFormat) return value;
    const uint32_t rgb = value.value & 0xFFFFFFu;
    if (_defaultFormat->color == rgb) return value;
    _defaultFormat->color = rgb;
    color = value;
    updateDefaultFormat();
    return value;
}

Ref<VxGraphic> VxText::set_graphic(const Ref<VxGraphic>& value) {
    // The old graphic is held across the swap and offered for removal only afterwards; before it,
    // this text would still be using it.
    Ref<VxGraphic> old = get_graphic();
    VxSprite::set_graphic(value);
    if (old && VxG::bitmap) VxG::bitmap->removeIfNoUse(old);
    return get_graphic();
}

// New frames count as the finished picture, so a pending rebuild is dropped instead of replacing
// them. The next change to the text sets _regen again.
Ref<VxFramesCollection> VxText::set_frames(const Ref<VxFramesCollection>& value) {
    VxSprite::set_frames(value);
    _regen = false;
    return get_frames();
}

// [SECTION] Members by name

const VxPropertyRegistry& VxText::staticProperties() {
    // Built once, on the first call. Writable entries with a setter go through it instead of the
    // field, because the setters are what ask for a rebuild.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.text.VxText", &VxSprite::staticProperties(),
                               &vxToParent<VxText, VxSprite>);
        VxPropertyRegistry::Builder<VxText>(reg)
            .prop("text", &VxText::text, [](VxText& t, const String& v) { t.set_text(v); })
            .prop("size", &VxText::get_size, [](VxText& t, Int v) { t.set_size(v); })
            .prop("font", &VxText::get_font, &VxText::set_font)
            .prop("systemFont", &VxText::get_systemFont, &VxText::set_systemFont)
            .readOnly("embedded", &VxText::get_embedded)
            .prop("bold", &VxText::get_bold, &VxText::set_bold)
            .prop("italic", &VxText::get_italic, &VxText::set_italic)
            .prop("wordWrap", &VxText::get_wordWrap, &VxText::set_wordWrap)
            .prop("alignment", &VxText::get_alignment, &VxText::set_alignment)
            .prop("fieldWidth", &VxText::get_fieldWidth, &VxText::set_fieldWidth)
            .prop("autoSize", &VxText::get_autoSize, &VxText::set_autoSize)
            .prop(
                "borderStyle", [](VxText& t) { return static_cast<Int>(t.borderStyle); },
                [](VxText& t, Int v) {
                    // The 4 matches the styles that applyBorderStyle handles, so a new style has
                    // to raise it.
                    t.set_borderStyle(vxOrdinal<VxTextBorderStyle>(v, 4, "borderStyle"));
                })
            .prop(
                "borderColor", [](VxText& t) { return t.borderColor.toInt(); },
                [](VxText& t, Int v) { t.set_borderColor(VxColor(v)); })
            .prop("borderSize", &VxText::borderSize, &VxText::set_borderSize)
            .prop("borderQuality", &VxText::borderQuality, &VxText::set_borderQuality)
            .object<VxPoint>("shadowOffset", &VxText::shadowOffset);
        return reg;
    }();
    return r;
}

}  // namespace vexel
