/*
 * Drives a drop-down menu with simulated clicks and with direct calls. The first test follows one
 * choice from the press on the header to the callback and the event, the second covers the drop
 * direction, selection and replacing of entries, and the last hiding and destroying. Menus from
 * menuOf use the entries' positions as ids, so "Hard" has the id "2"; makeStrIdLabelArray without
 * its second argument uses the label as the id.
 */
#include <gtest/gtest.h>

#include "FormTestSupport.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"

namespace vexel::test {
namespace {

Ref<VxUIDropDownMenu> menuOf(Float x, Float y, std::vector<String> labels,
                             VxUIDropDownMenu::Callback cb = nullptr) {
    return makeRef<VxUIDropDownMenu>(x, y, VxUIDropDownMenu::makeStrIdLabelArray(labels, true),
                                     std::move(cb));
}

TEST(DropDownMenu, OpensChoosesClosesAndReportsAfterTheCallback) {
    FormEngine t;
    std::vector<String> order;
    auto m = menuOf(100, 100, {"Easy", "Normal", "Hard"}, [&](const String& name) {
        order.push_back("callback " + name);
        // Runs inside the callback and pins the order: the menu's own event must not have been
        // sent yet at this point.
        EXPECT_TRUE(t.state().events.empty() || t.state().events.back().name != "click_dropdown");
    });
    // Set before the click, because the event further down is expected to carry these parameters
    // along.
    m->set_params(VxUIParams{VxUIValue(String("difficulty"))});
    t.state().add(m);
    t.step();
    // The first entry is selected from the start, without a click and without the callback being
    // called.
    EXPECT_EQ(m->get_selectedId(), std::optional<String>("0"));
    EXPECT_EQ(m->header->text->text, "Easy");
    EXPECT_FALSE(m->isOpen());
    ASSERT_EQ(m->list.size(), 3u);
    EXPECT_FALSE(m->list[0]->visible);
    EXPECT_DOUBLE_EQ(m->header->button->width, 120) << "the whole header opens the list";

    t.click(130, 110);  // on the header's text: its button spans the header
    EXPECT_TRUE(m->isOpen());
    EXPECT_TRUE(m->list[2]->visible);
    ASSERT_FALSE(t.state().focus.empty());
    EXPECT_EQ(t.state().focus.back(), (std::pair<Bool, IVxUIWidget*>(true, m.get())));
    // Header and items are 20 high, so the items start at 120, 140 and 160, and a click at y = 165
    // hits the third.
    EXPECT_DOUBLE_EQ(m->list[0]->y, 120);
    EXPECT_DOUBLE_EQ(m->list[2]->y, 160);

    t.state().events.clear();
    t.click(130, 165);  // "Hard"
    EXPECT_EQ(m->get_selectedId(), std::optional<String>("2"));
    EXPECT_EQ(m->get_selectedLabel(), std::optional<String>("Hard"));
    EXPECT_EQ(m->header->text->text, "Hard");
    EXPECT_FALSE(m->isOpen());
    EXPECT_EQ(t.state().focus.back().first, false);
    const std::vector<FormEvent> clicks = t.state().named("click_dropdown");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].data.as<String>(), "2");
    EXPECT_EQ(clicks[0].sender, m.get());
    ASSERT_TRUE(clicks[0].params);
    EXPECT_EQ((*clicks[0].params)[0].as<String>(), "difficulty");
    EXPECT_EQ(order, (std::vector<String>{"callback 2"}));
    EXPECT_TRUE(t.state().named("click_button").empty()) << "item buttons are silent";

    // A press outside closes the list.
    t.click(130, 110);
    EXPECT_TRUE(m->isOpen());
    t.moveMouse(600, 600);
    t.step();
    t.left(true);
    t.step();
    // The mouse button is still down here: the list closes on the press and does not wait for the
    // release.
    EXPECT_FALSE(m->isOpen());
    t.left(false);
    t.step();
}

