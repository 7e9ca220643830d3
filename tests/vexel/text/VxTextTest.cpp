/*
 * Checks a text sprite from its setters down to the pixels of its graphic. Setters mostly just
 * mark the graphic as stale, and the next size query or draw rebuilds it, so tests call get_width
 * or pixels before they look at a bitmap. Exact positions rest on a monospaced font whose full
 * block fills its cell, which lets a single probe tell text, border and background apart. Later
 * sections cover format ranges, markup, access by name, destroyed texts and atlas packing.
 */
#include "vexel/text/VxText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Error.h"
#include "platform/display/BitmapRenderer.h"
#include "support/TempDir.h"
#include "support/VxTestEngine.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/atlas/VxAtlas.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;
using platform::BitmapData;

namespace {

// DejaVu Sans Mono at 16 pixels: every character advances the same, and the full block
// fills the advance from the descent to the ascent, so ink edges are known exactly.
constexpr Float kMono = 9.6328125;
// Height of one line. Two lines and 4 pixels of gutter make 41.25, of which a graphic keeps the
// whole pixels, 41.
constexpr Float kMonoLine = 18.625;
// The full block character, three bytes in UTF-8 but one character to the text, so ranges count it
// as one.
const String kBlock = "\xE2\x96\x88";

String blocks(int n) {
    String s;
    for (int i = 0; i < n; ++i) s += kBlock;
    return s;
}

// The engine is a member, so each test gets its own, started in the constructor before the test
// body makes a text.
class VxTextTest : public ::testing::Test {
protected:
    test::VxTestEngine engine;
    VxTextTest() { engine.start(); }

    // A field width of 0 lets the field fit its text; another width makes it wrap. The alignment
    // is not given, so it keeps its default.
    static Ref<VxText> mono(const String& text, Float fieldWidth = 0) {
        auto t = makeRef<VxText>(0, 0, fieldWidth, text);
        t->setFormat(String("VCR OSD Mono"), 16, VxColor(0xFFFFFFFFu));
        return t;
    }
    // Rebuilds when needed and gives the graphic's bitmap.
    static BitmapData& pixels(VxText& t) {
        // The size query runs a pending rebuild, and it must come first because a rebuild can
        // replace the graphic and dispose of the old bitmap. A reference from an earlier call may
        // therefore be stale after a change of text.
        t.get_width();
        return *t.get_graphic()->bitmap;
    }
    static uint32_t at(VxText& t, Float x, Float y) {
        return pixels(t).getPixel32(num::toInt(x), num::toInt(y));
    }
    // The centre of block k of the first line.
    static Float blockX(int k) { return 2 + (k + 0.5) * kMono; }
    // The middle of the first line, 2 + 9.3125 = 11.3125. With blockX(0) at about 6.8 and
    // blockX(1) at about 16.4, probes land well inside a block, away from smoothed edges.
    static constexpr Float kBlockY = 2 + kMonoLine / 2;
};

// Records where each copy of the text is drawn.
struct RecordingField : platform::TextField {
    // Mutable because the overrides that fill it are const. The order of the entries is the order
    // of drawing, which the border test compares too.
    mutable std::vector<std::pair<Float, Float>> draws;
    void renderToBitmap(platform::BitmapRenderer& renderer,
                        const platform::RenderState& state) const override {
        // The translation of the matrix is the offset of this copy; the base call then draws it as
        // usual.
        draws.emplace_back(state.matrix.tx, state.matrix.ty);
        TextField::renderToBitmap(renderer, state);
    }
    void drawCopies(BitmapData& target, std::span<const platform::Point> at) const override {
        // Copies that arrive as a batch go into the same list, so a test need not know which of
        // the two ways a border pass was drawn.
        for (const platform::Point& p : at) draws.emplace_back(p.x, p.y);
        TextField::drawCopies(target, at);
    }
};

// Swaps a recording field into a text. The new field starts without the old one's settings, so the
// string is carried over and the width and format are applied again. The result shares the field
// with the text, which lets the test read the draws afterwards.
Ref<RecordingField> record(VxText& t) {
    auto field = makeRef<RecordingField>();
    field->set_text(t.textField->get_text());
    t.textField = field;
    t.set_fieldWidth(0);
    t.updateDefaultFormat();
    return field;
}

}  // namespace

// [SECTION] Construction and metrics

TEST_F(VxTextTest, ATextMadeWithoutTextShowsOneSpaceAndHasTheHeightOfALine) {
    auto t = makeRef<VxText>(10, 20);
    EXPECT_EQ(t->text, "");
    // The field holds a space where the text is empty, so it still measures one line and the
    // graphic gets a height.
    EXPECT_EQ(t->textField->get_text(), " ");
    EXPECT_EQ(t->get_font(), VxAssets::FONT_DEFAULT);
    EXPECT_EQ(t->get_size(), 8);
    EXPECT_EQ(t->get_alignment(), VxTextAlign::LEFT);
    EXPECT_TRUE(t->get_autoSize());
    EXPECT_FALSE(t->get_wordWrap());
    EXPECT_TRUE(t->get_embedded());
    EXPECT_EQ(t->allowCollisions, VxDirectionFlags::NONE);
    EXPECT_FALSE(t->moves);
    EXPECT_EQ(t->shadowOffset->x, 1);
    EXPECT_EQ(t->shadowOffset->y, 1);
    ASSERT_TRUE(t->get_graphic());
    EXPECT_EQ(t->get_graphic()->key.value_or("").substr(0, 4), "text");
    EXPECT_GT(t->textField->get_textHeight(), 0);
    EXPECT_EQ(t->get_height(), num::toInt(t->textField->get_textHeight() + VxText::VERTICAL_GUTTER));
}

