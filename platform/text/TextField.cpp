/*
 * Keeps a field's text as decoded code points cut into formatted runs, and turns them into
 * measurements, positions and drawings on demand. Edits to the text and its runs raise a stale
 * flag together with the version. Readers that depend on geometry call ensureLayout() first, which
 * does the least work the flags allow: nothing, new glyph colours, or a full TextLayout pass. With
 * auto-size that pass also writes the field's own height, width and x. The runs cover 0 to the
 * length in order and without gaps; an empty text has none.
 */
#include "platform/text/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/display/BitmapRenderer.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextRenderer.h"
#include "platform/text/Utf8.h"

namespace platform {

namespace {

// NaN, infinite, zero and negative sizes all become 0, so the box never has a negative side.
Float sizeValue(Float v) { return std::isfinite(v) && v > 0 ? v : 0; }
// Spacing that is not a number, or absurdly large, would leave glyphs nowhere.
Float spacingValue(Float v) { return std::isfinite(v) ? std::clamp(v, -10000.0, 10000.0) : 0; }

}  // namespace

// Starting from defaults() gives every attribute a value. Later changes only merge into this
// format, so code that dereferences its optionals relies on them being set.
TextField::TextField() : defaultFormat_(TextFormat::defaults()) {}

// [SECTION] Text

void TextField::resetRuns() {
    // One run reuses the existing one, so that retyping a text copies no format strings.
    if (chars_.empty()) {
        runs_.clear();
    } else {
        runs_.resize(1);
        runs_[0].start = 0;
        runs_[0].end = get_length();
        runs_[0].format = defaultFormat_;
    }
    invalidate();
}

// The early return leaves the layout and version alone. It also compares the run's format, because
// the same string set after a change of the default format must still take the new one.
const String& TextField::set_text(const String& value) {
    // The same text all in the default format already: nothing to reset.
    if (value == text_ && (runs_.empty() || (runs_.size() == 1 && runs_[0].format == defaultFormat_)))
        return text_;
    text_ = value;
    utf8::decode(text_, chars_);
    resetRuns();
    return text_;
}

// The byte count serves as the number of code points too: each code point takes at least one byte
// of UTF-8, so it is an upper limit.
void TextField::reserve(Int bytes) {
    if (bytes <= 0) return;
    text_.reserve(static_cast<size_t>(bytes));
    chars_.reserve(static_cast<size_t>(bytes));
    layout_.reserve(bytes);
}

void TextField::appendText(const String& value) {
    if (value.empty()) return;
    Int start = get_length();
    text_ += value;
    utf8::decode(text_, chars_);
    // Decoding the joined text again keeps a sequence split across the two parts whole.
    start = std::min(start, get_length());
    // Cuts the runs back to start, which matters when the joined text decodes to fewer code points
    // than before: runs past start go, and one that straddles it is shortened. The new characters
    // can then extend or follow the last run without a gap or an overlap.
    while (!runs_.empty() && runs_.back().end > start) {
        if (runs_.back().start >= start) {
            runs_.pop_back();
        } else {
            runs_.back().end = start;
        }
    }
    if (!runs_.empty() && runs_.back().format == defaultFormat_) {
        runs_.back().end = get_length();
    } else if (get_length() > start) {
        runs_.push_back({start, get_length(), defaultFormat_});
    }
    invalidate();
}

// [SECTION] Formats

const TextFormat& TextField::set_defaultTextFormat(const TextFormat& value) {
    // Merging instead of assigning keeps the attributes that value leaves unset. Existing runs
    // hold their own copies, so characters already in the text keep their look.
    defaultFormat_.merge(value);
    return defaultFormat_;
}

// With a length of 5, (-1, -1) becomes 0..5, (2, -1) becomes 2..3, and (7, 9) becomes 5..5, which
// is empty and returns false. The length must not be negative.
bool TextField::clampFormatRange(Int& begin, Int& end, Int length) {
    Int b = begin < 0 ? 0 : begin;
    Int e = end == -1 ? (begin < 0 ? length : num::add(b, 1)) : end;
    begin = std::clamp(b, 0, length);
    end = std::clamp(e, 0, length);
    return end > begin;
}

// An index on an existing boundary, or at either end of the text, matches no run and changes
// nothing, so no empty run can arise.
void TextField::splitAt(Int index) {
    for (size_t i = 0; i < runs_.size(); ++i) {
        FormatRun& r = runs_[i];
        if (r.start < index && index < r.end) {
            FormatRun tail{index, r.end, r.format};
            r.end = index;
            // The insertion may reallocate the vector and leave r dangling. That is why r.end is
            // set before it and the method returns right after.
            runs_.insert(runs_.begin() + static_cast<ptrdiff_t>(i) + 1, std::move(tail));
            return;
        }
    }
}

// Compacts in place: out is the last run kept, and a run equal to it only extends its end. Runs A,
// A, B become A, B: the second A lengthens the first, then B moves from slot 2 to slot 1. The test
// against i avoids moving a run onto itself.
void TextField::mergeRuns() {
    size_t out = 0;
    for (size_t i = 1; i < runs_.size(); ++i) {
        if (runs_[i].format == runs_[out].format) {
            runs_[out].end = runs_[i].end;
        } else if (++out != i) {
            runs_[out] = std::move(runs_[i]);
        }
    }
    if (!runs_.empty()) runs_.resize(out + 1);
}

void TextField::setTextFormat(const TextFormat& format, Int beginIndex, Int endIndex) {
    const Int length = get_length();
    Int begin = beginIndex, end = endIndex;
    if (begin == -1) {
        begin = 0;
        if (end == -1) end = length;
    } else if (end == -1 && begin >= 0) {
        // A begin past the length gives an empty range here, but still fails the check below.
        end = begin < length ? begin + 1 : begin;
    }
    // Checked before any split, so a call that throws leaves the runs as they were.
    if (begin < 0 || end < begin || begin > length || end > length) throw Error(INDEX_ERROR);
    if (begin == end) return;
    // After both splits each run lies wholly inside or wholly outside the range. Formatting 3..6
    // of a single run 0..10 gives 0..3, 3..6 and 6..10, and the loop touches only the middle one.
    splitAt(begin);
    splitAt(end);
    bool changed = false, moved = false;
    for (FormatRun& r : runs_) {
        if (r.start < begin || r.end > end) continue;
        TextFormat merged = r.format;
        merged.merge(format);
        if (merged == r.format) continue;
        if (!moved) {
            // Puts the old colour, url and target back into the merged format. If the result
            // equals the old format, only those three changed and no glyph can move, so a recolour
            // is enough.
            TextFormat shape = merged;
            shape.color = r.format.color;
            shape.url = r.format.url;
            shape.target = r.format.target;
            moved = !(shape == r.format);
        }
        r.format = std::move(merged);
        changed = true;
    }
    // Runs even when nothing changed, since the splits may have left equal neighbours.
    mergeRuns();
    if (moved) {
        reformat();
    } else if (changed) {
        recolour();
    }
}

uint32_t TextField::set_textColor(uint32_t value) {
    defaultFormat_.color = value;
    for (FormatRun& r : runs_) r.format.color = value;
    // Runs that differed only in colour are equal now and can join.
    mergeRuns();
    recolour();
    return value;
}

// [SECTION] Field

Float TextField::get_width() const {
    // Auto-size sets the width during layout, so a pending layout has to run before width_ is
    // read. The height works the same way.
    ensureLayout();
    return width_;
}

Float TextField::set_width(Float value) {
    value = sizeValue(value);
    if (value != width_) {
        width_ = value;
        invalidate();
    }
    return value;
}

Float TextField::get_height() const {
    ensureLayout();
    return height_;
}

Float TextField::set_height(Float value) {
    // A pending layout could write its own height over the new one, so it runs first.
    ensureLayout();
    value = sizeValue(value);
    if (value != height_) {
        height_ = value;
        ++version_;
    }
    return value;
}

TextFieldAutoSize TextField::set_autoSize(TextFieldAutoSize value) {
    if (value != autoSize_) {
        autoSize_ = value;
        invalidate();
    }
    return value;
}

bool TextField::set_wordWrap(bool value) {
    if (value != wordWrap_) {
        wordWrap_ = value;
        invalidate();
    }
    return value;
}

bool TextField::set_displayAsPassword(bool value) {
    if (value != password_) {
        password_ = value;
        invalidate();
    }
    return value;
}

Int TextField::get_maxScrollH() const {
    ensureLayout();
    // Both gutters count as content: a text 150 wide in a field 100 wide scrolls up to 150 + 4 -
    // 100 = 54.
    return std::max(0, num::ceilInt(layout_.textWidth() + 2 * TextLayout::GUTTER - width_));
}

// Clamped again on reading, because the text or the width may have changed since the value was
// stored. A stored 40 reads as 10 while the limit is 10, and as 40 once the limit allows it.
Int TextField::get_scrollH() const { return std::clamp(scrollH_, 0, get_maxScrollH()); }

Int TextField::set_scrollH(Int value) {
    value = std::clamp(value, 0, get_maxScrollH());
    if (value != scrollH_) {
        scrollH_ = value;
        ++version_;
    }
    return value;
}

// [SECTION] Layout

namespace {

// Whether two runs place their glyphs the same way (colours aside).
bool sameShape(const TextLayout::Run& a, const TextLayout::Run& b) {
    return a.cache == b.cache && a.underline == b.underline && a.letterSpacing == b.letterSpacing &&
           a.leading == b.leading && a.align == b.align && a.leftMargin == b.leftMargin &&
           a.rightMargin == b.rightMargin && a.indent == b.indent && a.blockIndent == b.blockIndent;
}

// Whether every character takes the same shape in both run lists, however the runs are cut
// (runs that differ only in colour merge differently).
bool sameShapes(const std::vector<TextLayout::Run>& a, const std::vector<TextLayout::Run>& b) {
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    // Walks both lists together and steps past whichever run ends first, or both when they end
    // together. Runs 0..4 and 4..10 against a single 0..10 are compared twice, then both lists
    // finish at once.
    size_t i = 0, j = 0;
    while (true) {
        if (!sameShape(a[i], b[j])) return false;
        const Int ea = a[i].end, eb = b[j].end;
        if (ea <= eb) ++i;
        if (eb <= ea) ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    }
}

}  // namespace

namespace {

// Every optional is dereferenced unchecked, so f must have all attributes set. Margins and block
// indent are held at 0 or more, while indent, leading and letter spacing may be negative.
TextLayout::Run resolveRun(const TextFormat& f, Int start, Int end) {
    TextLayout::Run r;
    r.start = start;
    r.end = end;
    r.cache = FontLibrary::get().cache(*f.font, *f.size, *f.bold, *f.italic);
    r.color = *f.color & 0xFFFFFF;
    r.underline = *f.underline;
    r.letterSpacing = spacingValue(*f.letterSpacing);
    r.leading = spacingValue(*f.leading);
    r.align = *f.align;
    r.leftMargin = std::max(0.0, spacingValue(*f.leftMargin));
    r.rightMargin = std::max(0.0, spacingValue(*f.rightMargin));
    r.indent = spacingValue(*f.indent);
    r.blockIndent = std::max(0.0, spacingValue(*f.blockIndent));
    return r;
}

}  // namespace

void TextField::resolveRuns(std::vector<TextLayout::Run>& out) const {
    out.clear();
    auto resolve = [&](const TextFormat& f, Int start, Int end) { out.push_back(resolveRun(f, start, end)); };
    if (runs_.empty()) {
        // An empty text still gets one empty run, so that its single line has a font and therefore
        // a height.
        resolve(defaultFormat_, 0, 0);
    } else {
        for (const FormatRun& run : runs_) resolve(run.format, run.start, run.end);
    }
}

TextLayout::Params TextField::layoutParams() const {
    TextLayout::Params params;
    params.width = width_;
    params.wordWrap = wordWrap_;
    params.fitWidth = autoSize_ != TextFieldAutoSize::NONE && !wordWrap_;
    params.password = password_;
    return params;
}

void TextField::ensureLayout() const {
    if (!stale_ && formatsStale_) {
        // Formats that were changed and changed back (a bordered text sprite draws its
        // text in other colours and styles, then in its own) leave the glyphs in place.
        formatsStale_ = false;
        // Resolved into a separate list, because the current layout holds pointers into
        // layoutRuns_ and that list must not change unless a new layout follows.
        resolveRuns(newRuns_);
        if (sameShapes(newRuns_, layoutRuns_)) {
            coloursStale_ = true;
        } else {
            stale_ = true;
        }
    }
    if (!stale_) {
        if (coloursStale_)
            for (const FormatRun& run : runs_)
                layout_.recolour(run.start, run.end, *run.format.color & 0xFFFFFF);
        coloursStale_ = false;
        return;
    }
    stale_ = formatsStale_ = coloursStale_ = false;
    // Rewriting this list invalidates the pointers the layout took from it, so layout() must come
    // directly after.
    resolveRuns(layoutRuns_);
    layout_.layout(chars_, layoutRuns_, layoutParams());

    if (autoSize_ == TextFieldAutoSize::NONE) return;
    height_ = layout_.textHeight() + 2 * TextLayout::GUTTER;
    if (wordWrap_) return;
    // The layout has already aligned its lines to this fitted width, so no second pass is needed.
    Float newWidth = layout_.fitWidth();
    // The field keeps its left edge, centre or right edge where it was. Layout may run
    // while the field is read, so the move is made here on the object itself.
    auto* self = const_cast<TextField*>(this);
    // Going from 100 to 60 wide moves x by 20 for CENTER and by 40 for RIGHT. Both lines need the
    // old width, so width_ is assigned last.
    if (autoSize_ == TextFieldAutoSize::CENTER) self->set_x(get_x() + (width_ - newWidth) / 2);
    if (autoSize_ == TextFieldAutoSize::RIGHT) self->set_x(get_x() + width_ - newWidth);
    width_ = newWidth;
}

// [SECTION] Metrics

Float TextField::get_textWidth() const {
    ensureLayout();
    return layout_.textWidth();
}

Float TextField::get_textHeight() const {
    ensureLayout();
    return layout_.textHeight();
}

void TextField::measurePrefixes(std::vector<Float>& out, Float& firstLineHeight) const {
    ensureLayout();
    const Int n = get_length();
    out.resize(static_cast<size_t>(n) + 1);
    out[0] = 0;
    firstLineHeight = 0;
    const std::vector<TextLayout::Line>& lines = layout_.lines();
    const std::vector<TextLayout::Glyph>& glyphs = layout_.glyphs();
    if (n == 0 || lines.empty()) return;
    firstLineHeight = lines[0].ascent + lines[0].descent;
    Float widest = 0;  // of the lines before the current one
    for (const TextLayout::Line& line : lines) {
        Float pen = 0;
        for (Int k = line.charStart; k < line.charEnd && k < n; ++k) {
            pen += glyphs[static_cast<size_t>(k)].advance;
            // A prefix is as wide as its widest line. If the first line is 30 wide, prefixes
            // ending in the second stay at 30 until the pen passes 30.
            out[static_cast<size_t>(k) + 1] = std::max(widest, pen);
        }
        widest = std::max(widest, line.width);
    }
}

Int TextField::get_numLines() const {
    ensureLayout();
    return static_cast<Int>(layout_.lines().size());
}

// Needs no ensureLayout(): the width matters only with word wrap, and layout leaves width_ alone
// then.
void TextField::paragraphLines(const std::vector<char32_t>& chars, Int start, Int end,
                               std::vector<Int>& out) const {
    // The field's own layout keeps its lines; the scratch one is shared by every field.
    static thread_local TextLayout scratch;
    // Static like the scratch layout, whose items keep pointers to this run after the call.
    static thread_local std::vector<TextLayout::Run> runs;
    runs.assign(1, resolveRun(defaultFormat_, 0, static_cast<Int>(chars.size())));
    scratch.paragraphLines(chars, runs, layoutParams(), start, end, out);
}

TextLineMetrics TextField::getLineMetrics(Int lineIndex) const {
    // The number of lines is known only after layout, so this precedes the range check.
    ensureLayout();
    if (lineIndex < 0 || lineIndex >= static_cast<Int>(layout_.lines().size())) throw Error(INDEX_ERROR);
    const TextLayout::Line& line = layout_.lines()[static_cast<size_t>(lineIndex)];
    return {line.x,      line.width,   line.ascent + line.descent + line.leading,
            line.ascent, line.descent, line.leading};
}

// [SECTION] Display

Rectangle TextField::contentBounds() const {
    ensureLayout();
    return Rectangle(0, 0, width_, height_);
}

void TextField::renderToBitmap(BitmapRenderer& renderer, const RenderState& state) const {
    ensureLayout();
    // Uses the clamped scroll position, not the stored one.
    TextRenderer::Field field{width_, height_, static_cast<Float>(get_scrollH())};
    TextRenderer::draw(layout_, field, renderer, state);
}

void TextField::drawCopies(BitmapData& target, std::span<const Point> translations) const {
    // One layout serves all the translations.
    ensureLayout();
    TextRenderer::Field field{width_, height_, static_cast<Float>(get_scrollH())};
    TextRenderer::drawCopies(layout_, field, target, translations);
}

}  // namespace platform
