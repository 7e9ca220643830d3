/*
 * Checks a list that shows the members fitting its viewport, parks the rest and offers arrow
 * buttons labelled with how many are hidden. Tests of clicks run in a full engine and step it once
 * before clicking, while the layout tests use a fixture with statics and widget images but no
 * window. Setting the scroll index, the size or the spacing lays the list out again, and
 * visibility, positions, counts and button membership all follow from that one layout. Visibility
 * is compared as a string of 1 and 0, one digit for each member.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FormTestSupport.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIList.h"
#include "vexel/addons/ui/VxUISprite.h"

namespace vexel::test {
namespace {

// A solid picture of the given size, so that the layout has known extents to stack.
Ref<VxSprite> item(Int w, Int h) {
    auto s = makeRef<VxUISprite>();
    s->makeGraphic(w, h, 0xFFFFFFFFu);
    return s;
}

// Builds one member for each height, all of the same width, in the order in which the list will
// stack them.
std::vector<Ref<VxSprite>> items(const std::vector<Int>& heights, Int w = 40) {
    std::vector<Ref<VxSprite>> out;
    for (Int h : heights) out.push_back(item(w, h));
    return out;
}

// Gives "?" for a sprite that is no widget button or has no label, so that a wrong button fails
// the comparison instead of crashing the test.
String labelOf(const Ref<VxSprite>& button) {
    auto* b = dynamic_cast<VxUIButton*>(button.get());
    return b && b->get_label() ? b->get_label()->text : String("?");
}

// The engine without a window, with the widget images.
class UIListTest : public ::testing::Test {
protected:
    TempDir dir;
    // The statics come up before the images are registered and go down after the assets are reset.
    // The directory is a member, so it outlives the destructor's body and is still there when the
    // assets are reset.
    UIListTest() {
        VxG::initStatics();
        registerWidgetAssets(dir);
    }
    ~UIListTest() override {
        platform::Assets::reset();
        VxG::destroyStatics();
    }
};

// Which members are shown, as a string of 1 and 0.
std::string shown(const std::vector<Ref<VxSprite>>& members) {
    std::string s;
    for (const Ref<VxSprite>& m : members) s += m->visible ? '1' : '0';
    return s;
}

// Three members of 30 fill 90 of the 100, and a fourth would need 120. Each click on an arrow
// moves the scroll index by one member, not by a page.
TEST(UIList, PagesWithItsArrowButtonsAndParksWhatDoesNotFit) {
    FormEngine t;
    const std::vector<Ref<VxSprite>> members = items({30, 30, 30, 30, 30});
    auto list = makeRef<VxUIList>(50, 40, members, 0, 100);
    t.state().add(list);
    t.step();

    EXPECT_EQ(shown(members), "11100");
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(members[size_t(i)]->y, 40 + 30 * i) << i;
    EXPECT_DOUBLE_EQ(members[0]->x, 50);
    EXPECT_DOUBLE_EQ(members[3]->x, 0) << "parked";
    EXPECT_DOUBLE_EQ(members[3]->y, 0);
    EXPECT_FALSE(members[3]->active);
    EXPECT_EQ(list->amountPrevious, 0);
    EXPECT_EQ(list->amountNext, 2);
    EXPECT_FALSE(list->hasThis(list->prevButton.get()));
    ASSERT_TRUE(list->hasThis(list->nextButton.get()));
    EXPECT_EQ(labelOf(list->nextButton), "2 more...");
    // Vertical: the next button sits below the viewport.
    EXPECT_DOUBLE_EQ(list->nextButton->y, 40 + 100 + 2);
    EXPECT_DOUBLE_EQ(list->nextButton->x, 50);

    // The click position is taken from the button as it was laid out, at its centre, so the test
    // does not depend on the size of the button.
    const VxSprite& next = *list->nextButton;
    t.click(int(next.x + next.width / 2), int(next.y + next.height / 2));
    EXPECT_EQ(list->get_scrollIndex(), 1);
    EXPECT_EQ(shown(members), "01110");
    EXPECT_DOUBLE_EQ(members[0]->x, 0);
    EXPECT_DOUBLE_EQ(members[0]->y, 0);
    EXPECT_DOUBLE_EQ(members[1]->y, 40);
    ASSERT_TRUE(list->hasThis(list->prevButton.get()));
    ASSERT_TRUE(list->hasThis(list->nextButton.get()));
    EXPECT_EQ(labelOf(list->prevButton), "1 more...");
    EXPECT_EQ(labelOf(list->nextButton), "1 more...");
    EXPECT_DOUBLE_EQ(list->prevButton->y, 40 - list->prevButton->height - 2);

    // Back with the previous button; the members were never removed.
    const VxSprite& prev = *list->prevButton;
    t.click(int(prev.x + prev.width / 2), int(prev.y + prev.height / 2));
    EXPECT_EQ(list->get_scrollIndex(), 0);
    EXPECT_EQ(shown(members), "11100");
    EXPECT_FALSE(list->hasThis(list->prevButton.get()));
    // Members scrolled out of view are hidden and parked at (0, 0) but stay in the group.
    for (const Ref<VxSprite>& m : members) EXPECT_TRUE(list->hasThis(m.get()));
}

// A member is shown whole or not at all. At first 40 + 50 = 90 fits and the next 30 does not. At
// scroll index 2, 30 + 20 = 50 fits, and 60 more would make 110.
TEST(UIList, MixedHeightsPageByWholeMembers) {
    FormEngine t;
    const std::vector<Ref<VxSprite>> members = items({40, 50, 30, 20, 60});
    auto list = makeRef<VxUIList>(200, 100, members, 0, 100);
    t.state().add(list);
    t.step();
    EXPECT_EQ(shown(members), "11000");
    EXPECT_EQ(labelOf(list->nextButton), "3 more...");
    // Looks the button up anew at each call, because the layout can move it between clicks.
    const auto clickNext = [&] {
        const VxSprite& next = *list->nextButton;
        t.click(int(next.x + next.width / 2), int(next.y + next.height / 2));
    };
    clickNext();
    // 50 + 30 + 20 fill the viewport exactly.
    EXPECT_EQ(shown(members), "01110");
    // The last shown member starts below the 50 and the 30 in front of it, 80 under the list's
    // top.
    EXPECT_DOUBLE_EQ(members[3]->y, 100 + 80);
    EXPECT_EQ(list->amountNext, 1);
    EXPECT_EQ(labelOf(list->prevButton), "1 more...");
    clickNext();
    EXPECT_EQ(shown(members), "00110");
    EXPECT_EQ(list->amountPrevious, 2);
    EXPECT_EQ(list->amountNext, 1);
    EXPECT_EQ(labelOf(list->prevButton), "2 more...");
}

TEST_F(UIListTest, WhatFitsAndWhatTheCountsSay) {
    struct Case {
        const char* what;
        std::vector<Int> heights;
        Float viewport;
        Int scroll;
        std::string shown;
        Int next;
    };
    // The next count is the number of members behind the last one shown, so a member skipped in
    // between does not count: in the first case 60 + 50 is too much, 60 + 30 fits, and the count
    // is 0. With none shown the count is one less than the number of members, hence 1 for two
    // members and -1 for an empty list.
    const Case cases[] = {
        {"a smaller later member still fits", {60, 50, 30}, 100, 0, "101", 0},
        {"a viewport of 0 is no limit", {60, 50, 30, 90}, 0, 1, "0111", 0},
        {"a negative viewport is no limit", {60, 50}, -5, 0, "11", 0},
        {"scrolled past the end", {10, 10}, 100, 5, "00", 1},
        {"no members", {}, 100, 0, "", -1},
    };
    for (const Case& c : cases) {
        const std::vector<Ref<VxSprite>> members = items(c.heights);
        auto list = makeRef<VxUIList>(0, 0, members, 0, c.viewport);
        list->set_scrollIndex(c.scroll);
        EXPECT_EQ(shown(members), c.shown) << c.what;
        EXPECT_EQ(list->amountNext, c.next) << c.what;
        EXPECT_EQ(list->amountPrevious, c.scroll) << c.what;
        // The button is in the group only while its count is above 0, so both 0 and -1 keep it
        // out.
        EXPECT_EQ(list->hasThis(list->nextButton.get()), c.next > 0) << c.what;
        list->destroy();
    }
}

TEST_F(UIListTest, HorizontalStackingSpacingAndTheMoreString) {
    const std::vector<Ref<VxSprite>> members = {item(30, 10), item(30, 10), item(30, 10), item(30, 10)};
    auto list = makeRef<VxUIList>(10, 5, members, 100, 0, "<X> left, <X>!", VxUIList::STACK_HORIZONTAL, 5);
    // 30 + 5 + 30 + 5 + 30 = 100 fits exactly; the fourth does not.
    EXPECT_EQ(shown(members), "1110");
    EXPECT_DOUBLE_EQ(members[1]->x, 10 + 35);
    EXPECT_DOUBLE_EQ(members[2]->x, 10 + 70);
    EXPECT_DOUBLE_EQ(members[2]->y, 5);
    // Both places of the mark in the text are replaced by the number.
    EXPECT_EQ(labelOf(list->nextButton), "1 left, 1!");
    EXPECT_EQ(list->getMoreString(12), "12 left, 12!");
    // The horizontal buttons sit left and right of the viewport.
    EXPECT_DOUBLE_EQ(list->nextButton->x, 10 + 100 + 2);
    list->set_scrollIndex(1);
    EXPECT_DOUBLE_EQ(list->prevButton->x, 10 - list->prevButton->width - 2);

    list->set_moreString("more");
    EXPECT_EQ(labelOf(list->prevButton), "more");
    // With no spacing and a width of 60, two members of 30 fit exactly. The scroll index of 1 from
    // above still holds, so these are the second and the third, and one is left after them.
    list->set_spacing(0);
    list->set_width(60);
    EXPECT_EQ(shown(members), "0110");
    EXPECT_EQ(list->amountNext, 1);
    EXPECT_DOUBLE_EQ(list->get_width(), 60) << "the viewport, not the members' extent";
    list->destroy();
}

TEST_F(UIListTest, VisibilityAndAddingGoThroughTheLayout) {
    const std::vector<Ref<VxSprite>> members = items({40, 40, 40});
    auto list = makeRef<VxUIList>(0, 0, members, 0, 100);
    EXPECT_EQ(shown(members), "110");
    list->set_visible(false);
    EXPECT_FALSE(list->visible);
    EXPECT_EQ(shown(members), "110")
        << "the members that fit are shown again; the list's flag hides them all";
    list->set_visible(true);

    // The list now holds 40, 40, 40 and 30. The first two take 80 of the 100, and neither of the
    // others fits in the remaining 20, so the refreshed count is 2.
    Ref<VxSprite> small = item(40, 30);
    list->safeAdd(small);
    EXPECT_EQ(list->amountNext, 1) << "safeAdd does not refresh";
    list->refreshList();
    EXPECT_EQ(list->amountNext, 2);
    list->set_height(200);
    EXPECT_EQ(shown(members) + (small->visible ? "1" : "0"), "1111");
    // A later, smaller member fits where a larger one did not.
    list->set_height(90);
    EXPECT_EQ(shown(members) + (small->visible ? "1" : "0"), "1100");
    list->set_height(200);
    EXPECT_FALSE(list->hasThis(list->nextButton.get()));

    // A scroll index is not clamped.
    list->onClick(-1);
    EXPECT_EQ(list->get_scrollIndex(), -1);
    EXPECT_EQ(shown(members), "111");
    EXPECT_FALSE(list->hasThis(list->prevButton.get()));

    list->destroy();
    EXPECT_FALSE(list->prevButton);
    EXPECT_FALSE(list->prevButtonOffset);
    // Destroying twice must be tolerated, after the first call has already cleared the buttons and
    // their offsets.
    list->destroy();
}

TEST(UIList, GivenArrowButtonsAreWiredOnlyWhenTheyAreWidgetButtons) {
    FormEngine t;
    Ref<VxUIButton> prev = VxUIButton::create(0, 0, String("up"));
    // Any other sprite is placed and shown, but scrolls nothing.
    auto next = makeRef<VxUISprite>();
    next->makeGraphic(20, 20, 0xFF00FF00u);
    const std::vector<Ref<VxSprite>> members = items({30, 30, 30});
    // The two points are the offsets of the previous and the next button, added to their usual
    // places. The next button lands at 50 + 60 + 3 + 2 = 115: top, viewport height, offset and
    // gap.
    auto list =
        makeRef<VxUIList>(100, 50, members, 0, 60, VxUIList::DEFAULT_MORE_STRING, VxUIList::STACK_VERTICAL, 0,
                          VxPoint::get(10, 0), VxPoint::get(5, 3), prev, next);
    t.state().add(list);
    t.step();
    ASSERT_TRUE(list->hasThis(next.get()));
    EXPECT_DOUBLE_EQ(next->x, 100 + 5);
    EXPECT_DOUBLE_EQ(next->y, 50 + 60 + 3 + 2);
    t.click(int(next->x + 10), int(next->y + 10));
    EXPECT_EQ(list->get_scrollIndex(), 0) << "not wired";

    // Nothing lies before the first member at index 0, so the list has to be scrolled for the
    // previous button to become a member that can be clicked.
    list->set_scrollIndex(1);
    ASSERT_TRUE(list->hasThis(prev.get()));
    EXPECT_DOUBLE_EQ(prev->x, 100 + 10);
    EXPECT_EQ(prev->get_label()->text, "1 more...");
    t.click(int(prev->x + prev->width / 2), int(prev->y + prev->height / 2));
    EXPECT_EQ(list->get_scrollIndex(), 0);
    EXPECT_EQ(VxClass::of(*list).name(), "vexel.addons.ui.VxUIList");
    EXPECT_EQ(list->propertyRegistry().get<Float>(list->propertySelf(), "STACK_VERTICAL"), 1);
    // Writing the property by name has the effect of the setter: the list is laid out again and
    // only the last member is shown.
    list->propertyRegistry().set(list->propertySelf(), "scrollIndex", 2);
    EXPECT_EQ(shown(members), "001");

    // A button that outlives its list (not a member then, so not destroyed with it) no longer
    // scrolls it.
    list->set_scrollIndex(0);
    ASSERT_FALSE(list->hasThis(prev.get()));
    list->destroy();
    // The button keeps its handler object, and only the callback into the list is cleared.
    ASSERT_TRUE(prev->onUp);
    EXPECT_FALSE(prev->onUp->callback);
}

}  // namespace
}  // namespace vexel::test
