#pragma once

#include <string>
#include <vector>

#include "tools/packgen/core/Image.h"

namespace packgen {

class Output;

// One frame of an atlas as drawn: the whole, untrimmed frame under its name.
struct AtlasFrame {
    std::string name;
    Image image;
};

// A Sparrow atlas: one page and its XML. Frames are trimmed to their alpha bounds (the XML
// keeps their full size), identical frames share one region, and the regions are packed with
// MaxRects onto one page of at most maxSize on each side. SubTextures are written in the
// frames' order, which is the order index lookups search.
struct Atlas {
    Image page;
    std::string xml;

    static constexpr int MAX_SIZE = 4096;
    // Throws when the frames do not fit one page.
    static Atlas build(const std::string& imagePath, const std::vector<AtlasFrame>& frames, int padding = 2,
                       int maxSize = MAX_SIZE);
};

// Builds the atlas and writes the PNG at pngPath and the XML beside it.
void writeAtlas(Output& out, const std::string& pngPath, const std::vector<AtlasFrame>& frames,
                double previewScale = 0);

// Frame names as the animations read them: prefix + a four-digit index from 0000.
std::string frameName(const std::string& prefix, int index);

}  // namespace packgen
