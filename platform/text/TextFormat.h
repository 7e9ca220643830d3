#pragma once

#include <optional>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/text/TextFormatAlign.h"

namespace platform {

// The character and paragraph attributes of a run of text. Every attribute may be unset:
// applying a format to a text field changes only the attributes that are set. A text
// format is a plain copyable value; it is also reference-counted so that holders that
// share one format (Ref<TextFormat>) can do so.
//
// url and target are kept for the holders that copy them; a text field never follows them.
class TextFormat : public RefCounted {
public:
    TextFormat() = default;
    TextFormat(std::optional<String> font, std::optional<Float> size = std::nullopt,
               std::optional<uint32_t> color = std::nullopt, std::optional<bool> bold = std::nullopt,
               std::optional<bool> italic = std::nullopt, std::optional<bool> underline = std::nullopt,
               std::optional<String> url = std::nullopt, std::optional<String> target = std::nullopt,
               std::optional<TextFormatAlign> align = std::nullopt,
               std::optional<Float> leftMargin = std::nullopt,
               std::optional<Float> rightMargin = std::nullopt, std::optional<Float> indent = std::nullopt,
               std::optional<Float> leading = std::nullopt);

    std::optional<String> font;     // font name or font asset id
    std::optional<Float> size;      // pixels
    std::optional<uint32_t> color;  // 0xRRGGBB (higher bits ignored)
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<String> url;
    std::optional<String> target;
    std::optional<TextFormatAlign> align;
    std::optional<Float> leftMargin;
    std::optional<Float> rightMargin;
    std::optional<Float> indent;       // first line of a paragraph
    std::optional<Float> blockIndent;  // every line of a paragraph
    std::optional<Float> leading;      // extra space below each line
    std::optional<Float> letterSpacing;
    std::optional<bool> kerning;

    // Copies every attribute of `other` that is set.
    void merge(const TextFormat& other);
    // Every attribute, set or not, is equal.
    bool operator==(const TextFormat& other) const;

    // The field formats start from: the sans-serif system font, 12 pixels, black, plain,
    // left-aligned, no margins, indent, leading or letter spacing.
    static TextFormat defaults();
};

}  // namespace platform
