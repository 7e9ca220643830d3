#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/geom/ColorTransform.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "vexel/VxSprite.h"
#include "vexel/text/VxTextAlign.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/text/VxTextFormat.h"
#include "vexel/text/VxTextFormatMarkerPair.h"
#include "vexel/text/VxTextFormatRange.h"

namespace vexel {

class VxAtlas;

// A sprite whose graphic is rendered from a platform text field: the text of every menu,
// HUD line and label. Text, font, size, style, colour and alignment live in the text field
// and in the default format the sprite owns; the border (shadow or outline) in the sprite.
//
// Settings that change the pixels only set _regen; the graphic is rebuilt once, when the
// sprite is next drawn or measured. A rebuild lays the text out once and stamps it at each
// border offset; a rebuild of the same size clears and reuses the bitmap, so the renderer
// updates the texture in place. An unchanged text costs nothing per frame.
//
// Parts of the text may take other formats (addFormat, applyMarkup). Each rebuild of a new
// size makes a cached graphic under a fresh "text" key and releases the previous one.
//
// The constructor runs this class's setters; a subclass that overrides set_text or set_size
// applies its own work in its own constructor.
class VxText : public VxSprite {
    VX_PROPERTIES(VxText)
public:
    // Extra height below the text field's text height.
    static constexpr Int VERTICAL_GUTTER = 4;

    // A field width of 0 or less sizes the field to the text without wrapping; a positive
    // one wraps at that width. No text holds "" while the field shows one space, so the
    // sprite has the height of a line.
    explicit VxText(Float x = 0, Float y = 0, Float fieldWidth = 0, std::optional<String> text = std::nullopt,
                    Int size = 8, Bool embeddedFont = true);
    ~VxText() override;

    // [SECTION] Fields

    // As last set through set_text; reading it does not consult the text field.
    String text;
    VxTextBorderStyle borderStyle = VxTextBorderStyle::NONE;
    // The alpha byte sets the border's opacity.
    VxColor borderColor = VxColor(0u);
    Float borderSize = 1;
    // 0 to 1: the fraction of the border thickness drawn as separate passes.
    Float borderQuality = 1;
    // Owned; null after destroy.
    Ref<platform::TextField> textField;
    // Shadow direction in units of borderSize; pooled and owned.
    Ref<VxPoint> shadowOffset;

protected:
    // The owner of font, size, colour, bold, italic and alignment; applied to the whole text.
    std::unique_ptr<platform::TextFormat> _defaultFormat;

private:
    // Scratch format of the rebuilds.
    std::unique_ptr<platform::TextFormat> _formatAdjusted;
    // Sorted by start.
    std::vector<Ref<VxTextFormatRange>> _formatRanges;
    std::optional<String> _font;

protected:
    // A change waits for the next rebuild.
    Bool _regen = true;

private:
    // The border passes of a border colour that is not opaque, blended onto the graphic at
    // the colour's alpha.
    Ref<platform::BitmapData> _borderPixels;
    std::unique_ptr<platform::ColorTransform> _borderColorTransform;
    // The border colour is not opaque.
    Bool _hasBorderAlpha = false;

public:
    // The default format (null once destroyed); the format ranges, sorted by start; a
    // change waits for the next rebuild; the border passes' buffer (null while the border
    // colour is opaque).
    const platform::TextFormat* get_defaultFormat() const { return _defaultFormat.get(); }
    const std::vector<Ref<VxTextFormatRange>>& get_formatRanges() const { return _formatRanges; }
    Bool get_regen() const { return _regen; }
    const Ref<platform::BitmapData>& get_borderPixels() const { return _borderPixels; }
    // Without a border style no pass is drawn, so the buffer would stay empty: it is neither
    // kept nor blended.
    Bool blendsBorder() const { return _hasBorderAlpha && borderStyle != VxTextBorderStyle::NONE; }

    // [SECTION] Properties

