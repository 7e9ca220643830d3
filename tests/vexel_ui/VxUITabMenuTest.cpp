/*
 * Checks a tab menu: how it orders and places its tabs, which group it shows, and how it copes
 * with equal names, no tabs or a new back panel. Tabs are made from records or handed over as
 * finished buttons, and the selected tab's name decides which group is visible. Tabs, panel and
 * groups share one member list whose order is the drawing order, so tests compare positions in it.
 * The fixture tests call the menu directly, while the last one runs it in an engine, clicks on it
 * and reads the recorded events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FormTestSupport.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUITabMenu.h"

namespace vexel::test {
namespace {

// Uses the same string for both fields of a record, so that a tab's label can be compared with its
// name.
std::vector<Ref<StrNameLabel>> records(const std::vector<String>& names) {
    std::vector<Ref<StrNameLabel>> out;
    for (const String& n : names) out.push_back(makeRef<StrNameLabel>(n, n));
    return out;
}

// A null tab gives the word null, so a failed lookup shows as a mismatch in the test's output and
// not as a crash.
String nameOf(const Ref<VxSprite>& tab) { return tab ? asWidget(tab.get())->get_name() : String("null"); }

std::string order(const VxUITabMenu& m) {
    std::string s;
    for (const Ref<VxSprite>& t : m.get_tabs()) s += (s.empty() ? "" : " ") + nameOf(t);
    return s;
}

// Makes a group with a single 10 by 10 sprite at 5, 5. The menu pairs a group with a tab by this
// name.
Ref<VxUIGroup> groupNamed(const String& name) {
    auto g = makeRef<VxUIGroup>();
    g->name = name;
    auto s = makeRef<VxSprite>(5, 5);
    s->makeGraphic(10, 10, 0xFFFFFFFFu);
    g->add(s);
    return g;
}

// Gives the position in the member list, where a later member is drawn over an earlier one, or -1
// if the sprite is not a member.
Int memberIndex(VxUITabMenu& m, const VxSprite* s) {
    const auto& members = m.get_members();
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].get() == s) return Int(i);
    return -1;
}

// Sets up the statics and then the widget images for each test, and takes them down in the reverse
// order. The directory is a member, so it is still there while the destructor's body resets the
// assets.
class UITabMenuTest : public ::testing::Test {
protected:
    TempDir dir;
    UITabMenuTest() {
        VxG::initStatics();
        registerWidgetAssets(dir);
    }
    ~UITabMenuTest() override {
        platform::Assets::reset();
        VxG::destroyStatics();
    }
};

TEST_F(UITabMenuTest, TabsStandInNameOrderAlongThePanelsTop) {
    auto m = makeRef<VxUITabMenu>(nullptr, std::nullopt, records({"Song", "Section", "Note", "Charting"}));
    EXPECT_EQ(order(*m), "Charting Note Section Song");
    EXPECT_EQ(m->get_numTabs(), 4);
    Float right = 0;
    for (const Ref<VxSprite>& t : m->get_tabs()) {
        // Each tab has to start where the one before it ends; right adds up the widths seen so
        // far.
        EXPECT_DOUBLE_EQ(t->x, right) << nameOf(t);
        EXPECT_DOUBLE_EQ(t->y, 0);
        right += t->width;
        auto* b = dynamic_cast<VxUIButton*>(t.get());
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->has_toggle);
        EXPECT_EQ(b->get_label()->text, nameOf(t)) << "labelled by the record";
        EXPECT_EQ(b->get_label()->borderStyle, VxTextBorderStyle::OUTLINE);
    }
    const VxSprite& first = *m->getFirstTab();
    EXPECT_DOUBLE_EQ(m->getBack()->y, first.y + first.height - 2) << "the panel overlaps the tabs by 2";
    EXPECT_DOUBLE_EQ(m->get_width(), 200);
    // The panel is 200 high and shares 2 pixels with the tabs, so those 2 count once in the total
    // height.
    EXPECT_DOUBLE_EQ(m->get_height(), 200 + first.height - 2);
    // A new menu has nothing selected: the index is -1 and the id is empty until a group is added
    // or a tab is chosen.
    EXPECT_EQ(m->get_selected_tab(), -1);
    EXPECT_EQ(m->get_selected_tab_id(), "");
    EXPECT_EQ(VxClass::of(*m).name(), "vexel.addons.ui.VxUITabMenu");
    EXPECT_EQ(m->propertyRegistry().get<String>(m->propertySelf(), "CLICK_EVENT"), "tab_menu_click");
    m->destroy();
}

TEST_F(UITabMenuTest, StretchedTabsShareThePanelsWidth) {
    struct Case {
        Float width;
        std::vector<Float> widths;
        std::vector<Float> xs;
    };
    // 300 splits evenly into four times 75. In 302 the two pixels left over go to the first two
    // tabs, and each x is the sum of the widths before it: 76 + 76 = 152, then 152 + 75 = 227.
    const Case cases[] = {
        {300, {75, 75, 75, 75}, {0, 75, 150, 225}},
        // Resized to 76.5, 76.5, 75.5 and 75.5; a skin has whole pixels.
        {302, {76, 76, 75, 75}, {0, 76, 152, 227}},
    };
    for (const Case& c : cases) {
        // The fourth argument is the offset, none here, and the fifth turns stretching on.
        auto m = makeRef<VxUITabMenu>(nullptr, std::nullopt, records({"d", "c", "b", "a"}), nullptr, true);
        m->resize(c.width, 400);
        const Float tabHeight = m->getFirstTab()->height;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(m->get_tabs()[i]->width, c.widths[i]) << c.width << " tab " << i;
            EXPECT_DOUBLE_EQ(m->get_tabs()[i]->x, c.xs[i]) << c.width << " tab " << i;
            EXPECT_DOUBLE_EQ(m->get_tabs()[i]->height, tabHeight);
        }
        EXPECT_DOUBLE_EQ(m->getBack()->width, c.width);
        // The panel gets the requested height less one whole tab; the overlap of 2 is not added
        // back.
        EXPECT_DOUBLE_EQ(m->getBack()->height, 400 - tabHeight);
        m->destroy();
    }

    // Spaced tabs, moved by an offset.
    auto m =
        makeRef<VxUITabMenu>(nullptr, std::nullopt, records({"a", "b"}), VxPoint::get(3, 4), false, 10.0);
    const VxSprite& a = *m->get_tabs()[0];
    EXPECT_DOUBLE_EQ(a.x, 3);
    EXPECT_DOUBLE_EQ(a.y, 4);
    EXPECT_DOUBLE_EQ(m->get_tabs()[1]->x, 3 + a.width + 10);
    // The offset moves the tabs but not the panel. With a.y at 4 the two fours cancel out, which
    // leaves a.height - 2, the same place as without an offset.
    EXPECT_DOUBLE_EQ(m->getBack()->y, a.y + a.height - 2 - 4);
    m->destroy();
}

TEST_F(UITabMenuTest, GroupsShowOnlyWithTheirTabAndTheSelectedTabIsDrawnInFront) {
    auto m = makeRef<VxUITabMenu>(nullptr, std::nullopt, records({"b", "a", "c"}));
    // Moving the menu away from 0, 0 makes a group placed without regard to the menu's position
    // show up in the check of its y.
    m->set_x(20);
    m->set_y(10);
    Ref<VxUIGroup> ga = groupNamed("a"), gb = groupNamed("b"), stray = groupNamed("zzz");
    m->addGroup(ga);
    // The first group selects the first tab in name order.
    EXPECT_EQ(m->get_selected_tab_id(), "a");
    EXPECT_EQ(m->get_selected_tab(), 0);
    EXPECT_DOUBLE_EQ(ga->y, m->getBack()->y) << "its top at the panel's top";
    EXPECT_TRUE(ga->visible);
    m->addGroup(gb);
    m->addGroup(stray);
    // Later groups do not change the selection, and a group whose tab is not selected is inactive
    // as well as hidden.
    EXPECT_TRUE(ga->visible && ga->active);
    EXPECT_FALSE(gb->visible || gb->active);
    EXPECT_FALSE(stray->visible) << "no tab of that name";
    // The menu refuses itself as a group, so the count stays at the three real ones.
    m->addGroup(m);
    EXPECT_EQ(m->get_tab_groups().size(), 3u);

    m->set_selected_tab(1);
    EXPECT_EQ(m->get_selected_tab_id(), "b");
    EXPECT_TRUE(gb->visible);
    EXPECT_FALSE(ga->visible);
    // The panel's position splits the list: the selected tab must come after it and the other tabs
    // before it, and groups come after them all.
    const Int back = memberIndex(*m, m->getBack().get());
    EXPECT_GT(memberIndex(*m, m->get_tabs()[1].get()), back) << "selected: in front of the panel";
    EXPECT_LT(memberIndex(*m, m->get_tabs()[0].get()), back);
    EXPECT_LT(memberIndex(*m, m->get_tabs()[2].get()), back);
    EXPECT_GT(memberIndex(*m, gb.get()), memberIndex(*m, m->get_tabs()[1].get()))
        << "groups above everything";
    EXPECT_TRUE(dynamic_cast<IVxUIButton*>(m->get_tabs()[1].get())->get_toggled());

    // An index below 0 or past the last tab, which is 2 here, clears the selection: no tab stays
    // toggled and no group stays visible.
    for (Int bad : {-1, 3, 99}) {
        EXPECT_EQ(m->set_selected_tab(bad), -1);
        EXPECT_EQ(m->get_selected_tab_id(), "");
        for (const Ref<VxSprite>& t : m->get_tabs())
            EXPECT_FALSE(dynamic_cast<IVxUIButton*>(t.get())->get_toggled());
        EXPECT_FALSE(ga->visible || gb->visible || stray->visible);
    }
    // Tab c has no group, but it can still be selected.
    EXPECT_EQ(m->set_selected_tab_id("c"), "c");
    EXPECT_EQ(m->get_selected_tab(), 2);

    // The name is tried first and the index serves as a fallback. An index outside the tabs, such
    // as 3 or -1, gives null. For groups the index counts in the order they were added, so 0 is
    // ga.
    EXPECT_EQ(nameOf(m->getTab("b")), "b");
    EXPECT_EQ(nameOf(m->getTab("none", 2)), "c");
    EXPECT_EQ(m->getTab("none", 3), nullptr);
    EXPECT_EQ(m->getTab("none", -1), nullptr);
    EXPECT_EQ(m->getTabGroup("zzz"), stray);
    EXPECT_EQ(m->getTabGroup("none", 0), ga);

    // The menu passes the flag on to each of its tabs.
    m->set_skipButtonUpdate(true);
    for (const Ref<VxSprite>& t : m->get_tabs())
        EXPECT_TRUE(dynamic_cast<IVxUIClickable*>(t.get())->get_skipButtonUpdate());
    // After the first destroy() the tabs and the panel are gone, and a second call must cope with
    // that.
    m->destroy();
    EXPECT_EQ(m->get_numTabs(), 0);
    EXPECT_EQ(m->getBack(), nullptr);
    m->destroy();
}

TEST_F(UITabMenuTest, EqualNamesAndEmptyMenusDoNotFail) {
    // Many equal names: a comparison that says "before" both ways would let a sort run wild.
    std::vector<Ref<VxSprite>> tabs;
    // The label holds the original position while names repeat: 14 buttons are called same (0, 3
    // and so on up to 39) and the other 26 other.
    for (int i = 0; i < 40; ++i) {
        Ref<VxUIButton> b = VxUIButton::create(0, 0, String(std::to_string(i)));
        b->name = i % 3 == 0 ? "same" : "other";
        tabs.push_back(b);
    }
    auto m = makeRef<VxUITabMenu>(nullptr, tabs);
    // Equal names keep the order they came in.
    std::vector<String> labels;
    for (const Ref<VxSprite>& t : m->get_tabs())
        labels.push_back(dynamic_cast<VxUIButton*>(t.get())->get_label()->text);
    // The name other sorts before same, so the expected list takes those labels first, each set in
    // rising order.
    std::vector<String> expected;
    for (int i = 0; i < 40; ++i)
        if (i % 3 != 0) expected.push_back(std::to_string(i));
    for (int i = 0; i < 40; ++i)
        if (i % 3 == 0) expected.push_back(std::to_string(i));
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(VxUITabMenu::sortTabs(*tabs[0], *tabs[3]), -1) << "equal names: -1 both ways";
    EXPECT_EQ(VxUITabMenu::sortTabs(*tabs[1], *tabs[0]), -1);
    EXPECT_EQ(VxUITabMenu::sortTabs(*tabs[0], *tabs[1]), 1);
    // The id fits the tabs 26 to 39, and the search settles on the last of them.
    m->set_selected_tab_id("same");
    EXPECT_EQ(m->get_selected_tab(), 39) << "the last of the equal names";
    m->destroy();

    // No list and an empty list have to behave alike.
    for (const auto& names :
         {std::optional<std::vector<Ref<StrNameLabel>>>(),
          std::optional<std::vector<Ref<StrNameLabel>>>(std::vector<Ref<StrNameLabel>>())}) {
        // Stretching is on, so the resize below has to share the width among no tabs at all.
        auto empty = makeRef<VxUITabMenu>(nullptr, std::nullopt, names, nullptr, true);
        EXPECT_EQ(empty->get_numTabs(), 0);
        EXPECT_EQ(empty->getFirstTab(), nullptr);
        empty->resize(300, 200);
        // Without a tab there is no tab height to take off or add, so the menu is exactly as high
        // as asked.
        EXPECT_DOUBLE_EQ(empty->get_height(), 200);
        empty->addGroup(groupNamed("x"));
        EXPECT_EQ(empty->set_selected_tab(0), -1);
        empty->stackTabs();
        empty->distributeTabs(-1);
        empty->destroy();
    }
}

TEST_F(UITabMenuTest, ReplacingTheBackPanel) {
    auto m = makeRef<VxUITabMenu>(nullptr, std::nullopt, records({"a"}));
    m->resize(150, 120);
    // This reference keeps the old panel's object alive once the menu has destroyed it, so its
    // size, position and exists flag can still be read below.
    const Ref<VxSprite> old = m->getBack();
    const Int slot = memberIndex(*m, old.get());
    auto panel = makeRef<VxUI9SliceSprite>(0, 0, VxGraphicAsset(String(VxUIAssets::IMG_CHROME)),
                                           platform::Rectangle(0, 0, 10, 10));
    m->replaceBack(panel);
    EXPECT_EQ(m->getBack(), panel);
    // Taking over the same slot keeps the drawing order between panel, tabs and groups.
    EXPECT_EQ(memberIndex(*m, panel.get()), slot);
    // The new panel was made with other measurements and has to take over the size and y of the
    // old one.
    EXPECT_DOUBLE_EQ(panel->width, old->width);
    EXPECT_DOUBLE_EQ(panel->height, old->height);
    EXPECT_DOUBLE_EQ(panel->y, old->y);
    EXPECT_FALSE(old->exists) << "destroyed";
    // A panel that is no longer a member is not replaced again.
    m->remove(panel, true);
    auto other = makeRef<VxSprite>();
    m->replaceBack(other);
    // With no slot to take over, the call changes nothing, and getBack() still returns the removed
    // panel.
    EXPECT_EQ(m->getBack(), panel);
    m->destroy();
}

// Follows a click through the menu: the tab is selected, its group shown, the other hidden, and
// one event sent with the tab's name and params.
TEST(UITabMenu, AClickedTabShowsItsGroupAndReports) {
    FormEngine t;
    auto m = makeRef<VxUITabMenu>(nullptr, std::nullopt, records({"one", "two"}));
    m->set_x(30);
    m->set_y(30);
    t.state().add(m);
    Ref<VxUIGroup> g1 = groupNamed("one"), g2 = groupNamed("two");
    m->addGroup(g1);
    m->addGroup(g2);
    // The params are set on the tab, not on the menu; the menu's event has to carry them along.
    dynamic_cast<IHasParams*>(m->get_tabs()[1].get())->set_params(VxUIParams{VxUIValue(9)});
    t.step();
    ASSERT_TRUE(g1->visible);
    // The tab's x and y already include the menu's 30, 30, so its centre can be clicked without
    // adding them.
    const VxSprite& two = *m->get_tabs()[1];
    t.click(int(two.x + two.width / 2), int(two.y + two.height / 2));
    EXPECT_EQ(m->get_selected_tab_id(), "two");
    EXPECT_TRUE(g2->visible);
    EXPECT_FALSE(g1->visible);
    std::vector<FormEvent> events = t.state().named("tab_menu_click");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].sender, m.get());
    EXPECT_EQ(events[0].data.as<String>(), "two");
    ASSERT_TRUE(events[0].params);
    EXPECT_EQ((*events[0].params)[0].as<Float>(), 9);
    EXPECT_FALSE(t.state().named("click_button").empty()) << "the tab reports its own click too";

    // This switch silences the menu's event only; the click must still change the selection. The
    // recorded events are cleared first, since the one from the earlier click would otherwise be
    // found.
    m->broadcastToVxUI = false;
    t.state().events.clear();
    const VxSprite& one = *m->get_tabs()[0];
    t.click(int(one.x + one.width / 2), int(one.y + one.height / 2));
    EXPECT_EQ(m->get_selected_tab_id(), "one");
    EXPECT_TRUE(t.state().named("tab_menu_click").empty());
}

}  // namespace
}  // namespace vexel::test
