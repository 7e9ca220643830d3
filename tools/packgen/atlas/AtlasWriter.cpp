/*
 * Turns a list of named frames into one texture page and the XML that describes it. Atlas::build
 * trims each frame, merges frames that look alike at the same offset, hands the padded sizes to
 * MaxRects and blits every region where the packer put it. A frame-to-region index links the two
 * halves, so the XML can list the frames in their given order while several of them point at one
 * region. writeAtlas passes the finished page and text to Output.
 */
#include "tools/packgen/atlas/AtlasWriter.h"

#include <cstdio>
#include <stdexcept>

#include "tools/packgen/atlas/MaxRects.h"
#include "tools/packgen/core/Generator.h"

namespace packgen {

namespace {

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

// Pads to at least four digits: 7 gives "0007", while 12345 keeps all five.
std::string frameName(const std::string& prefix, int index) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", index);
    return prefix + digits;
}

Atlas Atlas::build(const std::string& imagePath, const std::vector<AtlasFrame>& frames, int padding,
                   int maxSize) {
    if (frames.empty()) throw std::runtime_error(imagePath + ": an atlas without frames");
    struct Region {
        Image::Bounds bounds;  // within the frame
        Image pixels;          // the trimmed frame
    };
    std::vector<Region> regions;
    std::vector<size_t> regionOf(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const Image& img = frames[i].image;
        Image::Bounds b = img.alphaBounds();
        // A frame with nothing in it keeps one clear pixel, so it still has a region.
        if (b.width == 0) b = {0, 0, 1, 1};
        Image trimmed = img.crop(b.x, b.y, b.width, b.height);
        // A region is shared only when both the trim offset and the pixels match, because the XML
        // takes frameX and frameY from the region. The full frame size is read per frame, so it
        // may differ between sharers.
        size_t found = regions.size();
        for (size_t r = 0; r < regions.size(); ++r)
            if (regions[r].bounds.x == b.x && regions[r].bounds.y == b.y &&
                regions[r].pixels.samePixels(trimmed)) {
                found = r;
                break;
            }
        if (found == regions.size()) regions.push_back({b, std::move(trimmed)});
        regionOf[i] = found;
    }
    std::vector<std::pair<int, int>> boxes;
    // Padding is added on the right and bottom of each box, and the limit grows by the same amount
    // because the last column and row need none. With padding 2, a region 4096 wide becomes a 4098
    // box, fits a 4098 bin and yields a 4096 page.
    for (const Region& r : regions)
        boxes.push_back({r.pixels.width() + padding, r.pixels.height() + padding});
    auto packing = MaxRects::pack(boxes, maxSize + padding);
    if (!packing)
        throw std::runtime_error(imagePath + ": the frames do not fit one " + std::to_string(maxSize) +
                                 " page");
    Atlas atlas;
    atlas.page = Image(std::max(1, packing->width - padding), std::max(1, packing->height - padding));
    for (size_t r = 0; r < regions.size(); ++r)
        atlas.page.blit(regions[r].pixels, packing->places[r].x, packing->places[r].y);

    std::string name = imagePath.substr(imagePath.find_last_of('/') + 1);
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" + escaped(name) + "\">\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        const Region& r = regions[regionOf[i]];
        const MaxRects::Rect& at = packing->places[regionOf[i]];
        // The offsets are negated: a frame trimmed by 12 on the left gets frameX="-12". The name
        // stays out of this fixed buffer, so a long one cannot cut the line short; the format
        // therefore starts with the name's closing quote.
        char line[512];
        std::snprintf(
            line, sizeof line,
            "\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" frameX=\"%d\" frameY=\"%d\" frameWidth=\"%d\" "
            "frameHeight=\"%d\"/>\n",
            at.x, at.y, r.pixels.width(), r.pixels.height(), -r.bounds.x, -r.bounds.y,
            frames[i].image.width(), frames[i].image.height());
        xml += "  <SubTexture name=\"" + escaped(frames[i].name) + line;
    }
    xml += "</TextureAtlas>\n";
    atlas.xml = std::move(xml);
    return atlas;
}

void writeAtlas(Output& out, const std::string& pngPath, const std::vector<AtlasFrame>& frames,
                double previewScale) {
    Atlas atlas = Atlas::build(pngPath, frames);
    out.writePng(pngPath, atlas.page, previewScale);
    // Drops the last four characters, so the path must end in a three-letter extension with its
    // dot.
    out.write(pngPath.substr(0, pngPath.size() - 4) + ".xml", atlas.xml);
}

}  // namespace packgen
