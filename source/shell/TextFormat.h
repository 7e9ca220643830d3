#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/RefCounted.h"

namespace vexel {
class VxPropertyRegistry;
class VxText;
class VxTextFormatMarkerPair;
}  // namespace vexel

namespace game {

// Colour tags in game texts: "Hello <red>world<red>!" shows "world" in red. A tag opens
// and the same tag closes a span; a span left open runs to the end. Tags are exact and
// case-sensitive; each is scanned on its own, so spans of different tags may nest.
class TextFormat {
public:
    // The tags with their font colours (ARGB), in the order they are handed to the text.
    static const std::vector<std::pair<const char*, uint32_t>>& tags();
    // Strips the tags from the text's string and colours the spans; earlier formats go.
    // A null text is left alone.
    static void formatText(vexel::VxText* text);

    static const vexel::VxPropertyRegistry& staticProperties();
};

}  // namespace game
