#include <gtest/gtest.h>

#include <vector>

#include "FormTestSupport.h"
#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/CheckStyle.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"

namespace vexel::test {
namespace {

// Writes one digit per radio in list order, so "0101" means that radios 1 and 3 are checked. It
// reads the marks themselves and not the group's selected index. The const_cast lets callers pass
// a const group.
std::string checked(const VxUIRadioGroup& g) {
    std::string s;
    for (const Ref<VxUICheckBox>& r : const_cast<VxUIRadioGroup&>(g).getRadios())
        s += r->get_checked() ? '1' : '0';
    return s;
}

class UIRadioGroupTest : public ::testing::Test {
protected:
    TempDir dir;
    // The statics come up before the assets are registered, and the destructor undoes both in
    // reverse order. The directory is a member, so it outlives the destructor's body.
    UIRadioGroupTest() {
        VxG::initStatics();
        registerWidgetAssets(dir);
    }
    ~UIRadioGroupTest() override {
        platform::Assets::reset();
        VxG::destroyStatics();
    }
    // Passes ids only, so the tests that use this start without labels.
    Ref<VxUIRadioGroup> abc(Float x = 0, Float y = 0) {
        return makeRef<VxUIRadioGroup>(x, y, std::vector<String>{"a", "b", "c"});
    }
};

TEST_F(UIRadioGroupTest, ChoicesStackBelowEachOtherWithNoneCheckedAtFirst) {
    Ref<VxUIRadioGroup> g = abc(30, 40);
    ASSERT_EQ(g->get_numRadios(), 3);
    const std::vector<Ref<VxUICheckBox>>& radios = g->getRadios();
    // A radio without a label shows its id in angle brackets.
    const char* labels[] = {"<a>", "<b>", "<c>"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(radios[i]->get_text(), std::optional<String>(labels[i]));
        EXPECT_DOUBLE_EQ(radios[i]->x, 30);
        // Without a spacing argument the step is 25, so from y = 40 the radios sit at 40, 65 and
        // 90.
        EXPECT_DOUBLE_EQ(radios[i]->y, 40 + 25.0 * Float(i));
        EXPECT_FALSE(radios[i]->broadcastToVxUI) << "radios are silenced";
        ASSERT_TRUE(radios[i]->get_params());
        // The id is the first param of its radio; for i = 1 the character sum gives "b".
        EXPECT_EQ((*radios[i]->get_params())[0].value(), Dynamic(String(1, char('a' + i))));
    }
    EXPECT_EQ(g->get_box_asset().assetId() ? *g->get_box_asset().assetId() : "",
              "vexel/vexel-ui/img/radio.png");
    EXPECT_EQ(radios[0]->box->get_graphic()->assetsKey.value_or(""), "vexel/vexel-ui/img/radio.png");
    // The quirk: index 0 and its id until a selection is made, yet nothing is checked.
    EXPECT_EQ(g->get_selectedIndex(), 0);
    EXPECT_EQ(g->get_selectedId(), std::optional<String>("a"));
    EXPECT_EQ(g->get_selectedLabel(), std::nullopt) << "no labels were given";
    EXPECT_EQ(checked(*g), "000");
    EXPECT_EQ(VxClass::of(*g).name(), "vexel.addons.ui.VxUIRadioGroup");
    EXPECT_EQ(g->propertyRegistry().get(g->propertySelf(), "CLICK_EVENT"), Dynamic("click_radio_group"));
    g->destroy();
}

TEST_F(UIRadioGroupTest, SelectionByIndexIdAndLabel) {
    // Four ids with one repeated, but only three labels: radio 3 therefore covers both the
    // duplicate id and the missing label.
    auto g = makeRef<VxUIRadioGroup>(0, 0, std::vector<String>{"x", "y", "z", "y"},
                                     std::vector<String>{"Ex", "Why", "Zed"});
    struct Case {
        const char* what;
        std::function<Dynamic()> select;
        // What the setter returned; the calls that may give no value put "none" in its place so
        // that it can be compared as well.
        Dynamic answer;
        std::string checks;
        Int index;
    };
    // The cases share one group and run in this order, each starting from the selection the last
    // one left. "Index past the end" thus shows that a bad index clears the earlier selection of
    // 2, and "an unknown id" that it clears both y radios.
    const Case cases[] = {
        {"index 2", [&] { return Dynamic(g->set_selectedIndex(2)); }, 2, "0010", 2},
        {"index past the end", [&] { return Dynamic(g->set_selectedIndex(5)); }, -1, "0000", -1},
        {"index below 0", [&] { return Dynamic(g->set_selectedIndex(-3)); }, -1, "0000", -1},
        {"id", [&] { return Dynamic(*g->set_selectedId(String("x"))); }, "x", "1000", 0},
        // Every match ends checked; the last is the selection.
        {"a repeated id", [&] { return Dynamic(*g->set_selectedId(String("y"))); }, "y", "0101", 3},
        {"an unknown id", [&] { return Dynamic(g->set_selectedId(String("q")).value_or("none")); }, "none",
         "0000", -1},
        {"a null id", [&] { return Dynamic(g->set_selectedId(std::nullopt).value_or("none")); }, "none",
         "0000", -1},
        {"label", [&] { return Dynamic(*g->set_selectedLabel(String("Zed"))); }, "Zed", "0010", 2},
        {"a label past the labels",
         [&] { return Dynamic(g->set_selectedLabel(String("<y>")).value_or("none")); }, "none", "0000", -1},
    };
    for (const Case& c : cases) {
        // The selection happens here, so this line has to come before the two that read its
        // effect.
        EXPECT_EQ(c.select(), c.answer) << c.what;
        EXPECT_EQ(checked(*g), c.checks) << c.what;
        EXPECT_EQ(g->get_selectedIndex(), c.index) << c.what;
    }
    // An index out of range is stored as -1, which has no id.
    g->set_selectedIndex(5);
    EXPECT_EQ(g->get_selectedId(), std::nullopt);
    g->set_selectedIndex(3);
    EXPECT_EQ(g->get_selectedId(), std::optional<String>("y"));
    EXPECT_EQ(g->get_selectedLabel(), std::nullopt) << "only three labels";
    // This text is made from the id and is not in the group's labels, which is why selecting by
    // the label "<y>" found nothing above.
    EXPECT_EQ(g->getRadios()[3]->get_text(), std::optional<String>("<y>"));
    EXPECT_EQ(g->getId(-1), std::nullopt);
    EXPECT_EQ(g->getLabel(2), std::optional<String>("Zed"));
    EXPECT_EQ(g->getLabel(3), std::nullopt);
    g->destroy();
}

TEST(UIRadioGroup, InjectedClicksSelectOneAndReportIt) {
    FormEngine t;
    std::vector<String> calls;
    auto g = makeRef<VxUIRadioGroup>(40, 30, std::vector<String>{"a", "b", "c"},
                                     std::vector<String>{"Alpha", "Beta", "Gamma"},
                                     [&](const String& id) { calls.push_back(id); });
    // A param of the group's own, to be recognised later in the event it sends.
    g->set_params(VxUIParams{VxUIValue(String("p"))});
    t.state().add(g);
    t.step();
    // Aims at the middle of the box sprite, which is the mark itself and not the label beside it.
    // The position is read at each click.
    const auto clickRadio = [&](int i) {
        const VxSprite& box = *g->getRadios()[size_t(i)]->box;
        t.click(int(box.x + box.width / 2), int(box.y + box.height / 2));
    };
    clickRadio(1);
    EXPECT_EQ(checked(*g), "010");
    EXPECT_EQ(g->get_selectedIndex(), 1);
    EXPECT_EQ(calls, std::vector<String>{"b"});
    std::vector<FormEvent> events = t.state().named("click_radio_group");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].sender, g.get());
    // The chosen id travels as the event's data, the same id that the callback receives.
    EXPECT_EQ(events[0].data.value(), Dynamic("b"));
    ASSERT_TRUE(events[0].params);
    ASSERT_EQ(events[0].params->size(), 1u) << "the group's params, nothing appended";
    EXPECT_EQ((*events[0].params)[0].value(), Dynamic("p"));
    EXPECT_TRUE(t.state().named("click_check_box").empty()) << "the radios are silent";

