#include <gtest/gtest.h>

#include "TooltipTestSupport.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel::test {
namespace {

using TooltipBox = TooltipTest;

TEST_F(TooltipBox, ADefaultBoxIsPaleYellowWithAOnePixelBlackBorder) {
    Ref<VxUITooltip> box = VxUITooltip::create(120, 40);
    EXPECT_EQ(VxUITooltip::getStyleKey(120, 40, *box->style), "120,40,0x00FFFFCA,1,0xFF000000");
    Ref<BitmapData> bkg = box->bkg()->get_pixels();
    ASSERT_TRUE(bkg);
    EXPECT_EQ(bkg->get_width(), 120);
    EXPECT_EQ(bkg->get_height(), 40);
    // The bitmap is opaque: the background's zero alpha byte has no effect.
    EXPECT_EQ(bkg->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(bkg->getPixel32(119, 39), 0xFF000000u);
    EXPECT_EQ(bkg->getPixel32(1, 1), 0xFFFFFFCAu);
    EXPECT_EQ(bkg->getPixel32(60, 20), 0xFFFFFFCAu);
    EXPECT_TRUE(VxG::bitmap->checkCache("120,40,0x00FFFFCA,1,0xFF000000"));
    // The text is black and of size 8.
    EXPECT_EQ(box->titleText()->get_size(), 8);
    EXPECT_EQ(box->titleText()->color.value & 0xFFFFFFu, 0u);
    // The arrow outline is the first member, under everything.
    ASSERT_TRUE(box->arrowBkg());
    EXPECT_EQ(box->get_members().front(), box->arrowBkg());
}

TEST_F(TooltipBox, WithTheDefaultAnchorTheBoxStandsLeftOfItsTargetAndPointsAtIt) {
    Ref<VxUITooltip> box = VxUITooltip::create(100, 50);
    Ref<VxSprite> target = block(400, 100, 60, 30);
    box->show(target.get(), String("Title"), String("Body text"));
    VxSprite& bkg = *box->bkg();
    VxSprite& arrow = *box->arrowSprite();
    VxSprite& outline = *box->arrowBkg();
    EXPECT_EQ(arrow.animation->get_name(), std::optional<String>("right"));
    // The arrow's tip meets the target's left edge (the box is placed before its outline
    // goes round the arrow, so the outline passes it by the border size); tops are level.
    EXPECT_DOUBLE_EQ(arrow.x + arrow.get_width(), 400);
    EXPECT_DOUBLE_EQ(outline.x + outline.get_width(), 401);
    EXPECT_DOUBLE_EQ(box->y, 100);
    EXPECT_DOUBLE_EQ(bkg.y, 100);
    // The arrow overlaps the border by its size and starts that far below the top.
    EXPECT_DOUBLE_EQ(arrow.x, bkg.x + bkg.get_width() - 1);
    EXPECT_DOUBLE_EQ(arrow.y, bkg.y + 1);
    EXPECT_DOUBLE_EQ(outline.x, arrow.x - 1);
    EXPECT_DOUBLE_EQ(outline.y, arrow.y - 1);
    EXPECT_EQ(outline.get_width(), 17);
    // The background holds both texts.
    EXPECT_GE(bkg.x + bkg.get_width(), box->bodyText()->x + box->bodyText()->get_width() - 1);
    EXPECT_GT(box->bodyText()->y, box->titleText()->y);
}

TEST_F(TooltipBox, EqualBoxesShareOneBackgroundAndARepeatedShowPaintsNothing) {
    Ref<VxUITooltip> a = VxUITooltip::create(100, 50);
    Ref<VxUITooltip> b = VxUITooltip::create(100, 50);
    Ref<VxSprite> target = block(300, 200, 20, 20);
    a->show(target.get(), String("Same"), String("Size"));
    b->show(target.get(), String("Same"), String("Size"));
    ASSERT_TRUE(a->bkg()->get_graphic());
    EXPECT_EQ(a->bkg()->get_graphic(), b->bkg()->get_graphic());
    EXPECT_EQ(a->arrowBkg()->get_graphic(), b->arrowBkg()->get_graphic());
    const size_t cached = VxG::bitmap->get_cache().size();
    const Ref<VxGraphic> before = a->bkg()->get_graphic();
    for (int i = 0; i < 3; ++i) a->show(target.get(), String("Same"), String("Size"));
    EXPECT_EQ(VxG::bitmap->get_cache().size(), cached);
    EXPECT_EQ(a->bkg()->get_graphic(), before);
}

TEST_F(TooltipBox, AnAxisThatIsNotAutoSizedKeepsItsSizeOverRepeatedShows) {
    auto style = makeRef<TooltipStyle>();
    style->leftPadding = 5;
    style->rightPadding = 7;
    style->topPadding = 3;
    style->bottomPadding = 2;
    Ref<VxUITooltip> box = VxUITooltip::create(90, 30, nullptr, style);
    Ref<VxSprite> target = block(500, 300, 20, 20);
    Float width = -1, height = -1;
    for (int i = 0; i < 4; ++i) {
        box->show(target.get(), String("T"), String("B"), false, false);
        if (i == 0) {
            width = box->bkg()->get_width();
            height = box->bkg()->get_height();
        }
        EXPECT_DOUBLE_EQ(box->bkg()->get_width(), width) << "show " << i;
        EXPECT_DOUBLE_EQ(box->bkg()->get_height(), height) << "show " << i;
    }
    // The paddings are added once to the size the box was made with.
    EXPECT_DOUBLE_EQ(width, 90 + 12);
    EXPECT_DOUBLE_EQ(height, 30 + 5);
}

TEST_F(TooltipBox, ATitleAloneIsCentredAndAnEmptyTextSitsOnTheBackgroundCorner) {
    auto style = makeRef<TooltipStyle>();
    style->topPadding = style->bottomPadding = 6;
    Ref<VxUITooltip> box = VxUITooltip::create(100, 50, nullptr, style);
    Ref<VxSprite> target = block(400, 100, 60, 60);
    box->show(target.get(), String("Only a title"), std::nullopt);
    VxSprite& bkg = *box->bkg();
    VxUIText& title = *box->titleText();
    VxUIText& body = *box->bodyText();
    const Int titleHeight = num::toInt(title.textField->get_textHeight() + 4);
    const Int H2 = num::toInt(bkg.get_height());
    EXPECT_DOUBLE_EQ(title.y, bkg.y + num::toInt((H2 - 12 - titleHeight) * 0.5) + 6);
    EXPECT_DOUBLE_EQ(body.x, bkg.x);
    EXPECT_DOUBLE_EQ(body.y, bkg.y);
    EXPECT_DOUBLE_EQ(body.get_width(), bkg.get_width());
}

TEST_F(TooltipBox, WithoutABorderNoOutlineIsAMemberAndShowStillWorks) {
    auto style = makeRef<TooltipStyle>();
    style->borderSize = 0;
    Ref<VxUITooltip> box = VxUITooltip::create(100, 50, nullptr, style);
    for (const Ref<VxSprite>& m : box->get_members()) EXPECT_NE(m, box->arrowBkg());
    Ref<VxSprite> target = block(400, 100, 60, 30);
    box->show(target.get(), String("Title"), String());
    ASSERT_TRUE(box->arrowBkg());
    for (const Ref<VxSprite>& m : box->get_members()) EXPECT_NE(m, box->arrowBkg());
    // The arrow is then the box's right edge, touching the target.
    EXPECT_DOUBLE_EQ(box->arrowSprite()->x + box->arrowSprite()->get_width(), 400);
    EXPECT_EQ(box->bkg()->get_pixels()->getPixel32(0, 0), 0xFFFFFFCAu);
}

TEST_F(TooltipBox, AnArrowLeftOfTheBackgroundShiftsTheBackgroundRight) {
    // Right of the target: the arrow points left from the box's left edge.
    auto anchor = makeRef<Anchor>(0, 0, String("right"), String("top"), String("left"), String("top"));
    Ref<VxUITooltip> box = VxUITooltip::create(100, 50, anchor);
    Ref<VxSprite> target = block(100, 100, 40, 30);
    box->show(target.get(), String("Title"), String("Body"));
    EXPECT_EQ(box->arrowSprite()->animation->get_name(), std::optional<String>("left"));
    EXPECT_DOUBLE_EQ(box->x, 140);
    EXPECT_DOUBLE_EQ(box->arrowSprite()->x, 140);
    EXPECT_DOUBLE_EQ(box->arrowBkg()->x, 139);
    EXPECT_DOUBLE_EQ(box->bkg()->x, box->arrowSprite()->x + 15 - 1);
}

TEST_F(TooltipBox, TheHeightLeavesTheTextsOut) {
    auto style = makeRef<TooltipStyle>();
    style->autoSizeVertical = false;
    Ref<VxUITooltip> box = VxUITooltip::create(100, 10, nullptr, style);
    Ref<VxSprite> target = block(400, 100, 60, 30);
    box->show(target.get(), String("Title"), String("A body\nof\nseveral\nlines"), false, true);
    VxUIText& body = *box->bodyText();
    ASSERT_GT(body.y + body.get_height(), box->bkg()->y + box->bkg()->get_height());
    // The arrow outline (17 high) is the tallest thing that counts.
    EXPECT_DOUBLE_EQ(box->get_height(), 17);
}

TEST_F(TooltipBox, AnAnchorGivenToTheBoxIsNeverRewrittenForItsArrow) {
    // Over the target on both axes: the box's own anchor serves as the arrow's.
    auto over = makeRef<Anchor>(4, 6, String("left"), String("top"), String("left"), String("top"));
    Ref<VxUITooltip> box = VxUITooltip::create(100, 50, over);
    EXPECT_EQ(box->arrowAnchor(), over);
    // Beside the target again: the arrow's placement must not land in that record.
    box->set_anchor(makeRef<Anchor>(0, 0, String("left"), String("top"), String("right"), String("top")));
    EXPECT_NE(box->arrowAnchor(), over);
    EXPECT_EQ(over->x->offset, 4);
    EXPECT_EQ(over->y->offset, 6);
    EXPECT_EQ(over->x->side, std::optional<String>("left"));
    EXPECT_EQ(over->x->flush, std::optional<String>("left"));
}

TEST_F(TooltipBox, AMissingArrowImageShowsNoArrowAndNoStandIn) {
    auto style = makeRef<TooltipStyle>();
    style->arrow = VxGraphicAsset(String("nowhere/arrow.png"));
    TraceCapture traces;
    Ref<VxUITooltip> box = VxUITooltip::create(100, 50, nullptr, style);
    Ref<VxSprite> target = block(400, 100, 60, 30);
    box->show(target.get(), String("T"), String("B"));
    ASSERT_TRUE(box->arrowSprite()->get_pixels());
    EXPECT_EQ(box->arrowSprite()->get_pixels()->getPixel32(0, 0) >> 24, 0u);
    bool traced = false;
    for (const String& l : traces.lines) traced |= l.find("nowhere/arrow.png") != String::npos;
    EXPECT_TRUE(traced);
}

}  // namespace
}  // namespace vexel::test