TEST(DropDownMenu, DirectionSelectionAndData) {
    FormEngine t;
    // 720 high: 5 items of 20 below a header at y fit up to y = 600.
    struct Case {
        Float y;
        VxUIDropDownMenuDropDirection dir;
        // At 600 the list ends at 600 + 20 + 5 * 20 = 720 and just fits; at 601 it would end at
        // 721, so it opens upwards from 501. An explicit direction is obeyed even where the list
        // leaves the screen, as with Up at 0, which puts the panel at -100.
        bool up;
    } cases[] = {{600, VxUIDropDownMenuDropDirection::Automatic, false},
                 {601, VxUIDropDownMenuDropDirection::Automatic, true},
                 {700, VxUIDropDownMenuDropDirection::Down, false},
                 {0, VxUIDropDownMenuDropDirection::Up, true}};
    for (const Case& c : cases) {
        auto m = menuOf(0, c.y, {"a", "b", "c", "d", "e"});
        m->set_dropDirection(c.dir);
        EXPECT_EQ(m->dropsUp(), c.up) << c.y;
        EXPECT_DOUBLE_EQ(m->dropPanel->y, c.up ? c.y - 100 : c.y + 20) << c.y;
        EXPECT_DOUBLE_EQ(m->list[0]->y, m->dropPanel->y);
    }
    EXPECT_EQ(dropDirectionByName("Up"), VxUIDropDownMenuDropDirection::Up);
    // Names are matched with their case, and an unknown one gives no value rather than a default.
    EXPECT_EQ(dropDirectionByName("up"), std::nullopt);

    auto m = menuOf(10, 10, {"a", "b", "c"});
    m->set_selectedId("1");
    EXPECT_EQ(m->get_selectedLabel(), std::optional<String>("b"));
    m->set_selectedId("9");
    // An unknown id leaves the earlier selection alone.
    EXPECT_EQ(m->get_selectedId(), std::optional<String>("1"));
    m->set_selectedLabel("c");
    EXPECT_EQ(m->get_selectedId(), std::optional<String>("2"));
    m->changeLabelByIndex(0, "A");
    // There is no entry 7, so this call must pass without effect.
    m->changeLabelByIndex(7, "x");
    m->changeLabelById("1", "B");
    EXPECT_EQ(m->getBtnByIndex(0)->get_label()->text, "A");
    EXPECT_EQ(m->getBtnById("1")->get_label()->text, "B");
    EXPECT_FALSE(m->getBtnByIndex(-1));
    EXPECT_FALSE(m->getBtnById("nope"));
    // The renamed entries are not the selected one, so the header keeps its text.
    EXPECT_EQ(m->header->text->text, "c");

    t.state().add(m);
    // Holding a reference keeps the button alive after the list shrinks, so that the menu can
    // still be asked about it.
    Ref<VxUIButton> surplus = m->list[2];
    m->setData(VxUIDropDownMenu::makeStrIdLabelArray({"x", "y"}));
    EXPECT_EQ(m->list.size(), 2u);
    EXPECT_FALSE(m->hasThis(surplus.get()));
    // New data starts over at the first entry; the earlier choice is not carried over by position.
    EXPECT_EQ(m->get_selectedId(), std::optional<String>("x"));
    EXPECT_DOUBLE_EQ(m->dropPanel->height, 40);
    m->setData(VxUIDropDownMenu::makeStrIdLabelArray({"p", "q", "r", "s"}));
    ASSERT_EQ(m->list.size(), 4u);
    // Buttons added for the longer list follow its closed state and belong to the menu at once.
    EXPECT_FALSE(m->list[3]->visible);
    EXPECT_TRUE(m->hasThis(m->list[3].get()));
    EXPECT_EQ(m->header->text->text, "p");

    // An empty list selects nothing and keeps the header.
    m->setData(VxUIDropDownMenu::Items{});
    EXPECT_TRUE(m->list.empty());
    EXPECT_EQ(m->header->text->text, "p");
    auto empty = makeRef<VxUIDropDownMenu>(0, 0, VxUIDropDownMenu::Items{});
    EXPECT_EQ(empty->get_selectedId(), std::nullopt);

    auto ids = VxUIDropDownMenu::makeStrIdLabelArray({"a", "b"}, true);
    EXPECT_EQ(ids[1]->name, "1");
    EXPECT_EQ(ids[1]->label, "b");
}

TEST(DropDownMenu, HidingKeepsTheListStateAndDestroyMidUseIsSafe) {
    FormEngine t;
    auto m = menuOf(50, 50, {"a", "b"});
    t.state().add(m);
    m->showList(true);
    m->set_visible(false);
    EXPECT_FALSE(m->header->visible);
    // Hiding the menu leaves the panel's own flag set; this is how the open list comes back when
    // the menu is shown again.
    EXPECT_TRUE(m->dropPanel->visible);
    m->set_visible(true);
    EXPECT_TRUE(m->isOpen());
    EXPECT_TRUE(m->list[1]->visible);

    m->destroy();
    EXPECT_FALSE(m->dropPanel);
    EXPECT_TRUE(m->list.empty());
    // A second destroy must do nothing. The click after it lands where the header was, while the
    // state still holds the destroyed menu.
    m->destroy();
    t.click(60, 60);
}

}  // namespace
}  // namespace vexel::test