    // The selected choice stays selected, and reports again.
    clickRadio(1);
    EXPECT_EQ(checked(*g), "010");
    EXPECT_EQ(calls, (std::vector<String>{"b", "b"}));
    EXPECT_EQ(t.state().named("click_radio_group").size(), 2u);

    // The label is clickable too.
    const VxUICheckBox& third = *g->getRadios()[2];
    // Eight pixels to the right of the box and at half its height, which is over the label.
    t.click(int(third.box->x + third.box->width + 8), int(third.box->y + third.box->height / 2));
    EXPECT_EQ(checked(*g), "001");
    EXPECT_EQ(calls.back(), "c");

    // Not clickable: the radios are inactive and clicks change nothing.
    g->set_clickable(false);
    clickRadio(0);
    EXPECT_EQ(checked(*g), "001");
    EXPECT_EQ(calls.size(), 3u);
    // Called directly, past the inactive radio, the group still refuses with false, so the check
    // does not depend on the radios alone.
    EXPECT_FALSE(g->onClick(g->getRadios()[0].get(), true));
    EXPECT_EQ(g->get_selectedIndex(), 2);
    // A radio made active again flips its own mark, but the group's selection stays.
    g->updateActives();
    clickRadio(0);
    EXPECT_TRUE(g->getRadios()[0]->get_checked());
    // Mark and selection differ from here on: radio 0 is checked while the group still holds index
    // 2, and no callback ran.
    EXPECT_EQ(g->get_selectedIndex(), 2);
    EXPECT_EQ(calls.size(), 3u);

