/*
 * Breaks code points into lines and gives each glyph its position, advance and colour. layout()
 * works in a fixed order: measure() fills one item and one glyph per character, breakParagraph()
 * cuts each paragraph into lines through addLine(), and place() sets heights and positions last,
 * since alignment needs finished line widths. paragraphLines() uses only the first two steps, to
 * count lines. Items and lines keep pointers into the caller's runs, so that list must stay in
 * place while they are in use.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text/GlyphCache.h"

namespace platform {

namespace {

bool isLineBreak(char32_t c) { return c == '\n' || c == '\r'; }
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// Scripts written without spaces may break between any two characters.
bool isIdeograph(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Widths that differ by less than this are equal (sums of advances are not exact).
constexpr Float kSlack = 1e-6;
// Tab stops lie every this many spaces of the tab's font.
constexpr Float kTabSpaces = 4;

}  // namespace

// Fills items and glyphs for [from, to); both buffers must already reach to. The run index only
// moves forward, so the runs must be in text order.
void TextLayout::measure(const std::vector<char32_t>& chars, const std::vector<Run>& runs,
                         const Params& params, Int from, Int to) {
    const Int n = static_cast<Int>(chars.size());
    size_t r = 0;
    for (Int k = from; k < to; ++k) {
        while (r + 1 < runs.size() && runs[r].end <= k) ++r;
        const Run& run = runs[r];
        Item& item = items_[k];
        Glyph& g = glyphs_[k];
        item = Item();
        g = Glyph();
        item.run = &run;
        g.font = run.cache;
        g.color = run.color;
        g.underline = run.underline;
        char32_t c = chars[k];
        if (isLineBreak(c)) continue;
        if (params.password) c = '*';
        item.space = isSpace(c);
        item.tab = c == '\t';
        item.breakAfter = item.space || isIdeograph(c) || (k + 1 < n && isIdeograph(chars[k + 1])) ||
                          (c == '-' && k > 0 && !isSpace(chars[k - 1]));
        // Control characters get no glyph or advance here. A tab's width depends on where the pen
        // stands, so advanceAt() works it out later.
        if (c < 0x20 || !run.cache) continue;
        uint32_t glyph = 0;
        GlyphCache* cache = run.cache->find(c, glyph);
        item.advance = cache->advance(glyph) + run.letterSpacing;
        // Spaces keep their advance but get no glyph to draw.
        if (!item.space) {
            g.cache = cache;
            g.glyph = glyph;
        }
    }
}

void TextLayout::reserve(Int chars) {
    if (chars <= 0) return;
    items_.reserve(static_cast<size_t>(chars));
    glyphs_.reserve(static_cast<size_t>(chars));
}

// The distance from x to the next tab stop. With stops every 16 pixels, a tab at x = 10 advances 6
// and one at x = 16 advances a full 16; the slack keeps a sum just short of 16 from counting as
// before that stop.
Float TextLayout::advanceAt(Int k, Float x) const {
    const Item& item = items_[k];
    if (!item.tab) return item.advance;
    Float stop = 0;
    if (GlyphCache* cache = item.run->cache) {
        uint32_t glyph = 0;
        GlyphCache* c = cache->find(' ', glyph);
        stop = c->advance(glyph) * kTabSpaces;
    }
    // Without a font or a usable space width there are no stops, and the division below must not
    // run.
    if (!(stop > 0)) return 0;
    return (std::floor(x / stop + kSlack) + 1) * stop - x;
}

void TextLayout::addLine(Int start, Int end, bool soft, bool first, const Run& paragraph) {
    Line line;
    line.charStart = start;
    line.charEnd = end;
    // Spaces at the end of a wrapped line do not count towards its width, which would otherwise
    // shift centred and right-aligned text. They stay within charEnd, so each character still
    // belongs to a line.
    Int visibleEnd = end;
    if (soft)
        while (visibleEnd > start && items_[visibleEnd - 1].space) --visibleEnd;
    Float x = 0;
    for (Int k = start; k < visibleEnd; ++k) x += advanceAt(k, x);
    line.width = x;
    lines_.push_back(line);
    lineSoft_.push_back(soft);
    lineFirst_.push_back(first);
    lineRun_.push_back(&paragraph);
}

void TextLayout::breakParagraph(Int start, Int end, const Run& pr, const Params& params, Int* linesBefore) {
    // Room for text on a line. A field 100 wide with an indent of 10 and no margins has 86 on a
    // paragraph's first line and 96 on the rest. Without word wrap the room is infinite, so only
    // line breaks end a line.
    auto available = [&](bool first) {
        if (!params.wordWrap) return std::numeric_limits<Float>::infinity();
        return params.width - 2 * GUTTER - pr.leftMargin - pr.rightMargin - pr.blockIndent -
               (first ? pr.indent : 0);
    };
    Int lineStart = start;
    Int lastBreak = -1;
    bool first = true;
    Float x = 0;
    const size_t firstLine = lines_.size();
    for (Int k = start; k < end; ++k) {
        Float adv = advanceAt(k, x);
        // A space never starts a new line; it hangs over the edge. Requiring k > lineStart puts at
        // least one character on each line, however narrow the field.
        if (params.wordWrap && !items_[k].space && k > lineStart && x + adv > available(first) + kSlack) {
            // Cuts after the last break opportunity, or before k when the line has none. With 50
            // available and characters 10 wide, "ab cdef" overflows at e: the cut falls after the
            // space, and c and d move down.
            Int cut = lastBreak >= lineStart ? lastBreak + 1 : k;
            addLine(lineStart, cut, true, first, pr);
            first = false;
            lineStart = cut;
            lastBreak = -1;
            x = 0;
            // Measures the characters carried over again from 0, since tab widths depend on the
            // new pen position.
            for (Int j = lineStart; j < k; ++j) x += advanceAt(j, x);
            adv = advanceAt(k, x);
        }
        x += adv;
        if (items_[k].breakAfter) lastBreak = k;
        // Lines taken by the characters up to and including k: those already closed plus the open
        // one.
        if (linesBefore) linesBefore[k + 1 - start] = static_cast<Int>(lines_.size() - firstLine) + 1;
    }
    addLine(lineStart, end, false, first, pr);
}

void TextLayout::paragraphLines(const std::vector<char32_t>& chars, const std::vector<Run>& runs,
                                const Params& params, Int start, Int end, std::vector<Int>& out) {
    lines_.clear();
    lineSoft_.clear();
    lineFirst_.clear();
    lineRun_.clear();
    start = std::max(start, 0);
    end = std::min(end, static_cast<Int>(chars.size()));
    // The initial 1 is the answer for an empty prefix, which still takes a line.
    out.assign(static_cast<size_t>(std::max(end - start, 0)) + 1, 1);
    if (start >= end || runs.empty()) return;
    // Only grows the buffers, so calls with shorter texts reuse them.
    if (items_.size() < chars.size()) {
        items_.resize(chars.size());
        glyphs_.resize(chars.size());
    }
    measure(chars, runs, params, start, end);
    breakParagraph(start, end, *items_[start].run, params, out.data());
    // The buffers no longer describe a whole text.
    lines_.clear();
}

void TextLayout::layout(const std::vector<char32_t>& chars, const std::vector<Run>& runs,
                        const Params& params) {
    lines_.clear();
    lineSoft_.clear();
    lineFirst_.clear();
    lineRun_.clear();
    const Int n = static_cast<Int>(chars.size());
    items_.resize(chars.size());
    glyphs_.resize(chars.size());
    measure(chars, runs, params, 0, n);
    if (n == 0 || runs.empty()) {
        // Static because lineRun_ keeps its address after this call returns.
        static const Run kNone;
        addLine(0, 0, false, true, runs.empty() ? kNone : runs.front());
        place(params);
        // place() gave the empty line the height of its font, but an empty text measures 0 by 0.
        // The line keeps its own ascent and descent.
        textWidth_ = textHeight_ = 0;
        return;
    }
    Int i = 0;
    while (true) {
        Int end = i;
        while (end < n && !isLineBreak(chars[end])) ++end;
        // The first character's run sets the margins, indent and alignment of the whole paragraph.
        // In an empty paragraph that character is its line break.
        const Run& pr = *items_[std::min(i, n - 1)].run;
        breakParagraph(i, end, pr, params);
        if (end >= n) break;
        Int next = end + 1;
        if (chars[end] == '\r' && next < n && chars[next] == '\n') ++next;
        // The line break belongs to the line it ends, so lines join without gaps. In "a\r\nb" the
        // first line is 0..3 and the next starts at 3.
        lines_.back().charEnd = next;
        i = next;
        if (i == n) {
            // A text that ends with a line break has an empty last line.
            addLine(n, n, false, true, *items_[n - 1].run);
            break;
        }
    }
    place(params);
}

void TextLayout::place(const Params& params) {
    Float y = GUTTER;
    textWidth_ = 0;
    fitWidth_ = 0;
    for (size_t li = 0; li < lines_.size(); ++li) {
        Line& line = lines_[li];
        const Run& pr = *lineRun_[li];
        Float ascent = 0, descent = 0, leading = 0;
        auto include = [&](const Run& run) {
            if (run.cache) {
                ascent = std::max(ascent, run.cache->ascent());
                descent = std::max(descent, run.cache->descent());
            }
            leading = std::max(leading, run.leading);
        };
        // A line without characters takes its height from the paragraph's run; others take the
        // largest ascent, descent and leading among their runs.
        if (line.charStart == line.charEnd) {
            include(pr);
        } else {
            const Run* last = nullptr;
            for (Int k = line.charStart; k < line.charEnd; ++k)
                if (items_[k].run != last) include(*(last = items_[k].run));
        }
        line.ascent = ascent;
        line.descent = descent;
        line.leading = leading;
        line.y = y;
        y += ascent + descent + leading;
        textWidth_ = std::max(textWidth_, line.width);
        Float indent = lineFirst_[li] ? pr.indent : 0;
        fitWidth_ =
            std::max(fitWidth_, line.width + pr.leftMargin + pr.rightMargin + pr.blockIndent + indent);
    }
    fitWidth_ += 2 * GUTTER;
    const Line& last = lines_.back();
    // Leaves out the last line's leading. Two lines with ascent 10, descent 3 and leading 2
    // measure 13 + 2 + 13 = 28.
    textHeight_ = last.y + last.ascent + last.descent - GUTTER;

    // The fitted width is known only once all lines have been seen, hence a second loop for the
    // horizontal positions.
    const Float fieldWidth = params.fitWidth ? fitWidth_ : params.width;
    for (size_t li = 0; li < lines_.size(); ++li) {
        Line& line = lines_[li];
        const Run& pr = *lineRun_[li];
        Float indent = lineFirst_[li] ? pr.indent : 0;
        Float start = GUTTER + pr.leftMargin + pr.blockIndent + indent;
        // A line wider than the field starts at its left edge whatever the alignment, so
        // that its beginning stays readable and the rest is clipped (or scrolled to).
        Float free = std::max(0.0, fieldWidth - 2 * GUTTER - pr.leftMargin - pr.rightMargin - pr.blockIndent -
                                       indent - line.width);
        Float extraPerSpace = 0;
        Int justifyEnd = line.charStart;
        switch (pr.align) {
            case TextFormatAlign::CENTER: line.x = start + free / 2; break;
            case TextFormatAlign::RIGHT:
            case TextFormatAlign::END: line.x = start + free; break;
            case TextFormatAlign::JUSTIFY:
                line.x = start;
                if (lineSoft_[li] && free > 0) {
                    // Spread the free space over the spaces between words; the last line
                    // of a paragraph stays left-aligned.
                    justifyEnd = line.charEnd;
                    while (justifyEnd > line.charStart && items_[justifyEnd - 1].space) --justifyEnd;
                    Int spaces = 0;
                    for (Int k = line.charStart; k < justifyEnd; ++k) spaces += items_[k].space ? 1 : 0;
                    // With 12 pixels free and 3 spaces, each space widens by 4.
                    if (spaces > 0) extraPerSpace = free / spaces;
                }
                break;
            default: line.x = start; break;
        }
        Float x = 0;
        for (Int k = line.charStart; k < line.charEnd; ++k) {
            Glyph& g = glyphs_[k];
            g.x = line.x + x;
            g.advance = advanceAt(k, x);
            x += g.advance;
            // The extra goes into the pen position but not into g.advance, so widths summed from
            // advances stay those of the unjustified text.
            if (extraPerSpace > 0 && k < justifyEnd && items_[k].space) x += extraPerSpace;
        }
    }
}

// Changes glyph colours only, and clamps the range to the glyphs that exist.
void TextLayout::recolour(Int start, Int end, uint32_t color) {
    end = std::min(end, static_cast<Int>(glyphs_.size()));
    for (Int k = std::max(start, 0); k < end; ++k) glyphs_[k].color = color;
}

}  // namespace platform