TEST_F(VxTextTest, KnownStringsInTheBundledFontMeasureTheSameEveryTime) {
    // The engine's default font: a pixel face whose Latin characters advance half the size
    // and whose kana advance the whole size; a line is 1.448 times the size.
    struct Case {
        const char* text;
        Int size;
        Float textWidth;
        Float textHeight;
    };
    // Traced by advance: 20 characters at half of 8 are 80, and the longer of the two lines has 5
    // at half of 16, so 40. Three kana at 16 plus four Latin characters at 8 make 80. Heights are
    // 1.448 times the size for each line, so two lines at 16 give 46.336.
    const Case cases[] = {
        {"Score: 0 | Misses: 0", 8, 80, 11.584},
        {"Hello, world!", 16, 104, 23.168},
        {"PRESS ENTER TO BEGIN", 32, 320, 46.336},
        {"Two\nlines", 16, 40, 46.336},
        {"\xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2 100", 16, 80, 23.168},
        {"\xE2\x99\xAA x2", 16, 40, 23.168},
    };
    for (const Case& c : cases) {
        auto t = makeRef<VxText>(0, 0, 0, String(c.text), c.size);
        EXPECT_DOUBLE_EQ(t->textField->get_textWidth(), c.textWidth) << c.text;
        EXPECT_DOUBLE_EQ(t->textField->get_textHeight(), c.textHeight) << c.text;
        // The graphic takes the whole pixels of the field (text and its 2-pixel gutters)
        // and of the text height with the vertical gutter.
        EXPECT_EQ(t->get_width(), num::toInt(c.textWidth + 4)) << c.text;
        EXPECT_EQ(t->get_height(), num::toInt(c.textHeight + VxText::VERTICAL_GUTTER)) << c.text;
    }
}

TEST_F(VxTextTest, AFieldWidthWrapsAndNoFieldWidthFitsTheText) {
    const String words = "one two three four five six seven";
    auto fitted = mono(words);
    EXPECT_FALSE(fitted->get_wordWrap());
    EXPECT_EQ(fitted->textField->get_numLines(), 1);
    // The string has 33 characters, so the field is 33 * 9.6328125 plus 4 for the gutters,
    // 321.8828125 wide.
    EXPECT_DOUBLE_EQ(fitted->get_fieldWidth(), 33 * kMono + 4);

    auto wrapped = mono(words, 100);
    EXPECT_TRUE(wrapped->get_wordWrap());
    EXPECT_FALSE(wrapped->get_autoSize());
    EXPECT_DOUBLE_EQ(wrapped->get_fieldWidth(), 100);
    EXPECT_EQ(wrapped->get_width(), 100);
    EXPECT_GT(wrapped->textField->get_numLines(), 2);
    EXPECT_EQ(wrapped->get_height(), num::toInt(wrapped->textField->get_numLines() * kMonoLine + 4));

    // Going back to 0 undoes the wrapping, and the text is on one line again.
    wrapped->set_fieldWidth(0);
    EXPECT_EQ(wrapped->textField->get_numLines(), 1);
    EXPECT_EQ(wrapped->get_width(), num::toInt(33 * kMono + 4));
}

// [SECTION] Rebuilding

TEST_F(VxTextTest, SettersRebuildOnlyWhenTheyChangeWhatIsDrawn) {
    struct Case {
        const char* name;
        std::function<void(VxText&)> set;
        bool rebuilds;
        // False for a call that redraws at once and so leaves no mark behind to be seen.
        bool lazy = true;  // only marks the graphic
    };
    // The first group compares with the present value and skips equal ones. A colour that differs
    // just in its alpha counts as equal, since the format holds no alpha, and border settings do
    // not matter while there is no border style.
    const Case cases[] = {
        {"same text", [](VxText& t) { t.set_text("Hi"); }, false},
        {"new text", [](VxText& t) { t.set_text("Ho"); }, true},
        {"same bold", [](VxText& t) { t.set_bold(false); }, false},
        {"bold", [](VxText& t) { t.set_bold(true); }, true},
        {"same italic", [](VxText& t) { t.set_italic(false); }, false},
        {"same word wrap", [](VxText& t) { t.set_wordWrap(false); }, false},
        {"same colour", [](VxText& t) { t.set_color(VxColor(0xFFFFFFFFu)); }, false},
        {"same colour, other alpha", [](VxText& t) { t.set_color(VxColor(0x10FFFFFFu)); }, false},
        {"colour", [](VxText& t) { t.set_color(VxColor(0xFFFF0000u)); }, true},
        {"border colour without a border", [](VxText& t) { t.set_borderColor(VxColor(0xFF00FF00u)); }, false},
        {"border size without a border", [](VxText& t) { t.set_borderSize(3); }, false},
        {"border quality without a border", [](VxText& t) { t.set_borderQuality(0.5); }, false},
        {"same border style", [](VxText& t) { t.set_borderStyle(VxTextBorderStyle::NONE); }, false},
        {"border style", [](VxText& t) { t.set_borderStyle(VxTextBorderStyle::SHADOW); }, true},
        // These always rebuild, changed or not.
        {"same size", [](VxText& t) { t.set_size(16); }, true},
        {"same alignment", [](VxText& t) { t.set_alignment(VxTextAlign::LEFT); }, true},
        {"same font", [](VxText& t) { t.set_font(String("VCR OSD Mono")); }, true},
        {"same field width", [](VxText& t) { t.set_fieldWidth(0); }, true},
        {"same auto-size", [](VxText& t) { t.set_autoSize(true); }, true},
        {"drawFrame forced", [](VxText& t) { t.drawFrame(true); }, true, false},
    };
    for (const Case& c : cases) {
        auto t = mono("Hi");
        // Both flags are given a value first, since a flag that was never set would make the "same
        // bold" and "same italic" rows count as changes.
        t->set_bold(false);
        t->set_italic(false);
        const BitmapData* bitmap = &pixels(*t);
        const uint64_t version = bitmap->get_version();
        c.set(*t);
        // The mark must be read before pixels is called, because that rebuilds and clears it.
        EXPECT_EQ(t->get_regen(), c.rebuilds && c.lazy) << c.name;
        // A rebuild may reuse the bitmap or replace it, so either a new address or a new version
        // counts as redrawn.
        const bool redrawn = &pixels(*t) != bitmap || pixels(*t).get_version() != version;
        EXPECT_EQ(redrawn, c.rebuilds) << c.name;
        EXPECT_FALSE(t->get_regen()) << c.name;
    }
    // A style flag never set differs from both values.
    auto t = mono("Hi");
    t->get_width();
    t->set_bold(false);
    EXPECT_TRUE(t->get_regen());
}

