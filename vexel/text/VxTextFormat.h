#pragma once

#include <optional>

#include "platform/text/TextFormat.h"
#include "vexel/VxTypes.h"
#include "vexel/util/VxColor.h"

namespace vexel {

// A format for part of a text sprite's text: a platform text format with colour, bold and
// italic (every other attribute unset, so the text's own stay), and the colour of that
// part of the border. One record may serve many ranges and sprites; a change to it shows
// at each sprite's next rebuild.
class VxTextFormat : public RefCounted {
public:
    // Unset arguments leave the attribute unset; no border colour is black.
    explicit VxTextFormat(std::optional<uint32_t> fontColor = std::nullopt,
                          std::optional<Bool> bold = std::nullopt, std::optional<Bool> italic = std::nullopt,
                          std::optional<VxColor> borderColor = std::nullopt);

    // Only the low 24 bits are drawn.
    VxColor borderColor;
    platform::TextFormat format;

    // Extra line spacing; setting it sets the platform format's leading too.
    Int get_leading() const { return _leading; }
    Int set_leading(Int value);

private:
    Int _leading = 0;
};

}  // namespace vexel
