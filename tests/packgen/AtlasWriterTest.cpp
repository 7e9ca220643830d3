/*
 * Checks the rectangle packer and then the atlas builder: boxes must lie apart within a size
 * limit, and frames must come out trimmed, shared where equal and in the order given. The atlas
 * tests draw their frames with block(), parse the XML that was built and compare its regions with
 * the pixels of the page.
 */
#include "tools/packgen/atlas/AtlasWriter.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "tools/packgen/atlas/MaxRects.h"
#include "tools/packgen/shapes/Shapes.h"

using namespace packgen;

namespace {

// A frame of the given size with an opaque block at (x, y).
Image block(int w, int h, int x, int y, int bw, int bh, uint32_t rgb) {
    Image img(w, h);
    Canvas cr(img, false);
    shapes::fillBox(cr, x, y, bw, bh, rgb);
    return img;
}

// The comparisons are strict, so boxes that only share an edge do not overlap: x 0 with width 10
// beside x 10 fails at 10 < 10.
bool overlap(const MaxRects::Rect& a, const MaxRects::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST(MaxRectsTest, PacksWithoutOverlapInsideTheBin) {
    std::vector<std::pair<int, int>> boxes;
    // The remainders give mixed sizes that are the same on every run, within 7 to 96 by 5 to 74.
    // For i = 3 the box is 7 + 21 = 28 wide and 5 + 19 = 24 high.
    for (int i = 0; i < 60; ++i) boxes.push_back({7 + (i * 37) % 90, 5 + (i * 53) % 70});
    auto p = MaxRects::pack(boxes, 4096);
    ASSERT_TRUE(p);
    for (size_t i = 0; i < boxes.size(); ++i) {
        // places[i] must belong to boxes[i], unrotated, whatever order the packer works in.
        const auto& r = p->places[i];
        EXPECT_EQ(r.width, boxes[i].first);
        EXPECT_EQ(r.height, boxes[i].second);
        EXPECT_LE(r.x + r.width, p->width);
        EXPECT_LE(r.y + r.height, p->height);
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(r, p->places[j])) << i << " and " << j;
    }
    // Reasonably tight: the used area is at most twice the boxes' area.
    long area = 0;
    for (auto& [w, h] : boxes) area += long(w) * h;
    EXPECT_LT(long(p->width) * p->height, 2 * area);
}

TEST(MaxRectsTest, RefusesWhatDoesNotFit) {
    // One pixel over the limit is refused, and so are two boxes that fit singly but need 6000
    // pixels side by side. A box of exactly the limit fits.
    EXPECT_FALSE(MaxRects::pack({{4097, 10}}, 4096));
    EXPECT_FALSE(MaxRects::pack({{3000, 3000}, {3000, 3000}}, 4096));
    EXPECT_TRUE(MaxRects::pack({{4096, 4096}}, 4096));
}

TEST(AtlasWriterTest, TrimsSharesAndKeepsTheOrder) {
    std::vector<AtlasFrame> frames;
    frames.push_back({frameName("walk", 0), block(40, 30, 5, 6, 10, 8, 0xFF0000)});
    frames.push_back({frameName("walk", 1), block(40, 30, 5, 6, 10, 8, 0xFF0000)});  // same as frame 0
    frames.push_back({frameName("walk", 2), block(40, 30, 20, 2, 4, 4, 0x00FF00)});
    frames.push_back({frameName("a & \"b\"", 0), Image(12, 12)});  // nothing drawn
    Atlas atlas = Atlas::build("images/walk.png", frames);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(atlas.xml.c_str()));
    pugi::xml_node root = doc.child("TextureAtlas");
    EXPECT_STREQ(root.attribute("imagePath").value(), "walk.png");
    std::vector<pugi::xml_node> subs;
    for (pugi::xml_node n : root.children("SubTexture")) subs.push_back(n);
    // Frame 1 shares its pixels with frame 0 but still has its own entry.
    ASSERT_EQ(subs.size(), 4u);
    EXPECT_STREQ(subs[0].attribute("name").value(), "walk0000");
    // The ampersand and the quotes must survive being written to XML and parsed again.
    EXPECT_STREQ(subs[3].attribute("name").value(), "a & \"b\"0000");
    // Trimmed to the block, with the untrimmed size and the offset kept.
    EXPECT_EQ(subs[0].attribute("width").as_int(), 10);
    EXPECT_EQ(subs[0].attribute("height").as_int(), 8);
    // The offsets are negative: the region starts 5 pixels right and 6 down inside its 40 by 30
    // frame.
    EXPECT_EQ(subs[0].attribute("frameX").as_int(), -5);
    EXPECT_EQ(subs[0].attribute("frameY").as_int(), -6);
    EXPECT_EQ(subs[0].attribute("frameWidth").as_int(), 40);
    EXPECT_EQ(subs[0].attribute("frameHeight").as_int(), 30);
    // Identical frames share one region; different ones do not.
    EXPECT_EQ(subs[1].attribute("x").as_int(), subs[0].attribute("x").as_int());
    EXPECT_EQ(subs[1].attribute("y").as_int(), subs[0].attribute("y").as_int());
    // Separate regions may still share a column or a row, so only both coordinates being equal
    // counts as the same place.
    EXPECT_FALSE(subs[2].attribute("x").as_int() == subs[0].attribute("x").as_int() &&
                 subs[2].attribute("y").as_int() == subs[0].attribute("y").as_int());
    // The empty frame keeps a one-pixel region and its full size.
    EXPECT_EQ(subs[3].attribute("width").as_int(), 1);
    EXPECT_EQ(subs[3].attribute("frameWidth").as_int(), 12);
    // The page holds each region's pixels where the XML says.
    int x = subs[2].attribute("x").as_int(), y = subs[2].attribute("y").as_int();
    EXPECT_EQ(atlas.page.pixel(x, y), 0xFF00FF00u);
    // Offset (9, 7) is the last pixel of the 10 by 8 block, so a region copied short would show
    // here.
    EXPECT_EQ(atlas.page.pixel(subs[0].attribute("x").as_int() + 9, subs[0].attribute("y").as_int() + 7),
              0xFFFF0000u);
}

TEST(AtlasWriterTest, OutputIsTheSameOnEveryRun) {
    auto make = [] {
        std::vector<AtlasFrame> frames;
        // Every block has its own size, from 10 by 30 to 29 by 11, so no two frames are identical;
        // the last one ends at x = 19 + 29 = 48, inside the 50.
        for (int i = 0; i < 20; ++i)
            frames.push_back(
                {frameName("f", i), block(50, 50, i, i % 7, 10 + i, 30 - i, 0x123456 * (i + 1))});
        Atlas a = Atlas::build("x.png", frames);
        // Joining the PNG bytes and the XML lets one comparison catch a difference in either.
        return a.page.encodePng() + a.xml;
    };
    EXPECT_EQ(make(), make());
}