TEST_F(VxTextTest, AnUnchangedTextIsNotRebuiltWhenDrawnAgain) {
    auto t = mono("Score: 0");
    t->draw();
    const uint64_t version = pixels(*t).get_version();
    const Ref<VxGraphic> graphic = t->get_graphic();
    for (int i = 0; i < 10; ++i) {
        t->set_text("Score: 0");
        t->draw();
        t->get_width();
        t->get_height();
        // Drawing, measuring and updating the hitbox all pass through here with the same text, and
        // none of them may touch the bitmap.
        t->updateHitbox();
    }
    EXPECT_EQ(t->get_graphic(), graphic);
    EXPECT_EQ(t->get_graphic()->bitmap->get_version(), version);
}

TEST_F(VxTextTest, ASizeChangeMakesANewGraphicAndReleasesTheOld) {
    auto t = mono("one");
    t->get_width();
    // Holding the old graphic keeps the object alive after the text lets go of it, so its disposed
    // bitmap can still be checked below.
    const Ref<VxGraphic> first = t->get_graphic();
    const String firstKey = *first->key;

    t->set_text("two");  // the same size: the bitmap is cleared and reused
    t->get_width();
    // Three characters each time, so the width and height stay the same and so do the graphic and
    // its key.
    t->set_text("six");
    t->get_width();
    EXPECT_EQ(t->get_graphic(), first);
    EXPECT_EQ(VxG::bitmap->get(firstKey), first);

    t->set_text("one\ntwo");  // a line more
    t->get_height();
    ASSERT_NE(t->get_graphic(), first);
    EXPECT_NE(*t->get_graphic()->key, firstKey);
    EXPECT_EQ(t->get_graphic()->key->substr(0, 4), "text");
    EXPECT_EQ(VxG::bitmap->get(*t->get_graphic()->key), t->get_graphic());
    // The old key must leave the cache along with the bitmap, or every change of size would leave
    // an entry behind.
    EXPECT_FALSE(VxG::bitmap->get(firstKey));
    EXPECT_TRUE(first->bitmap->get_disposed());
    EXPECT_EQ(t->get_height(), num::toInt(2 * kMonoLine + 4));
    EXPECT_EQ(t->frameHeight, t->get_height());
}

TEST_F(VxTextTest, AnEmptyTextKeepsTheHeightAndDrawsNothing) {
    auto t = mono(blocks(3));
    const Float height = t->get_height();
    const Float width = t->get_width();
    // Shows that the block is opaque before the text is emptied, so the blank bitmap below is a
    // real change.
    ASSERT_EQ(at(*t, blockX(1), kBlockY) >> 24, 0xFFu);
    t->set_text("");
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(t->get_height(), height);
    EXPECT_LT(t->get_width(), width);  // the field shrinks to its gutters
    BitmapData& b = pixels(*t);
    for (Int y = 0; y < b.get_height(); ++y)
        for (Int x = 0; x < b.get_width(); ++x) ASSERT_EQ(b.getPixel32(x, y), 0u) << x << "," << y;
}

// [SECTION] Borders

TEST_F(VxTextTest, BorderPassesLandAtEachStepOfTheThickness) {
    using Offsets = std::vector<std::pair<Float, Float>>;
    // The eight neighbours at distance d, clockwise from the upper left. The order matters, since
    // the lists are compared entry by entry.
    auto ring = [](Float d) {
        return Offsets{{-d, -d}, {0, -d}, {d, -d}, {d, 0}, {d, d}, {0, d}, {-d, d}, {-d, 0}};
    };
    // Strings the passes together from the innermost outward and ends with the text at the origin,
    // which has to be drawn last to cover its border.
    auto join = [](std::initializer_list<Offsets> parts) {
        Offsets all;
        for (const Offsets& p : parts) all.insert(all.end(), p.begin(), p.end());
        all.emplace_back(0, 0);  // the text itself, on top
        return all;
    };
    struct Case {
        const char* name;
        VxTextBorderStyle style;
        Float size, quality;
        Offsets draws;
    };
    // The rows fit a pass count of size times quality in whole numbers, but at least one. 3 * 1
    // gives three passes, at 1, 2 and 3; 3 * 0.5 is 1.5 and gives one pass, at 3; 0.5 * 1 also
    // gives one, at 0.5.
    const Case cases[] = {
        {"none", VxTextBorderStyle::NONE, 1, 1, join({})},
        {"shadow", VxTextBorderStyle::SHADOW, 3, 1, join({{{1, 1}, {2, 2}, {3, 3}}})},
        {"half a pixel", VxTextBorderStyle::SHADOW, 0.5, 1, join({{{0.5, 0.5}}})},
        {"low quality", VxTextBorderStyle::SHADOW, 3, 0.5, join({{{3, 3}}})},
        {"outline", VxTextBorderStyle::OUTLINE, 2, 1, join({ring(1), ring(2)})},
        {"fast outline", VxTextBorderStyle::OUTLINE_FAST, 2, 1,
         join({{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-2, -2}, {2, -2}, {2, 2}, {-2, 2}}})},
    };
    for (const Case& c : cases) {
        auto t = mono("A");
        Ref<RecordingField> field = record(*t);
        t->setBorderStyle(c.style, VxColor(0xFF000000u), c.size, c.quality);
        // Redraws at once into the recording field. The get_width after it must not draw again, or
        // the list would hold every copy twice.
        t->drawFrame(true);
        t->get_width();
        EXPECT_EQ(field->draws, c.draws) << c.name;
    }

    // A shadow offset other than (1, 1) moves the text, not the shadow.
    auto t = mono("A");
    Ref<RecordingField> field = record(*t);
    t->setBorderStyle(VxTextBorderStyle::SHADOW, VxColor(0xFF000000u), 2, 1);
    t->shadowOffset->set(0, 1);
    t->get_width();
    // The shadow keeps its steps at 1 and 2. The text moves by the size times what the offset
    // lacks from 1: x is 2 * (1 - 0) = 2 and y is 2 * (1 - 1) = 0.
    EXPECT_EQ(field->draws, (Offsets{{1, 1}, {2, 2}, {2, 0}}));
}

