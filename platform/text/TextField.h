#pragma once

#include <span>
#include <vector>

#include "platform/core/Types.h"
#include "platform/display/DisplayObject.h"
#include "platform/geom/Point.h"
#include "platform/text/TextFieldAutoSize.h"
#include "platform/text/TextFormat.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextLineMetrics.h"

namespace platform {

class BitmapData;

// A box of text: UTF-8 text in runs of text formats, laid out in lines inside a 2-pixel
// gutter and drawn into bitmaps (BitmapData::draw). Indexes count code points. Layout is
// lazy: changes only mark it stale, and the next measure or draw redoes it once.
//
// Width and height are the field's box (the text is clipped to it), not the size of its
// content; with auto-size they follow the text at each layout. Fonts are found by name
// through FontLibrary; characters a font lacks come from the fallback fonts.
class TextField : public DisplayObject {
public:
    TextField();

    // [SECTION] Text
    const String& get_text() const { return text_; }
    // Replaces the text; all of it takes the default text format.
    const String& set_text(const String& value);
    // Adds text at the end, in the default text format.
    void appendText(const String& value);
    // In code points.
    Int get_length() const { return static_cast<Int>(chars_.size()); }
    // Room for texts of up to `bytes` bytes of UTF-8: setting one and laying it out in the
    // default format allocates nothing (for a text that changes every frame).
    void reserve(Int bytes);

    // [SECTION] Formats
    // The format new text takes; every attribute is set.
    const TextFormat& get_defaultTextFormat() const { return defaultFormat_; }
    // Takes the attributes that value sets; the others stay.
    const TextFormat& set_defaultTextFormat(const TextFormat& value);
    // Applies the attributes that format sets to the characters [beginIndex, endIndex):
    // a begin of -1 means from 0, and with it an end of -1 means the text's length; a begin
    // of 0 or more with an end of -1 formats the one character at begin (nothing at the
    // very end); an empty range formats nothing. Any other index outside 0 .. length, and
    // an end before the begin, throws Error("The supplied index is out of bounds.").
    void setTextFormat(const TextFormat& format, Int beginIndex = -1, Int endIndex = -1);
    // Turns any pair of indexes into the range setTextFormat would format, clamped into
    // 0 .. length: false when that range is empty (callers that format ranges they do not
    // control skip those instead of raising the error).
    static bool clampFormatRange(Int& beginIndex, Int& endIndex, Int length);
    // The default format's colour; setting it recolours the whole text as well.
    uint32_t get_textColor() const { return *defaultFormat_.color; }
    uint32_t set_textColor(uint32_t value);

    // [SECTION] Field
    Float get_width() const;
    Float set_width(Float value);
    Float get_height() const;
    Float set_height(Float value);
    TextFieldAutoSize get_autoSize() const { return autoSize_; }
    TextFieldAutoSize set_autoSize(TextFieldAutoSize value);
    bool get_wordWrap() const { return wordWrap_; }
    bool set_wordWrap(bool value);
    bool get_displayAsPassword() const { return password_; }
    bool set_displayAsPassword(bool value);
    // Horizontal scroll in pixels, kept within 0 .. maxScrollH.
    Int get_scrollH() const;
    Int set_scrollH(Int value);
    Int get_maxScrollH() const;

    // Kept for the code that sets them. Line breaks in the text always break lines; the
    // field takes no keyboard input, so multiline and selectable change nothing here, and
    // every font is drawn from its font file whether embedded or not.
    bool multiline = false;
    bool selectable = true;
    bool embedFonts = false;
    Float sharpness = 0;
    Float thickness = 0;
    String antiAliasType = "normal";
    String gridFitType = "pixel";

    // [SECTION] Metrics
    // Of the laid-out text, gutters excluded: the widest line and the height of all lines
    // (the leading below the last one excluded). 0 and 0 for an empty text.
    Float get_textWidth() const;
    Float get_textHeight() const;
    // From the one layout of the whole text: out[i] is the text width that the characters
    // [0, i) would measure alone (their widest line), for i from 0 to the length, and
    // firstLineHeight the text height of the first character alone (0 for an empty text).
    // Without word wrap these equal measuring every prefix; with it, the lines of the whole
    // text are kept. out keeps its capacity.
    void measurePrefixes(std::vector<Float>& out, Float& firstLineHeight) const;
    // At least 1: an empty text has one empty line.
    Int get_numLines() const;
    // Breaks the paragraph [start, end) of chars (start at 0 or after a line break, end at
    // the end or at a line break) as this field would, all in its default format:
    // out[j] is the number of lines its characters [start, start + j) take as a paragraph of
    // their own, for j from 0 to end - start. A text's lines are those of its paragraphs,
    // so this tells what a change inside one paragraph does to the line count without
    // laying out the rest. The field's own text and layout are left alone.
    void paragraphLines(const std::vector<char32_t>& chars, Int start, Int end, std::vector<Int>& out) const;
    // Throws Error("The supplied index is out of bounds.") for a line that does not exist.
    TextLineMetrics getLineMetrics(Int lineIndex) const;

    // [SECTION] Display
    // Raised by every change that can alter what the field draws (text, formats, size,
    // wrapping, scrolling), so that a renderer may keep a picture of it until it moves.
    uint64_t get_version() const { return version_; }
    uint64_t contentVersion() const override { return version_; }
    Rectangle contentBounds() const override;
    void renderToBitmap(BitmapRenderer& renderer, const RenderState& state) const override;
    // Draws the field into the bitmap once at each translation, in order, as that many
    // BitmapData::draw calls through translation matrices would; a text of one colour is
    // laid out and rasterised once for all of them (a border's copies under a text).
    virtual void drawCopies(BitmapData& target, std::span<const Point> translations) const;

    static constexpr const char* INDEX_ERROR = "The supplied index is out of bounds.";

private:
    struct FormatRun {
        Int start;
        Int end;
        TextFormat format;  // every attribute set
    };

    void resetRuns();
    // Makes a run boundary at index (inside the text).
    void splitAt(Int index);
    void mergeRuns();
    void invalidate() {
        stale_ = true;
        ++version_;
    }
    // Formats changed beyond colours: the next layout compares the runs with those of the
    // last one, so that formats changed and changed back cost no layout.
    void reformat() {
        formatsStale_ = true;
        ++version_;
    }
    // Only colours changed: the glyphs keep their places.
    void recolour() {
        coloursStale_ = true;
        ++version_;
    }
    void resolveRuns(std::vector<TextLayout::Run>& out) const;
    TextLayout::Params layoutParams() const;
    void ensureLayout() const;

    String text_;
    std::vector<char32_t> chars_;
    TextFormat defaultFormat_;
    std::vector<FormatRun> runs_;
    mutable Float width_ = 100;
    mutable Float height_ = 100;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::NONE;
    bool wordWrap_ = false;
    bool password_ = false;
    Int scrollH_ = 0;

    uint64_t version_ = 1;
    mutable bool stale_ = true;
    mutable bool formatsStale_ = false;
    mutable bool coloursStale_ = false;
    mutable TextLayout layout_;
    mutable std::vector<TextLayout::Run> layoutRuns_;  // those of layout_, which points into them
    mutable std::vector<TextLayout::Run> newRuns_;
};

}  // namespace platform
