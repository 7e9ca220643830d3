#pragma once

#include <vector>

#include "platform/core/Types.h"
#include "platform/text/TextFormatAlign.h"

namespace platform {

class GlyphCache;

// Breaks text into lines and places its glyphs: paragraphs end at "\n", "\r" or "\r\n";
// with word wrap, lines break after spaces, between ideographs, or inside a word that is
// wider than the line. Positions are in the text field's space, 2-pixel gutters included.
// Buffers are kept between layouts, so laying out text of a similar size allocates nothing.
class TextLayout {
public:
    static constexpr Float GUTTER = 2;

    // The resolved attributes of a run of characters, [start, end).
    struct Run {
        Int start = 0;
        Int end = 0;
        GlyphCache* cache = nullptr;
        uint32_t color = 0;
        bool underline = false;
        Float letterSpacing = 0;
        Float leading = 0;
        TextFormatAlign align = TextFormatAlign::LEFT;
        Float leftMargin = 0;
        Float rightMargin = 0;
        Float indent = 0;
        Float blockIndent = 0;
    };
    struct Params {
        Float width = 100;  // the field's width
        bool wordWrap = false;
        bool fitWidth = false;  // the field takes the width of its widest line (auto-size)
        bool password = false;  // every character drawn as '*'
    };
    struct Glyph {
        GlyphCache* cache = nullptr;  // null: nothing to draw (spaces, tabs, controls)
        GlyphCache* font = nullptr;   // the run's own font (for underlines)
        uint32_t glyph = 0;
        Float x = 0;  // pen position, field space
        Float advance = 0;
        uint32_t color = 0;
        bool underline = false;
    };
    struct Line {
        Int charStart = 0;  // the line's characters, [charStart, charEnd), line break included;
        Int charEnd = 0;    // glyphs() holds one glyph per character
        Float x = 0;        // where the first character starts
        Float y = 0;        // top of the line
        Float width = 0;    // of the characters, trailing spaces of a wrapped line excluded
        Float ascent = 0;
        Float descent = 0;
        Float leading = 0;
        Float baseline() const { return y + ascent; }
    };

    // Runs must cover [0, chars.size()) in order; with no characters, runs holds one run
    // (empty) that gives the metrics of the empty line.
    void layout(const std::vector<char32_t>& chars, const std::vector<Run>& runs, const Params& params);

    // Breaks only the paragraph [start, end) of chars (start at 0 or after a line break, end
    // at the end or at a line break), as layout would: out[j], for j from 0 to end - start, is
    // the number of lines its characters [start, start + j) take as a paragraph of their own
    // (a line's break never depends on the characters after it). Leaves no layout behind:
    // lines() and glyphs() mean nothing until the next layout.
    void paragraphLines(const std::vector<char32_t>& chars, const std::vector<Run>& runs,
                        const Params& params, Int start, Int end, std::vector<Int>& out);

    // Gives the characters [start, end) another colour without laying them out again.
    void recolour(Int start, Int end, uint32_t color);
    // Room for texts of up to `chars` characters, so that laying out the first of them
    // allocates nothing either.
    void reserve(Int chars);

    const std::vector<Line>& lines() const { return lines_; }
    const std::vector<Glyph>& glyphs() const { return glyphs_; }
    Float textWidth() const { return textWidth_; }
    Float textHeight() const { return textHeight_; }
    // The width the field needs to show every line unwrapped, gutters included.
    Float fitWidth() const { return fitWidth_; }

private:
    struct Item {
        Float advance = 0;
        const Run* run = nullptr;
        bool space = false;
        bool tab = false;
        bool breakAfter = false;  // a line may end after this character
    };

    // Fills items_ and glyphs_ (sized for chars) for the characters [from, to).
    void measure(const std::vector<char32_t>& chars, const std::vector<Run>& runs, const Params& params,
                 Int from, Int to);
    // With linesBefore, also writes linesBefore[j] for j in 1 .. end - start (see paragraphLines).
    void breakParagraph(Int start, Int end, const Run& paragraph, const Params& params,
                        Int* linesBefore = nullptr);
    void addLine(Int start, Int end, bool soft, bool firstOfParagraph, const Run& paragraph);
    void place(const Params& params);
    // The advance of character k with the pen x pixels into its line (tabs depend on it).
    Float advanceAt(Int k, Float x) const;

    std::vector<Item> items_;
    std::vector<Line> lines_;
    std::vector<bool> lineSoft_;       // ended by wrapping rather than a paragraph end
    std::vector<bool> lineFirst_;      // first line of its paragraph
    std::vector<const Run*> lineRun_;  // the paragraph's run
    std::vector<Glyph> glyphs_;
    Float textWidth_ = 0;
    Float textHeight_ = 0;
    Float fitWidth_ = 0;
};

}  // namespace platform
