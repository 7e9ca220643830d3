/*
 * Checks the built-in interface images and XML documents against expectations typed out by hand.
 * pixelsOf() reads a region pixel by pixel, and opaqueCount() and the frame and panel comparisons
 * are built on it. Pictures are reached in two ways: by id through the asset library, which needs
 * registerAssets() to have run first, or straight from drawImage(), which the tests also call
 * without registering. nineSlice() stands in for a panel's painting, so the slice positions can be
 * tested on plain bitmaps.
 */
#include <gtest/gtest.h>

#include <set>

#include "UITestSupport.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUIAssets.h"

namespace vexel::test {
namespace {

using A = VxUIAssets;

// The frame count is not stored but derived as (width / frameWidth) * (height / frameHeight):
// 18x108 with 18x18 frames gives 1 * 6 = 6, and 60x15 with 15x15 frames gives 4 * 1 = 4. The frame
// size must divide the image size exactly, or the scan would step onto a partial frame that the
// division does not count.
struct ImageSpec {
    const char* id;
    Int width, height;
    Int frameWidth, frameHeight;  // frames laid out across then down
};

const ImageSpec kSpecs[] = {
    {A::IMG_BUTTON, 18, 54, 18, 18},
    {A::IMG_BUTTON_ARROW_DOWN, 18, 54, 18, 18},
    {A::IMG_BUTTON_ARROW_LEFT, 18, 54, 18, 18},
    {A::IMG_BUTTON_ARROW_RIGHT, 18, 54, 18, 18},
    {A::IMG_BUTTON_ARROW_UP, 18, 54, 18, 18},
    {A::IMG_BUTTON_THIN, 18, 54, 18, 18},
    {A::IMG_BUTTON_TOGGLE, 18, 108, 18, 18},
    {A::IMG_CHECK_MARK, 16, 16, 16, 16},
    {A::IMG_CHECK_BOX, 16, 16, 16, 16},
    {A::IMG_CHROME, 18, 18, 18, 18},
    {A::IMG_CHROME_LIGHT, 18, 18, 18, 18},
    {A::IMG_CHROME_FLAT, 12, 12, 12, 12},
    {A::IMG_CHROME_INSET, 12, 12, 12, 12},
    {A::IMG_RADIO, 11, 11, 11, 11},
    {A::IMG_RADIO_DOT, 11, 11, 11, 11},
    {A::IMG_TAB, 18, 18, 18, 18},
    {A::IMG_TAB_BACK, 18, 18, 18, 18},
    {A::IMG_BOX, 16, 16, 16, 16},
    {A::IMG_DROPDOWN, 10, 6, 10, 6},
    {A::IMG_PLUS, 6, 6, 6, 6},
    {A::IMG_MINUS, 6, 6, 6, 6},
    {A::IMG_HILIGHT, 5, 5, 5, 5},
    {A::IMG_INVIS, 5, 5, 5, 5},
    {A::IMG_SWATCH, 16, 16, 16, 16},
    {A::IMG_TOOLTIP_ARROW, 60, 15, 15, 15},
    {A::IMG_FINGER_SMALL, 16, 16, 16, 16},
    {A::IMG_FINGER_BIG, 32, 32, 32, 32},
};

// Pixels are gathered row by row, so two regions of the same size compare equal only when every
// pixel matches, alpha included. The caller keeps the region inside the bitmap.
std::vector<uint32_t> pixelsOf(const BitmapData& b, Int x, Int y, Int w, Int h) {
    std::vector<uint32_t> out;
    for (Int j = y; j < y + h; ++j)
        for (Int i = x; i < x + w; ++i) out.push_back(b.getPixel32(i, j));
    return out;
}

Int opaqueCount(const BitmapData& b, Int x, Int y, Int w, Int h) {
    Int n = 0;
    // The top eight bits are the alpha, so a half-transparent pixel counts too; only alpha 0 is
    // left out.
    for (uint32_t p : pixelsOf(b, x, y, w, h)) n += (p >> 24) != 0;
    return n;
}

class VxUIAssetsTest : public UITest {};

TEST_F(VxUIAssetsTest, EveryImageIsRegisteredWithItsSizeAndFrames) {
    // Registration has to come before the lookups by id below.
    A::registerAssets(*library);
    for (const ImageSpec& s : kSpecs) {
        ASSERT_TRUE(platform::Assets::exists(s.id, platform::AssetType::IMAGE)) << s.id;
        Ref<BitmapData> b = platform::Assets::getBitmapData(s.id, false);
        // ASSERT rather than EXPECT, because the lines after it dereference b.
        ASSERT_TRUE(b) << s.id;
        EXPECT_EQ(b->get_width(), s.width) << s.id;
        EXPECT_EQ(b->get_height(), s.height) << s.id;
        // Every frame shows something (the invisible image excepted), and the frames of a
        // strip differ from each other.
        std::set<std::vector<uint32_t>> frames;
        for (Int y = 0; y < s.height; y += s.frameHeight)
            for (Int x = 0; x < s.width; x += s.frameWidth) {
                // Wrapping the id in String compares the characters; two bare const char* would
                // compare addresses.
                if (String(s.id) != A::IMG_INVIS) {
                    EXPECT_GT(opaqueCount(*b, x, y, s.frameWidth, s.frameHeight), 0)
                        << s.id << " " << x << "," << y;
                }
                // The set drops duplicates, so two identical frames leave it one short of the
                // expected count below.
                frames.insert(pixelsOf(*b, x, y, s.frameWidth, s.frameHeight));
            }
        EXPECT_EQ(frames.size(), size_t((s.width / s.frameWidth) * (s.height / s.frameHeight))) << s.id;
    }
    EXPECT_EQ(A::IMG_BUTTON_SIZE, 18);
    EXPECT_EQ(opaqueCount(*A::drawImage(A::IMG_INVIS), 0, 0, 5, 5), 0);
    // (2, 2) is the centre of the 5x5 picture. The test fixes only that it is opaque and clearly
    // blue, with a lead of more than 64 over red and green, not the exact shade.
    const VxColor blue(A::drawImage(A::IMG_HILIGHT)->getPixel32(2, 2));
    EXPECT_EQ(blue.get_alpha(), 255);
    EXPECT_GT(blue.get_blue(), blue.get_red() + 64);
    EXPECT_GT(blue.get_blue(), blue.get_green() + 64);
    // An id that names no built-in picture gives a null reference.
    EXPECT_FALSE(A::drawImage("vexel/vexel-ui/img/none.png"));
}

TEST_F(VxUIAssetsTest, TooltipArrowsPointRightDownLeftUp) {
    // The four frames lie side by side, so frame f starts at x = f * 15. A triangle loses two
    // pixels per step from 15 down to 1, which makes 64 opaque pixels over 8 steps.
    Ref<BitmapData> b = A::drawImage(A::IMG_TOOLTIP_ARROW);
    // Each triangle is 15 wide at its base and 8 deep.
    for (Int f = 0; f < 4; ++f)
        EXPECT_EQ(opaqueCount(*b, f * 15, 0, 15, 15), 15 + 13 + 11 + 9 + 7 + 5 + 3 + 1) << f;
    EXPECT_EQ(opaqueCount(*b, 0, 0, 1, 15), 15);        // right: base on the left edge
    // Column 7 is the eighth one counted from the base at column 0, so exactly the one-pixel tip
    // is left there.
    EXPECT_EQ(opaqueCount(*b, 7, 0, 1, 15), 1);         // ... tip 8 deep
    EXPECT_EQ(opaqueCount(*b, 15, 0, 15, 1), 15);       // down: base on the top edge
    // The third frame starts at x = 30, and its last column is 30 + 14 = 44.
    EXPECT_EQ(opaqueCount(*b, 30 + 14, 0, 1, 15), 15);  // left: base on the right edge
    EXPECT_EQ(opaqueCount(*b, 45, 14, 15, 1), 15);      // up: base on the bottom edge
    EXPECT_EQ(opaqueCount(*b, 45, 7, 15, 1), 1);
}

// Paints src (one frame at fy) into w by h: corners copied, edges and middle stretched with
// nearest sampling, as a nine-slice panel paints.
Ref<BitmapData> nineSlice(const BitmapData& src, Int fy, Int fw, Int fh, std::array<Int, 4> s, Int w, Int h) {
    auto out = makeRef<BitmapData>(w, h, true, 0u);
    // The slices are left, top, right, bottom, all measured from the frame's top left corner;
    // right and bottom are positions, not margins.
    const Int xs[4] = {0, s[0], s[2], fw}, ys[4] = {0, s[1], s[3], fh};
    // Example: an 18 wide frame with slices 4 and 7 painted 40 wide gives 0, 4, 40 - (18 - 7) =
    // 29, 40. The outer bands keep 4 and 11 pixels, and the middle stretches from 3 to 25.
    const Int xd[4] = {0, s[0], w - (fw - s[2]), w}, yd[4] = {0, s[1], h - (fh - s[3]), h};
    for (Int r = 0; r < 3; ++r)
        for (Int c = 0; c < 3; ++c) {
            const Int sw = xs[c + 1] - xs[c], sh = ys[r + 1] - ys[r];
            const Int dw = xd[c + 1] - xd[c], dh = yd[r + 1] - yd[r];
            // Empty bands are skipped; a zero source size would otherwise divide the scale below
            // by zero.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            // Each section is copied into its own bitmap, so the stretched drawing cannot sample
            // pixels of a neighbouring section.
            BitmapData section(sw, sh, true, 0u);
            section.copyPixels(&src, platform::Rectangle(xs[c], fy + ys[r], sw, sh), platform::Point(0, 0));
            platform::Matrix m(Float(dw) / sw, 0, 0, Float(dh) / sh, xd[c], yd[r]);
            out->draw(&section, &m, nullptr, platform::BlendMode::NORMAL, nullptr, false);
        }
    return out;
}

TEST_F(VxUIAssetsTest, NineSlicedPanelsHaveUniformMiddles) {
    struct Slice {
        const char* id;
        Int frames, fw, fh;
        std::array<Int, 4> slices;
    } slices[] = {
        {A::IMG_CHROME, 1, 18, 18, {4, 4, 7, 7}},  // the nine-slice sprite's default slices
        {A::IMG_CHROME_LIGHT, 1, 18, 18, {4, 4, 7, 7}},    {A::IMG_CHROME_FLAT, 1, 12, 12, {4, 4, 7, 7}},
        {A::IMG_CHROME_INSET, 1, 12, 12, {4, 4, 7, 7}},    {A::IMG_BUTTON, 3, 18, 18, {6, 6, 11, 11}},
        {A::IMG_BUTTON_TOGGLE, 6, 18, 18, {6, 6, 11, 11}}, {A::IMG_BUTTON_THIN, 3, 18, 18, {2, 2, 15, 15}},
        {A::IMG_TAB, 1, 18, 18, {6, 6, 11, 11}},           {A::IMG_TAB_BACK, 1, 18, 18, {6, 6, 11, 11}},
        {A::IMG_BOX, 1, 16, 16, {1, 1, 14, 14}},
    };
    // No size is smaller than a frame, so the corners do not overlap. Where a side equals the
    // frame, as 18 does for the buttons, that axis is not stretched.
    const std::pair<Int, Int> sizes[] = {{40, 30}, {120, 18}, {18, 64}, {300, 200}};
    for (const Slice& s : slices) {
        Ref<BitmapData> src = A::drawImage(s.id);
        for (Int f = 0; f < s.frames; ++f) {
            for (const auto& [w, h] : sizes) {
                Ref<BitmapData> p = nineSlice(*src, f * s.fh, s.fw, s.fh, s.slices, w, h);
                const Int top = s.slices[1], bottom = h - (s.fh - s.slices[3]);
                const Int left = s.slices[0], right = w - (s.fw - s.slices[2]);
                // Whole rows are compared, so the left and right edges must be uniform along the
                // middle band as well as the centre. The columns below do the same for the top and
                // bottom edges.
                const auto firstRow = pixelsOf(*p, 0, top, w, 1);
                for (Int y = top; y < bottom; ++y)
                    ASSERT_EQ(pixelsOf(*p, 0, y, w, 1), firstRow)
                        << s.id << " frame " << f << " " << w << "x" << h << " row " << y;
                const auto firstColumn = pixelsOf(*p, left, 0, 1, h);
                for (Int x = left; x < right; ++x)
                    ASSERT_EQ(pixelsOf(*p, x, 0, 1, h), firstColumn)
                        << s.id << " frame " << f << " " << w << "x" << h << " column " << x;
                // The corners keep the source's pixels.
                EXPECT_EQ(p->getPixel32(0, 0), src->getPixel32(0, f * s.fh)) << s.id;
                // Frames are stacked downwards, so the last pixel of frame f is in row f * fh + fh
                // - 1.
                EXPECT_EQ(p->getPixel32(w - 1, h - 1), src->getPixel32(s.fw - 1, f * s.fh + s.fh - 1))
                    << s.id;
            }
        }
    }
}

TEST_F(VxUIAssetsTest, TheDocumentsLoadThroughXml) {
    A::registerAssets(*library);
    XmlNode popup = U::xml(A::XML_DEFAULT_POPUP_ID);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup.name(), "data");
    std::vector<String> ids;
    for (const XmlNode& e : popup.elements()) ids.push_back(U::xml_str(e, "id"));
    // Comparing the whole list fixes the order of the popup's children too, not just their
    // presence.
    EXPECT_EQ(ids, (std::vector<String>{"black", "back", "title", "body", "btn0", "btn1", "btn2", "1btn",
                                        "2btn", "3btn"}));
    EXPECT_EQ(U::xml_str(popup.elements("sprite")[0], "color"), "0x88000000");
    EXPECT_EQ(U::xml_bool(popup.elements("mode")[0], "is_default"), true);
    for (const char* id : {A::XML_DEFAULTS_ID, A::XML_DEFAULT_LOADING_SCREEN_ID}) {
        XmlNode d = U::xml(id);
        ASSERT_TRUE(d) << id;
        EXPECT_EQ(d.name(), "data");
        EXPECT_TRUE(platform::Assets::exists(id, platform::AssetType::TEXT)) << id;
    }
}

// These strings repeat the numbers in the table of the nine-slice test, which does not read them;
// a changed constant has to be changed in both places. A plain TEST is enough, as drawImage()
// needs no registered library.
TEST(VxUIAssetsConstantsTest, SliceListsAndTheButtonFrameSize) {
    EXPECT_STREQ(A::SLICE9_BUTTON, "6,6,11,11");
    EXPECT_STREQ(A::SLICE9_BUTTON_THIN, "2,2,15,15");
    EXPECT_STREQ(A::SLICE9_BUTTON_TOGGLE, "6,6,11,11");
    EXPECT_STREQ(A::SLICE9_TAB, "6,6,11,11");
    Ref<BitmapData> button = A::drawImage(A::IMG_BUTTON);
    EXPECT_EQ(button->get_width(), A::IMG_BUTTON_SIZE);
    EXPECT_EQ(button->get_height(), 3 * A::IMG_BUTTON_SIZE);
}

}  // namespace
}  // namespace vexel::test