    g->set_clickable(true);
    // This switches off the event only; the callback still gets its id. Earlier events are cleared
    // first so that they cannot be counted.
    g->broadcastToVxUI = false;
    t.state().events.clear();
    clickRadio(1);
    // A real selection also puts the marks right: the check that radio 0 had gained by itself is
    // gone.
    EXPECT_EQ(checked(*g), "010");
    EXPECT_EQ(calls.back(), "b");
    EXPECT_TRUE(t.state().named("click_radio_group").empty());
}

TEST_F(UIRadioGroupTest, RadiosAreOnlyAddedAndLabelsChangeInRange) {
    Ref<VxUIRadioGroup> g = abc();
    // Two choices for three radios: the first two are reused with new texts, and the third is
    // hidden but still counted.
    g->updateRadios({"d", "e"}, {"Dee", "Eee"});
    EXPECT_EQ(g->get_numRadios(), 3);
    EXPECT_TRUE(g->getIsVisible(0));
    EXPECT_TRUE(g->getIsVisible(1));
    EXPECT_FALSE(g->getIsVisible(2));
    // Index 3 lies past the last radio; an index out of range counts as not visible and is no
    // error.
    EXPECT_FALSE(g->getIsVisible(3));
    EXPECT_FALSE(g->getIsVisible(-1));
    EXPECT_EQ(g->getRadios()[1]->get_text(), std::optional<String>("Eee"));

    // Updates out of range return false and add nothing. Index 2 is in range although it lost its
    // label, so the later updateLabel(2) works.
    EXPECT_FALSE(g->updateLabel(3, "x"));
    EXPECT_FALSE(g->updateLabel(-1, "x"));
    EXPECT_FALSE(g->updateId(3, "x"));
    EXPECT_EQ(g->getLabel(2), std::nullopt);
    EXPECT_TRUE(g->updateLabel(2, "Third"));
    EXPECT_EQ(g->getLabel(2), std::optional<String>("Third"));
    EXPECT_EQ(g->getRadios()[2]->get_text(), std::optional<String>("Third"));
    EXPECT_TRUE(g->updateId(0, "dd"));
    EXPECT_EQ(g->getId(0), std::optional<String>("dd"));

    // Four choices bring the hidden third radio back and add a fourth, which lands at 3 x 25 = 75.
    g->updateRadios({"f", "g", "h", "i"}, {});
    EXPECT_EQ(g->get_numRadios(), 4);
    EXPECT_TRUE(g->getIsVisible(2));
    EXPECT_DOUBLE_EQ(g->getRadios()[3]->y, 75);
    g->show(false);
    for (Int i = 0; i < 4; ++i) EXPECT_FALSE(g->getIsVisible(i));
    g->destroy();
    EXPECT_EQ(g->get_numRadios(), 0);
    EXPECT_EQ(g->getId(0), std::nullopt);
    // destroy() may be called again on a group that is already empty.
    g->destroy();
}

