/*
 * Builds numeric steppers and drop-down menus from XML and checks the widgets that come out. Each
 * test loads a document into one container, looks the widgets up by id and reads their state back.
 * A widget of the wrong class comes back from the lookup as a null reference, just as a missing
 * one does. A test may load several documents into the same container, and then has to look its
 * widgets up again.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "support/ErrorOf.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUIText.h"

namespace vexel::test {
namespace {

// A root container on a started engine with the widget library's images; documents are
// loaded into it and their widgets looked up by id.
struct Builders : WidgetEngine {
    // The base is constructed before this member, so state() can already be called here. The
    // container starts from an empty node and gets its content through load().
    Ref<VxUI> ui = VxUI::create(XmlNode(), &state());
    Builders() { state().add(ui); }
    void load(const String& xml) { ui->load(XmlNode::parse(xml)); }
    // Casts what the container holds under the id to T; a failed cast gives a null Ref, so the
    // caller tests existence and class in one step.
    template <class T>
    Ref<T> get(const char* id) {
        return Ref<T>(dynamic_cast<T*>(ui->getAsset(id).get()));
    }
};

TEST(StepperElements, EveryNameBuildsAStepperWithTheDefaultsOfTheElement) {
    Builders t;
    t.load(R"(<data><num_stepper id="a"/><numeric_stepper id="b"/><numstepper id="c"/></data>)");
    for (const char* id : {"a", "b", "c"}) {
        Ref<VxUINumericStepper> s = t.get<VxUINumericStepper>(id);
        ASSERT_TRUE(s) << id;
        EXPECT_EQ(s->stepSize, 1) << id;
        EXPECT_EQ(s->get_value(), 0) << id;
        EXPECT_EQ(s->get_min(), 0) << id;
        EXPECT_EQ(s->get_max(), 10) << id;
        EXPECT_EQ(s->get_decimals(), 0) << id;
        EXPECT_FALSE(s->get_isPercent()) << id;
        EXPECT_EQ(s->get_stack(), VxUINumericStepper::STACK_HORIZONTAL) << id;
        // With no param child there is no list at all, which is not the same as the empty list
        // that a param without a value leaves.
        EXPECT_FALSE(s->get_params()) << id;
    }
}

TEST(StepperElements, AttributesAndTheStackingWord) {
    Builders t;
    struct Case {
        const char* attributes;
        Int stack;
    };
    // Several spellings mean vertical, an unknown word falls back to horizontal, and stack wins
    // over stacking when both are given.
    for (const Case& c : {Case{R"(stack="V")", VxUINumericStepper::STACK_VERTICAL},
                          Case{R"(stacking="vertical")", VxUINumericStepper::STACK_VERTICAL},
                          Case{R"(stack="vert")", VxUINumericStepper::STACK_VERTICAL},
                          Case{R"(stack="sideways")", VxUINumericStepper::STACK_HORIZONTAL},
                          Case{R"(stack="h" stacking="v")", VxUINumericStepper::STACK_HORIZONTAL}}) {
        // Each pass reuses the id s, so the lookup has to return the stepper of the newest load; a
        // vertical one left from the third case would fail the sideways case.
        t.load(String(R"(<data><num_stepper id="s" )") + c.attributes + "/></data>");
        ASSERT_TRUE(t.get<VxUINumericStepper>("s"));
        EXPECT_EQ(t.get<VxUINumericStepper>("s")->get_stack(), c.stack) << c.attributes;
    }
    // The value 3 lies between the limits -2 and 4, so it has to come back unchanged.
    t.load(
        R"(<data><num_stepper id="s" step="0.5" value="3" min="-2" max="4" decimals="2" percent="true"/></data>)");
    Ref<VxUINumericStepper> s = t.get<VxUINumericStepper>("s");
    EXPECT_EQ(s->stepSize, 0.5);
    EXPECT_EQ(s->get_min(), -2);
    EXPECT_EQ(s->get_max(), 4);
    EXPECT_EQ(s->get_value(), 3);
    EXPECT_EQ(s->get_decimals(), 2);
    EXPECT_TRUE(s->get_isPercent());
}

TEST(StepperElements, ParamsAndTheTextChild) {
    Builders t;
    // The stepper called nottext has a text with a child of its own; nothing is asked of it except
    // that the document loads.
    t.load(R"(<data>
        <num_stepper id="p"><param type="int" value="4" sort="1"/><param type="string" value="x" sort="0"/></num_stepper>
        <num_stepper id="empty"><param type="int"/></num_stepper>
        <num_stepper id="txt"><text text="7" width="40"/></num_stepper>
        <num_stepper id="nottext"><text><text/></text></num_stepper>
    </data>)");
    const std::optional<VxUIParams>& p = t.get<VxUINumericStepper>("p")->get_params();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->size(), 2u);
    // The sort attribute decides the order, not the position in the document: x has sort 0 and
    // comes first although it is written second.
    EXPECT_EQ((*p)[0].as<String>(), "x");
    EXPECT_EQ((*p)[1].as<Float>(), 4);
    // A param that has a type but no value adds no entry, yet the list itself exists.
    ASSERT_TRUE(t.get<VxUINumericStepper>("empty")->get_params());
    EXPECT_TRUE(t.get<VxUINumericStepper>("empty")->get_params()->empty());
    // The text child becomes the stepper's field.
    Ref<VxUINumericStepper> txt = t.get<VxUINumericStepper>("txt");
    ASSERT_TRUE(txt->text_field);
    EXPECT_TRUE(dynamic_cast<VxUIText*>(txt->text_field.get()));
    // Without plus and minus children the stepper makes its own buttons.
    EXPECT_TRUE(txt->button_plus);
    EXPECT_TRUE(txt->button_minus);
    // A bad colour parameter stops the build.
    EXPECT_EQ(errorOf([&] {
                  t.load(R"(<data><num_stepper><param type="color" value="zz"/></num_stepper></data>)");
              }),
              "U.parseHex() unable to parse hex String zz");
}

TEST(DropDownElements, DataChildrenBecomeItemsAndTheFirstIsSelected) {
    Builders t;
    t.load(R"(<data>
        <definition name="caption" text="x" width="80"/>
        <dropdown id="d" label="Pick" label_def="caption">
            <data name="One" label="First Item"/>
            <data name="TWO" label="second"/>
            <asset def="nothing" name="ignored"/>
        </dropdown>
        <pulldown_menu id="plain" label="Unused"><data name="a" label="A"/></pulldown_menu>
    </data>)");
    Ref<VxUIDropDownMenu> d = t.get<VxUIDropDownMenu>("d");
    ASSERT_TRUE(d);
    // Three children give two items: the asset refers to a definition that the document does not
    // have, and it adds nothing to the list.
    ASSERT_EQ(d->list.size(), 2u);
    // The id is the name in lower case, One becoming one, while the label keeps its capitals.
    EXPECT_EQ(d->get_selectedId(), std::optional<String>("one"));
    EXPECT_EQ(d->get_selectedLabel(), std::optional<String>("First Item"));
    ASSERT_TRUE(d->header && d->header->text);
    // Made from the definition; the drop-down then shows its first item's label.
    EXPECT_EQ(d->header->text->text, "First Item");
    Ref<VxUIDropDownMenu> plain = t.get<VxUIDropDownMenu>("plain");
    ASSERT_TRUE(plain);
    // The same holds without a label definition: the item's A replaces the label Unused.
    EXPECT_EQ(plain->header->text->text, "A");
    // Two more element names build the same class, here without any children.
    for (const char* name : {"dropdown_menu", "pulldown"}) {
        t.load(String("<data><") + name + " id=\"x\"/></data>");
        EXPECT_TRUE(t.get<VxUIDropDownMenu>("x")) << name;
    }
}

TEST(DropDownElements, DefinitionsThatNameNothingLeaveTheDefaults) {
    Builders t;
    // None of these definitions exists, so the header's text and button and the drop panel have to
    // come from the defaults, and the asset child must not stop the build.
    t.load(R"(<data><dropdown id="d" back_def="none" panel_def="none" button_def="none" label_def="none">
        <asset def="missing" name="b"/></dropdown></data>)");
    Ref<VxUIDropDownMenu> d = t.get<VxUIDropDownMenu>("d");
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->header);
    EXPECT_TRUE(d->header->text);
    EXPECT_TRUE(d->header->button);
    EXPECT_TRUE(d->dropPanel);
    EXPECT_TRUE(d->list.empty());
}

}  // namespace
}  // namespace vexel::test