TEST_F(VxTextTest, BorderQualityStaysWithinZeroAndOne) {
    auto t = mono("A");
    // The setter returns the value it kept, not the one it was given: 2 becomes 1, and -1 becomes
    // 0 below.
    EXPECT_EQ(t->set_borderQuality(2), 1);
    EXPECT_EQ(t->borderQuality, 1);
    EXPECT_EQ(t->set_borderQuality(-1), 0);
    EXPECT_EQ(t->borderQuality, 0);
}

TEST_F(VxTextTest, ATranslucentBorderIsBlendedAtItsAlphaUnderOpaqueText) {
    auto t = mono(blocks(2));
    t->setBorderStyle(VxTextBorderStyle::OUTLINE, VxColor(0x80FF0000u), 2, 1);
    // Left of the first block: border only; on the blocks: the text.
    const uint32_t border = at(*t, 0, kBlockY), text = at(*t, blockX(0), kBlockY);
    // Blocks begin at x 2, so an outline of 2 reaches x 0. Sixteen copies overlap around the text,
    // yet the alpha stays near 0x80, because they are gathered in a buffer and blended once
    // instead of adding up.
    EXPECT_NEAR(border >> 24, 0x80, 2);
    EXPECT_EQ(border & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(text, 0xFFFFFFFFu);
    ASSERT_TRUE(t->get_borderPixels());

    t->set_borderColor(VxColor(0xFFFF0000u));  // opaque: straight into the graphic
    EXPECT_EQ(at(*t, 0, kBlockY), 0xFFFF0000u);
}

TEST_F(VxTextTest, ABorderBufferMadeAtTheSameSizeStartsTransparent) {
    // The buffer is first made by a rebuild that keeps the size: nothing of it may show
    // beyond the border passes.
    auto t = makeRef<VxText>(0, 0, 0, blocks(2), 16);
    t->set_font(String("VCR OSD Mono"));
    t->get_width();
    ASSERT_FALSE(t->get_borderPixels());
    t->setBorderStyle(VxTextBorderStyle::SHADOW, VxColor(0x80000000u), 2, 1);
    // A space advances as far as a block in this font, so the size holds and the rebuild reuses
    // the bitmap while making the buffer.
    t->set_text(kBlock + " ");  // one block fewer, the same size
    BitmapData& b = pixels(*t);
    ASSERT_TRUE(t->get_borderPixels());
    // The block ends at 20.625 and its shadow reaches 2 pixels further, so row 21 shows the shadow
    // alone.
    EXPECT_NEAR(b.getPixel32(num::toInt(blockX(0)), 21) >> 24, 0x80, 2);  // the shadow
    // The second block is gone here. Anything but 0 would be a remnant of the old text or of an
    // uncleared buffer.
    EXPECT_EQ(b.getPixel32(num::toInt(blockX(1)), num::toInt(kBlockY)), 0u);
    EXPECT_EQ(b.getPixel32(b.get_width() - 1, 0), 0u);

    // A buffer left from another size is made again at the graphic's size.
    t->set_borderColor(VxColor(0xFF000000u));
    // The opaque colour needs no buffer, so the text grows to six blocks while the buffer keeps
    // its two-block size. The translucent colour then needs one that fits.
    t->set_text(blocks(6));
    t->get_width();
    t->set_borderColor(VxColor(0x80000000u));
    t->get_width();
    EXPECT_EQ(t->get_borderPixels()->get_width(), t->get_graphic()->bitmap->get_width());
    EXPECT_NEAR(at(*t, blockX(5), 21) >> 24, 0x80, 2);
}

TEST_F(VxTextTest, SetFormatWithoutABorderColourLeavesItTransparent) {
    auto t = makeRef<VxText>(0, 0, 0, String("Hi"));
    t->setFormat(std::nullopt, 12, VxColor(0xFF00FF00u), VxTextAlign::CENTER);
    EXPECT_EQ(t->borderStyle, VxTextBorderStyle::NONE);
    EXPECT_EQ(t->borderColor, VxColor(0u));
    EXPECT_EQ(t->get_font(), VxAssets::FONT_DEFAULT);
    EXPECT_EQ(t->get_size(), 12);
    EXPECT_EQ(t->get_alignment(), VxTextAlign::CENTER);
    // The format holds the colour without its alpha byte.
    EXPECT_EQ(*t->get_defaultFormat()->color, 0x00FF00u);
    t->set_borderStyle(VxTextBorderStyle::OUTLINE);
    // An alpha of 0 is not opaque, so such a border takes the route through the buffer.
    EXPECT_TRUE(t->blendsBorder());  // the transparent border colour is blended

    t->setFormat(String("Monsterrat"), 12, VxColor(0xFFFFFFFFu), std::nullopt, VxTextBorderStyle::OUTLINE,
                 VxColor(0xFF000000u), false);
    EXPECT_FALSE(t->get_embedded());
    EXPECT_EQ(t->get_systemFont(), "Monsterrat");
    EXPECT_EQ(t->get_font(), VxAssets::FONT_DEFAULT);  // font names only what `font` was given
    // The second call passed no alignment, which leaves the one from the first call in place.
    EXPECT_EQ(t->get_alignment(), VxTextAlign::CENTER);
    EXPECT_EQ(t->borderStyle, VxTextBorderStyle::OUTLINE);
    EXPECT_FALSE(t->blendsBorder());
}

// [SECTION] Colour and alpha

TEST_F(VxTextTest, ColourReachesTheTextThroughItsFormatAndNeverTints) {
    auto t = mono(blocks(1));
    t->set_color(VxColor(0x80FF0000u));
    EXPECT_EQ(*t->get_defaultFormat()->color, 0xFF0000u);
    EXPECT_EQ(t->color, VxColor(0x80FF0000u));
    EXPECT_EQ(at(*t, blockX(0), kBlockY), 0xFFFF0000u);  // the alpha byte does not reach the text
    EXPECT_FALSE(t->useColorTransform);

    t->set_alpha(0.5);
    EXPECT_TRUE(t->useColorTransform);
    // Alpha acts on the sprite when it is drawn, while the colour is already in the bitmap. The
    // colour multipliers must stay at 1, or the text would be tinted a second time.
    EXPECT_EQ(t->colorTransform->alphaMultiplier, 0.5);
    EXPECT_EQ(t->colorTransform->redMultiplier, 1);
    EXPECT_EQ(t->colorTransform->greenMultiplier, 1);
    t->set_alpha(1);
    EXPECT_FALSE(t->useColorTransform);
    EXPECT_EQ(t->colorTransform->alphaMultiplier, 1);
}

// [SECTION] Fonts

TEST_F(VxTextTest, AFontAssetIdDrawsInThatAssetsFont) {
    TempDir dir;
    std::filesystem::create_directories(dir / "fonts");
    // Needs this font installed at this path; copy_file throws when it is absent, which fails the
    // test.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", dir / "fonts/vcr.ttf");
    String error;
    Ref<platform::AssetLibrary> lib = platform::AssetLibrary::create("texttest", dir.str(), error);
    ASSERT_TRUE(lib) << error;
    ASSERT_TRUE(lib->addFile("fonts/vcr.ttf", platform::AssetType::FONT, "fonts/vcr.ttf"));
    platform::Assets::registerLibrary("texttest", lib);

    auto t = makeRef<VxText>(0, 0, 0, String("Hi"), 16);
    // The part before the colon names the library and the rest the asset in it.
    t->set_font(String("texttest:fonts/vcr.ttf"));
    EXPECT_EQ(t->get_font(), "VCR OSD Mono");
    // The two characters measure two monospaced advances, so the asset's font is in use and not
    // the default one.
    EXPECT_DOUBLE_EQ(t->textField->get_textWidth(), 2 * kMono);
    t->set_font(String("No Such Font"));  // not an asset: the name itself
    EXPECT_EQ(t->get_font(), "No Such Font");
    t->set_font(std::nullopt);
    EXPECT_EQ(t->get_font(), VxAssets::FONT_DEFAULT);
    // The library reads from a temporary folder that goes away with this test, so it must not stay
    // registered for later ones.
    platform::Assets::unloadLibrary("texttest");
}

// [SECTION] Alignment

TEST(VxTextAlignTest, ConvertsToAndFromThePlatformsAlignment) {
    using A = platform::TextFormatAlign;
    // An unknown name and a missing one both fall back to left.
    const std::pair<std::optional<String>, A> to[] = {
        {VxTextAlign::LEFT, A::LEFT},       {VxTextAlign::CENTER, A::CENTER}, {VxTextAlign::RIGHT, A::RIGHT},
        {VxTextAlign::JUSTIFY, A::JUSTIFY}, {String("middle"), A::LEFT},      {std::nullopt, A::LEFT},
    };
    for (const auto& [name, align] : to) EXPECT_EQ(VxTextAlign::toOpal(name), align) << name.value_or("null");
    // The way back knows four names, so START and END become "left" and do not survive a round
    // trip.
    const std::pair<std::optional<A>, String> from[] = {
        {A::CENTER, "center"}, {A::JUSTIFY, "justify"}, {A::RIGHT, "right"},    {A::LEFT, "left"},
        {A::START, "left"},    {A::END, "left"},        {std::nullopt, "left"},
    };
    for (const auto& [align, name] : from) EXPECT_EQ(VxTextAlign::fromOpal(align), name);
}

// [SECTION] Format ranges

namespace {
using Ranges = std::vector<std::pair<Int, Int>>;
// Lists ranges as start and end pairs in their stored order. Given a format, it keeps just the
// ranges that use that one; without it, every range is listed.
Ranges rangesOf(const VxText& t, const Ref<VxTextFormat>& only = nullptr) {
    Ranges out;
    for (const auto& r : t.get_formatRanges())
        if (!only || r->format == only) out.emplace_back(r->range.start, r->range.end);
    return out;
}
}  // namespace

TEST_F(VxTextTest, AddFormatKeepsTheRangesSortedByStart) {
    auto t = mono("0123456789");
    auto f = makeRef<VxTextFormat>(0xFF0000u);
    auto g = makeRef<VxTextFormat>(0x00FF00u);
    // addFormat returns the text, which allows the chain. Without positions the range is stored as
    // -1, -1 for the whole text, and that start sorts it to the front.
    t->addFormat(f, 5, 8)->addFormat(g, 2, 4)->addFormat(f)->addFormat(g, 5, 6);
    EXPECT_EQ(rangesOf(*t), (Ranges{{-1, -1}, {2, 4}, {5, 8}, {5, 6}}));
    EXPECT_TRUE(t->get_regen());
    // Equal starts keep the order they were added in.
    EXPECT_EQ(t->get_formatRanges()[2]->format, f);
    EXPECT_EQ(t->get_formatRanges()[3]->format, g);
}

TEST_F(VxTextTest, RemoveFormatTrimsSplitsOrRemovesTheRangesOfThatFormat) {
    struct Case {
        const char* name;
        Int start, end;
        Ranges left;
    };
    // Ends are exclusive, so removing 20 to 25 or -5 to 0 leaves the range 0 to 20 whole. Removing
    // 5 to 10 leaves 0 to 5 and a second piece from 11.
    const Case cases[] = {
        {"inside: split, the new piece one past the end", 5, 10, {{0, 5}, {11, 20}}},
        {"the beginning", 0, 5, {{5, 20}}},
        {"the end", 15, 20, {{0, 15}}},
        {"the whole", 0, 20, {}},
        {"more than the whole", -3, 30, {}},
        {"after", 20, 25, {{0, 20}}},
        {"before", -5, 0, {{0, 20}}},
    };
    for (const Case& c : cases) {
        auto t = mono("abcdefghijklmnopqrstuvwxyz");
        auto f = makeRef<VxTextFormat>(0xFF0000u);
        auto other = makeRef<VxTextFormat>(0x0000FFu);
        // A second format over the same characters shows that the removal goes by format and not
        // just by position.
        t->addFormat(f, 0, 20)->addFormat(other, 0, 20);
        // Clears the mark left by addFormat, so that the check below sees the one set by
        // removeFormat, even in the rows where no range changes.
        t->get_width();
        t->removeFormat(f, c.start, c.end);
        EXPECT_EQ(rangesOf(*t, f), c.left) << c.name;
        EXPECT_EQ(rangesOf(*t, other), (Ranges{{0, 20}})) << c.name;
        EXPECT_TRUE(t->get_regen()) << c.name;
    }

    auto t = mono("abcdefghijklmnopqrstuvwxyz");
    auto f = makeRef<VxTextFormat>(0xFF0000u);
    auto other = makeRef<VxTextFormat>(0x0000FFu);
    t->addFormat(f, 0, 3)->addFormat(other, 2, 6)->addFormat(f, 4, 9)->addFormat(f);
    // Without positions every range of the format goes, including the one for the whole text, and
    // the other format keeps its place.
    t->removeFormat(f);
    EXPECT_EQ(rangesOf(*t), (Ranges{{2, 6}}));
    t->removeFormat(f, 3);  // one index only: every range of the format
    EXPECT_EQ(rangesOf(*t), (Ranges{{2, 6}}));
}

TEST_F(VxTextTest, ClearFormatsPutsTheDefaultFormatBackOverTheText) {
    auto t = mono(blocks(3));
    t->addFormat(makeRef<VxTextFormat>(0xFF0000u), 1, 2);
    // The rebuild with the range has to happen first; otherwise the white pixel below would not
    // show that the old colour was taken back.
    EXPECT_EQ(at(*t, blockX(1), kBlockY), 0xFFFF0000u);
    t->clearFormats();
    EXPECT_TRUE(t->get_formatRanges().empty());
    EXPECT_EQ(at(*t, blockX(1), kBlockY), 0xFFFFFFFFu);
}

TEST_F(VxTextTest, FormatRangesColourTheirCharactersAndTheirBorder) {
    auto t = mono(blocks(4));
    // Carries a border colour of its own, which takes the place of the text's blue within its
    // range.
    auto red = makeRef<VxTextFormat>(0xFF0000u, std::nullopt, std::nullopt, VxColor(0xFF00FF00u));
    // Having no colour, it leaves the characters white, but its border colour still applies.
    auto plain = makeRef<VxTextFormat>();  // no colour of its own, a black border
    t->addFormat(red, 1, 2)->addFormat(plain, 3, 4);
    t->setBorderStyle(VxTextBorderStyle::SHADOW, VxColor(0xFF0000FFu), 2, 1);
    EXPECT_EQ(at(*t, blockX(0), kBlockY), 0xFFFFFFFFu);
    EXPECT_EQ(at(*t, blockX(1), kBlockY), 0xFFFF0000u);
    EXPECT_EQ(at(*t, blockX(3), kBlockY), 0xFFFFFFFFu);
    // Below each block lies its own shadow: the text's blue, the range's green, black.
    const Float below = 2 + kMonoLine + 1;
    // The probe lies at y 21.625, between the end of the block at 20.625 and the end of the shadow
    // at 22.625, and one pixel right to follow the shadow.
    EXPECT_EQ(at(*t, blockX(0) + 1, below), 0xFF0000FFu);
    EXPECT_EQ(at(*t, blockX(1) + 1, below), 0xFF00FF00u);
    EXPECT_EQ(at(*t, blockX(3) + 1, below), 0xFF000000u);
}

TEST_F(VxTextTest, RangesOutsideTheTextAreClampedOrSkippedDuringTheRebuild) {
    // Each range colours the blocks it reaches, clamped into the text; empty and inverted
    // ones, and those starting past the text, colour nothing.
    struct Case {
        const char* name;
        Int start, end;
        // One letter for each block: R where the range must colour it, a dot where the text stays
        // white.
        const char* red;  // per block of five
    };
    // Clamped into five blocks, -5 to 2 becomes 0 to 2 and 3 to 100 becomes 3 to 5. A start with
    // the end -1 means one character, so 2, -1 colours block 2 alone, whereas -1, -1 means the
    // whole text.
    const Case cases[] = {
        {"the whole text", -1, -1, "RRRRR"},
        {"start below -1", -5, 2, "RR..."},
        {"end past the text", 3, 100, "...RR"},
        {"inverted", 4, 1, "....."},
        {"empty", 2, 2, "....."},
        {"one character", 2, -1, "..R.."},
        {"start past the text", 7, 9, "....."},
        {"start at the end", 5, -1, "....."},
        {"both below the text", -9, -4, "....."},
    };
    for (const Case& c : cases) {
        auto t = mono(blocks(5));
        t->addFormat(makeRef<VxTextFormat>(0xFF0000u), c.start, c.end);
        EXPECT_NO_THROW(t->get_width()) << c.name;
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(at(*t, blockX(k), kBlockY), c.red[k] == 'R' ? 0xFFFF0000u : 0xFFFFFFFFu)
                << c.name << " block " << k;
    }

    // A range without a format is passed over.
    auto t = mono(blocks(5));
    // The range without a format would cover blocks 0 and 1. Block 0 stays white, and the next
    // range still colours block 1, so the rebuild goes on after skipping it.
    t->addFormat(nullptr, 0, 2)->addFormat(makeRef<VxTextFormat>(0xFF0000u), 1, 2);
    EXPECT_NO_THROW(t->get_width());
    EXPECT_EQ(at(*t, blockX(0), kBlockY), 0xFFFFFFFFu);
    EXPECT_EQ(at(*t, blockX(1), kBlockY), 0xFFFF0000u);
}

// [SECTION] Markup

TEST_F(VxTextTest, MarkupStripsTheMarkersAndFormatsWhatLiesBetween) {
    auto red = makeRef<VxTextFormat>(0xFF0000u);
    auto green = makeRef<VxTextFormat>(0x00FF00u);
    auto redRule = makeRef<VxTextFormatMarkerPair>(red, String("<red>"));
    auto greenRule = makeRef<VxTextFormatMarkerPair>(green, String("<green>"));
    struct Case {
        const char* input;
        std::vector<Ref<VxTextFormatMarkerPair>> rules;
        const char* text;
        Ranges red, green;
    };
    // Positions refer to the text without markers. "Press " takes 0 to 5, so ENTER runs from 6 to
    // 11 with the end exclusive. In the last row the sections overlap: red covers a and b, 0 to 2,
    // and green covers b and c, 1 to 3.
    const Case cases[] = {
        {"Press <red>ENTER<red> now", {redRule}, "Press ENTER now", {{6, 11}}, {}},
        {"<green>b<green><red>a<red>", {redRule, greenRule}, "ba", {{1, 2}}, {{0, 1}}},
        // An odd marker: the last section has no end; later positions move only for the
        // markers removed before them.
        {"<red>a<red>b<red>cd", {redRule}, "abcd", {{0, 1}, {2, -1}}, {}},
        {"x<red>", {redRule}, "x", {{1, -1}}, {}},
        {"no markers here", {redRule}, "no markers here", {}, {}},
        // Positions count code points.
        {"\xC3\xA9<red>\xE2\x98\x85\xE2\x98\x85<red>!",
         {redRule},
         "\xC3\xA9\xE2\x98\x85\xE2\x98\x85!",
         {{1, 3}},
         {}},
        {"<red>a<green>b<red>c<green>", {redRule, greenRule}, "abc", {{0, 2}}, {{1, 3}}},
    };
    for (const Case& c : cases) {
        // Starts from another string, so the result shows that the markup replaces the text and
        // not just its formats.
        auto t = mono("old");
        t->applyMarkup(c.input, c.rules);
        EXPECT_EQ(t->text, c.text) << c.input;
        EXPECT_EQ(t->textField->get_text(), c.text) << c.input;
        EXPECT_EQ(rangesOf(*t, red), c.red) << c.input;
        EXPECT_EQ(rangesOf(*t, green), c.green) << c.input;
        EXPECT_NO_THROW(t->get_width()) << c.input;
    }
}

TEST_F(VxTextTest, MarkupWithoutUsableRulesChangesNothingOrOnlyStripsMarkers) {
    auto red = makeRef<VxTextFormat>(0xFF0000u);
    auto t = mono("before");
    t->addFormat(red, 0, 2);
    // With an empty rule list the call does nothing: neither the text nor its ranges change, and
    // the markers are not even stripped.
    t->applyMarkup("a <red>b<red>", {});
    EXPECT_EQ(t->text, "before");
    EXPECT_EQ(rangesOf(*t), (Ranges{{0, 2}}));

    // A rule without a format still has its markers removed; one without a marker and a
    // null rule do nothing. Existing formats go.
    t->applyMarkup("a <red>b<red> <x>c", {makeRef<VxTextFormatMarkerPair>(nullptr, String("<red>")),
                                          makeRef<VxTextFormatMarkerPair>(red, std::nullopt), nullptr});
    EXPECT_EQ(t->text, "a b <x>c");
    EXPECT_TRUE(t->get_formatRanges().empty());
}

TEST_F(VxTextTest, MarkedSectionsAreDrawnInTheirColours) {
    auto red = makeRef<VxTextFormat>(0xFF0000u);
    auto t = mono("");
    // Four plain strings with three markers between them. The first two enclose blocks 1 and 2;
    // the third opens a section at block 4 that has no end.
    t->applyMarkup(blocks(1) + "<r>" + blocks(2) + "<r>" + blocks(1) + "<r>" + blocks(2),
                   {makeRef<VxTextFormatMarkerPair>(red, String("<r>"))});
    // The unmatched last marker colours the one character after it.
    const char* expect = "WRRWRW";
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(at(*t, blockX(k), kBlockY), expect[k] == 'R' ? 0xFFFF0000u : 0xFFFFFFFFu) << k;
}

// [SECTION] Members by name and destroy

TEST_F(VxTextTest, PropertiesByNameRunTheSetters) {
    auto t = mono("Hi");
    const VxPropertyRegistry& r = t->propertyRegistry();
    // Goes through the registry as a caller that knows just the name would. The field's text
    // changes as well, so the setter ran and not a bare write to the member.
    r.set(t->propertySelf(), "text", "Hello");
    EXPECT_EQ(t->textField->get_text(), "Hello");
    // Numbers turn into border styles, and 2 is the outline. 4 lies outside the styles and throws
    // before anything is stored, so the outline remains.
    r.set(t->propertySelf(), "borderStyle", 2);
    EXPECT_EQ(t->borderStyle, VxTextBorderStyle::OUTLINE);
    EXPECT_THROW(r.set(t->propertySelf(), "borderStyle", 4), platform::Error);
    EXPECT_EQ(t->borderStyle, VxTextBorderStyle::OUTLINE);
    // The limit of the setter applies here too, and 3 becomes 1.
    r.set(t->propertySelf(), "borderQuality", 3.0);
    EXPECT_EQ(t->borderQuality, 1);
    r.set(t->propertySelf(), "color", 0xFF00FF);  // the sprite's member reaches the text's setter
    EXPECT_EQ(*t->get_defaultFormat()->color, 0xFF00FFu);
    r.set(t->propertySelf(), "alignment", "right");
    EXPECT_EQ(t->get_alignment(), VxTextAlign::RIGHT);
    EXPECT_EQ(r.get<Float>(t->propertySelf(), "size"), 16);
    // Neither of these can be written by name, the rebuild mark included.
    EXPECT_THROW(r.set(t->propertySelf(), "embedded", false), platform::Error);
    EXPECT_THROW(r.set(t->propertySelf(), "_regen", true), platform::Error);
}

TEST_F(VxTextTest, ADestroyedTextIgnoresEverything) {
    auto t = mono("Hi");
    t->addFormat(makeRef<VxTextFormat>(0xFF0000u));
    t->destroy();
    // The field, the format and the shadow offset are gone after destroy, so getters have to
    // answer with empty values or 0 instead of reaching through them.
    EXPECT_FALSE(t->textField);
    EXPECT_FALSE(t->get_defaultFormat());
    EXPECT_FALSE(t->shadowOffset);
    EXPECT_FALSE(t->get_font());
    EXPECT_EQ(t->get_fieldWidth(), 0);
    EXPECT_FALSE(t->get_autoSize());
    // The string is still stored, although there is no field left to show it.
    t->set_text("still here");
    EXPECT_EQ(t->text, "still here");
    t->set_fieldWidth(100);
    t->set_size(20);
    t->set_bold(true);
    t->set_color(VxColor(0xFF0000u));
    t->set_font(String("VCR OSD Mono"));
    t->set_alignment(VxTextAlign::CENTER);
    t->applyMarkup("<r>x<r>", {makeRef<VxTextFormatMarkerPair>(makeRef<VxTextFormat>(), String("<r>"))});
    // Direct calls into the rebuild must return quietly too, since late callers may still hold a
    // reference to the text.
    t->regenGraphic();
    t->calcFrame(true);
    EXPECT_EQ(t->get_size(), 0);
}

// [SECTION] Atlases

TEST_F(VxTextTest, StampingOnAnAtlasPacksTheTextAndShowsItFromThere) {
    auto atlas = makeRef<VxAtlas>("texts");
    auto t = mono(blocks(2));
    t->get_width();
    const Ref<VxGraphic> own = t->get_graphic();
    const String key = *own->key;
    // The copy is made before stamping, which releases the text's own graphic and would leave
    // nothing to compare with.
    const Ref<BitmapData> picture = own->bitmap->clone();
    ASSERT_TRUE(t->stampOnAtlas(atlas.get()));
    EXPECT_EQ(t->get_graphic(), atlas->get_graphic());
    EXPECT_FALSE(VxG::bitmap->get(key));  // the text's own graphic is released
    ASSERT_TRUE(t->get_frame() && t->get_frame()->frame);
    EXPECT_EQ(t->get_frame()->frame->width, picture->get_width());
    EXPECT_EQ(t->get_frame()->frame->height, picture->get_height());
    // Paints the packed frame back into a picture of its own, so the comparison covers every
    // pixel, the empty ones around the blocks included.
    const Ref<BitmapData> packed = t->get_frame()->paint();
    for (Int y = 0; y < picture->get_height(); ++y)
        for (Int x = 0; x < picture->get_width(); ++x)
            ASSERT_EQ(packed->getPixel32(x, y), picture->getPixel32(x, y)) << x << "," << y;

    // Stamped frames stay until the text changes, which draws it into a graphic of its own.
    t->get_width();
    // The size query finds nothing stale, so it must not draw the text out of the atlas again.
    EXPECT_EQ(t->get_graphic(), atlas->get_graphic());
    t->set_text(blocks(3));
    t->get_width();
    EXPECT_NE(t->get_graphic(), atlas->get_graphic());
    EXPECT_EQ(t->get_graphic()->key->substr(0, 4), "text");

    // A text the atlas cannot hold keeps its graphic.
    auto small = makeRef<VxAtlas>("small", false, 1, false, makeRef<VxPoint>(8, 8), makeRef<VxPoint>(16, 16));
    const Ref<VxGraphic> kept = t->get_graphic();
    // Three blocks need 3 * 9.6328125 + 4, about 32.9 pixels, and the atlas stops at 16. The
    // refusal must leave the text as it was; a null atlas is refused in the same way.
    EXPECT_FALSE(t->stampOnAtlas(small.get()));
    EXPECT_EQ(t->get_graphic(), kept);
    EXPECT_FALSE(t->stampOnAtlas(nullptr));
}

TEST_F(VxTextTest, FormatCopiesTakeWhatTheyNameAndNoMore) {
    auto t = mono("a\nb");
    platform::TextFormat link(String("VCR OSD Mono"), 16, 0x123456, true, false, true,
                              String("https://example.org"), String("_blank"),
                              platform::TextFormatAlign::RIGHT, 3, 4, 5, 6);
    t->textField->set_defaultTextFormat(link);
    const platform::TextFormat copy = t->dtfCopy();
    EXPECT_EQ(copy.url, "https://example.org");  // kept as data only: text is never clickable
    EXPECT_EQ(copy.target, "_blank");
    EXPECT_EQ(copy.color, 0x123456u);
    EXPECT_EQ(copy.bold, true);
    EXPECT_EQ(copy.underline, true);
    EXPECT_EQ(copy.align, platform::TextFormatAlign::RIGHT);
    // Tests whether these values are set at all, not whether they are zero: the copy leaves the
    // margins, the indent and the leading unset although the source had 3, 4, 5 and 6.
    EXPECT_FALSE(copy.leftMargin || copy.rightMargin || copy.indent || copy.leading);

    // A range's leading reaches the text through the rebuild's copy of its format.
    const Float height = t->textField->get_textHeight();
    // Given no positions when added, the format covers the whole text. Its leading raises the
    // height of the two lines by 5 in total, not by 5 for each.
    auto spaced = makeRef<VxTextFormat>();
    EXPECT_EQ(spaced->set_leading(5), 5);
    EXPECT_EQ(spaced->format.leading, 5);
    t->addFormat(spaced);
    t->get_width();
    EXPECT_DOUBLE_EQ(t->textField->get_textHeight(), height + 5);
}