TEST_F(UIRadioGroupTest, TheListGrowsToTheChoicesUnlessTheSizeIsFixed) {
    auto g = makeRef<VxUIRadioGroup>(0, 0, std::vector<String>{"a", "b", "c"}, std::nullopt, nullptr, 25, 100,
                                     20, 120);
    const Float radioW = g->getRadios()[2]->get_width(), radioH = g->getRadios()[2]->get_height();
    EXPECT_GE(g->get_list()->get_width(), radioW + 5);
    // The third radio starts at 2 x 25 = 50, so the list ends at 50 plus the radio's height plus a
    // margin of 5.
    EXPECT_DOUBLE_EQ(g->get_list()->get_height(), 50 + radioH + 5);
    // The list never shrinks.
    g->updateRadios({"a"}, {});
    EXPECT_DOUBLE_EQ(g->get_list()->get_height(), 50 + radioH + 5);
    g->destroy();

    // A fixed size is the list's viewport: the list lays the radios out itself (no spacing)
    // and scrolls.
    auto fixed = makeRef<VxUIRadioGroup>(10, 10, std::vector<String>{"a", "b", "c", "d", "e"});
    fixed->fixedSize = true;
    const Float h = fixed->getRadios()[0]->get_height();
    // One pixel more than two rows: two of the five radios fit whole and three are left for
    // amountNext.
    fixed->set_height(h * 2 + 1);
    EXPECT_DOUBLE_EQ(fixed->get_list()->get_height(), h * 2 + 1);
    EXPECT_EQ(fixed->get_list()->amountNext, 3);
    EXPECT_DOUBLE_EQ(fixed->getRadios()[1]->y, fixed->getRadios()[0]->y + h) << "directly below";
    // The answer counts the radios outside the view, x before it and y after it: 2 scrolled past,
    // 2 shown and 1 still to come make the 5.
    Ref<VxPoint> counts = fixed->setLineScroll(2);
    EXPECT_DOUBLE_EQ(counts->x, 2);
    EXPECT_DOUBLE_EQ(counts->y, 1);
    // The point is handed back here, so its fields are read first.
    counts->put();
    EXPECT_FALSE(fixed->getIsVisible(0));
    EXPECT_TRUE(fixed->getIsVisible(2));
    // With lines, the height fits that many steps.
    counts = fixed->setLineScroll(0, 1);
    // One step of 25 and one pixel more.
    EXPECT_DOUBLE_EQ(fixed->get_list()->get_height(), 26);
    counts->put();
    fixed->destroy();
}

TEST_F(UIRadioGroupTest, StylesByActivityAndTheCheckStyle) {
    Ref<VxUIRadioGroup> g = abc();
    // The second radio made the active style from the first one's label.
    ASSERT_TRUE(g->get_activeStyle());
    EXPECT_EQ(g->get_activeStyle()->checkColor, std::optional<VxColor>(VxColor(0xFFFFFFu)));
    EXPECT_EQ(g->get_activeStyle()->align, std::optional<String>("left"));

    // The check colour is grey and the style colour red, so the test can tell which of them
    // reached the box and which the label.
    auto inactive = makeRef<CheckStyle>(VxColor(0xFF808080u), nullptr, std::nullopt, VxColor(0xFFFF0000u));
    g->set_inactiveStyle(inactive);
    g->set_activeStyle(makeRef<CheckStyle>(VxColor(0xFF00FF00u)));
    g->setRadioActive(1, false);
    // There is no radio 7, so this call must change nothing.
    g->setRadioActive(7, false);
    const VxUICheckBox& on = *g->getRadios()[0];
    const VxUICheckBox& off = *g->getRadios()[1];
    EXPECT_TRUE(on.active);
    EXPECT_FALSE(off.active);
    // The mask drops the alpha byte and compares red, green and blue only.
    EXPECT_EQ(on.box->color.value & 0xFFFFFFu, 0x00FF00u);
    // Check colour on the members, the style colour on the label.
    EXPECT_EQ(off.box->color.value & 0xFFFFFFu, 0x808080u);
    EXPECT_EQ(const_cast<VxUICheckBox&>(off).getLabel()->color.value & 0xFFFFFFu, 0xFF0000u);

    // No check colour: the box keeps its colour, the label is still styled.
    auto box = makeRef<VxUICheckBox>(0, 0, VxUICheckBox::Picture{}, VxUICheckBox::Picture{}, String("q"));
    // A known colour to begin with: the style below has no check colour, so the box has to stay
    // blue.
    box->set_color(VxColor(0xFF0000FFu));
    CheckStyle(std::nullopt, nullptr, String("right"), VxColor(0xFFFFFF00u)).applyToCheck(*box);
    EXPECT_EQ(box->box->color.value & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(box->getLabel()->color.value & 0xFFFFFFu, 0xFFFF00u);
    EXPECT_EQ(box->getLabel()->get_alignment(), "right");
    box->destroy();

    g->set_skipButtonUpdate(true);
    // The group hands the flag on to all its radios.
    for (const Ref<VxUICheckBox>& r : g->getRadios()) EXPECT_TRUE(r->get_skipButtonUpdate());
    EXPECT_EQ(CheckStyle::staticProperties().className(), "vexel.addons.ui.CheckStyle");
    EXPECT_TRUE(CheckStyle::staticProperties().has("checkColor"));
    EXPECT_TRUE(CheckStyle::staticProperties().has("font"));
    g->destroy();
}

}  // namespace
}  // namespace vexel::test