    Int get_size() const;
    virtual Int set_size(Int value);
    const std::optional<String>& get_font() const { return _font; }
    // A font asset id draws in that asset's font; none selects VxAssets::FONT_DEFAULT.
    std::optional<String> set_font(std::optional<String> value);
    std::optional<String> get_systemFont() const;
    std::optional<String> set_systemFont(std::optional<String> value);
    Bool get_embedded() const { return textField && textField->embedFonts; }
    Bool get_bold() const;
    Bool set_bold(Bool value);
    Bool get_italic() const;
    Bool set_italic(Bool value);
    Bool get_wordWrap() const { return textField && textField->get_wordWrap(); }
    Bool set_wordWrap(Bool value);
    const String& get_alignment() const;
    // A VxTextAlign value; anything else aligns left.
    const String& set_alignment(const String& value);
    Float get_fieldWidth() const { return textField ? textField->get_width() : 0; }
    Float set_fieldWidth(Float value);
    Bool get_autoSize() const;
    Bool set_autoSize(Bool value);
    virtual const String& set_text(const String& value);
    // Room for texts of up to `bytes` bytes, so that setting and laying out one allocates
    // nothing (a text that changes every frame).
    void reserveText(Int bytes);
    VxTextBorderStyle set_borderStyle(VxTextBorderStyle value);
    VxColor set_borderColor(VxColor value);
    Float set_borderSize(Float value);
    // Clamped to 0 .. 1; returns the clamped value.
    Float set_borderQuality(Float value);

    // [SECTION] Formats

    // A null border style is NONE. Embedded takes Font as a font name or font asset (none:
    // the default font); otherwise Font names a system font. The border colour defaults to
    // 0, transparent.
    VxText* setFormat(std::optional<String> font = std::nullopt, Int size = 8,
                      VxColor color = VxColor(0xFFFFFFFFu), std::optional<String> alignment = std::nullopt,
                      std::optional<VxTextBorderStyle> borderStyle = std::nullopt,
                      VxColor borderColor = VxColor(0u), Bool embedded = true);
    VxText* setBorderStyle(VxTextBorderStyle style, VxColor color = VxColor(0u), Float size = 1,
                           Float quality = 1);
    // The default format into the text field, over the whole text.
    void updateDefaultFormat();
    // A copy of the field's default format's font, size, colour, bold, italic, underline,
    // url, target and alignment (url and target are only stored: text is never clickable).
    platform::TextFormat dtfCopy() const;
    // Font, bold, italic, size, colour and leading, set or unset as they are in `from`.
    void copyTextFormat(const platform::TextFormat& from, platform::TextFormat& to,
                        Bool withAlign = true) const;

    // The format over [start, end) of the text; -1 and -1 format all of it.
    VxText* addFormat(const Ref<VxTextFormat>& format, Int start = -1, Int end = -1);
    // Takes [start, end) out of the ranges of that format object (trimming or splitting
    // them); without both indexes, every range of the format goes.
    VxText* removeFormat(const Ref<VxTextFormat>& format, std::optional<Int> start = std::nullopt,
                         std::optional<Int> end = std::nullopt);
    VxText* clearFormats();
    // The input without the rules' markers becomes the text, and the text between two
    // markers of a rule takes its format (a last unmatched marker formats one character).
    // No rules: nothing changes.
    virtual VxText* applyMarkup(const String& input, const std::vector<Ref<VxTextFormatMarkerPair>>& rules);

    // [SECTION] Drawing

    // Rebuilds the graphic when a change asks for it.
    void regenGraphic();
    // Draws the text field into the bitmap through _matrix.
    void drawTextFieldTo(platform::BitmapData& bitmap);
    // Packs the graphic into the atlas under its key and shows the packed copy (until the
    // text next changes); false when the atlas could not take it.
    Bool stampOnAtlas(VxAtlas* atlas);

    // [SECTION] Sprite overrides

    void destroy() override;
    void draw() override;
    Float get_width() override;
    Float get_height() override;
    void updateHitbox() override;
    void drawFrame(Bool force = false) override;
    // Only alpha: colour reaches the pixels through the text format.
    void updateColorTransform() override;
    void calcFrame(Bool paintPixels = false) override;
    // The text colour (alpha dropped); the full value stays in `color`.
    VxColor set_color(VxColor value) override;
    Ref<VxGraphic> set_graphic(const Ref<VxGraphic>& value) override;
    Ref<VxFramesCollection> set_frames(const Ref<VxFramesCollection>& value) override;

protected:
    const std::type_info& spriteStepsClass() const override { return spriteStepsOf<VxText>(); }
    void applyBorderStyle();
    void applyBorderTransparency();
    // The text in its colours, or (useBorderColor) in the border colours.
    void applyFormats(platform::TextFormat& formatAdjusted, Bool useBorderColor = false);
    // Moves _matrix on by (x, y) and draws a copy of the text there (when the passes end).
    void copyTextWithOffset(Float x, Float y);

private:
    // Where the copies of the current border passes go, drawn together once the passes end.
    std::vector<platform::Point> _copies;
};

}  // namespace vexel
