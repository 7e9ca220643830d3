/*
 * Implements a set of optional text attributes that can be layered: defaults() supplies a complete
 * format, and merge() lays the set attributes of another over it. An unset attribute means "leave
 * as is" and is distinct from one set to zero, false or an empty string. Merging never unsets
 * anything, so a complete format stays complete.
 */
#include "platform/text/TextFormat.h"

namespace platform {

// Block indent, letter spacing and kerning have no parameter here and start unset.
TextFormat::TextFormat(std::optional<String> font_, std::optional<Float> size_,
                       std::optional<uint32_t> color_, std::optional<bool> bold_, std::optional<bool> italic_,
                       std::optional<bool> underline_, std::optional<String> url_,
                       std::optional<String> target_, std::optional<TextFormatAlign> align_,
                       std::optional<Float> leftMargin_, std::optional<Float> rightMargin_,
                       std::optional<Float> indent_, std::optional<Float> leading_)
    : font(std::move(font_)),
      size(size_),
      color(color_),
      bold(bold_),
      italic(italic_),
      underline(underline_),
      url(std::move(url_)),
      target(std::move(target_)),
      align(align_),
      leftMargin(leftMargin_),
      rightMargin(rightMargin_),
      indent(indent_),
      leading(leading_) {}

// Each test asks whether the optional holds a value, not what the value is, so false, 0 and an
// empty string overwrite too.
void TextFormat::merge(const TextFormat& o) {
    if (o.font) font = o.font;
    if (o.size) size = o.size;
    if (o.color) color = o.color;
    if (o.bold) bold = o.bold;
    if (o.italic) italic = o.italic;
    if (o.underline) underline = o.underline;
    if (o.url) url = o.url;
    if (o.target) target = o.target;
    if (o.align) align = o.align;
    if (o.leftMargin) leftMargin = o.leftMargin;
    if (o.rightMargin) rightMargin = o.rightMargin;
    if (o.indent) indent = o.indent;
    if (o.blockIndent) blockIndent = o.blockIndent;
    if (o.leading) leading = o.leading;
    if (o.letterSpacing) letterSpacing = o.letterSpacing;
    if (o.kerning) kerning = o.kerning;
}

// An unset attribute equals only another unset one: a size of 0 differs from no size.
bool TextFormat::operator==(const TextFormat& o) const {
    return font == o.font && size == o.size && color == o.color && bold == o.bold && italic == o.italic &&
           underline == o.underline && url == o.url && target == o.target && align == o.align &&
           leftMargin == o.leftMargin && rightMargin == o.rightMargin && indent == o.indent &&
           blockIndent == o.blockIndent && leading == o.leading && letterSpacing == o.letterSpacing &&
           kerning == o.kerning;
}

TextFormat TextFormat::defaults() {
    TextFormat f("_sans", 12, 0x000000, false, false, false, String(), String(), TextFormatAlign::LEFT, 0, 0,
                 0, 0);
    // The constructor leaves these three unset; without them the format would be incomplete, and
    // text fields dereference the attributes without checking.
    f.blockIndent = 0;
    f.letterSpacing = 0;
    f.kerning = false;
    return f;
}

}  // namespace platform
