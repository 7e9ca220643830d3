/*
 * Checks how a layout described in XML is interpreted: which modes apply, which nodes survive
 * their conditions, and how variables, parameters and definitions are read and merged. Most tests
 * parse a small XML text, hand it to a VxUI object or to one of its static helpers, and compare
 * the resulting assets, attributes or values. Conditions depend on state outside the node, namely
 * the 1280 by 720 window, the platform names that hold, the locale provider and the variables of
 * the object or its parent. Several checks also confirm that the input nodes stay unchanged, since
 * callers may use them again.
 */
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "vexel/addons/ui/U.h"

namespace vexel::test {
namespace {

class VxUIModesTest : public LayoutTest {
protected:
    RecordingReceiver receiver;
};

TEST_F(VxUIModesTest, SetModeRecordsUnknownModesAndIgnoresRepeats) {
    Ref<VxUI> ui = VxUI::create();
    // No mode of that name: recorded all the same; adding it later does not make the
    // same call work.
    ui->setMode("later");
    EXPECT_EQ(ui->get_currMode(), "later");
    ui->load(XmlNode::parse("<r><region name='a'/><mode name='later'><hide name='a'/></mode></r>"));
    // The current mode already has this name, so the call returns without applying the newly
    // loaded mode and the region stays visible.
    ui->setMode("later");
    EXPECT_TRUE(ui->getAsset("a")->visible);
    // Going through another name makes "later" a real change again. This time the mode exists, so
    // its hide takes effect.
    ui->set_currMode("x");
    ui->set_currMode("later");
    EXPECT_FALSE(ui->getAsset("a")->visible);

    // A target that is no container only records the mode here.
    ui->setMode("other", "a");
    EXPECT_EQ(ui->get_currMode(), "other");
    ui->setMode("none", "missing");
    EXPECT_EQ(ui->get_currMode(), "none");
}

TEST_F(VxUIModesTest, ModeChildrenTakeEffectOnlyWhenTheirConditionsHold) {
    Ref<VxUI> ui = VxUI::create(
        XmlNode::parse("<r><variable name='v' value='1'/><region name='a'/><region name='b'/>"
                       "<mode name='m'><hide name='a'><load_if variable='v==2'/></hide><hide name='b'/>"
                       "<position name='b' x='40'/><unknown name='a'/></mode></r>"));
    // v is 1, so the hide of "a" with its condition v==2 is skipped. "b" has no condition and is
    // both hidden and moved. The unknown element is passed over without disturbing the rest.
    ui->setMode("m");
    EXPECT_TRUE(ui->getAsset("a")->visible);
    EXPECT_FALSE(ui->getAsset("b")->visible);
    EXPECT_EQ(ui->getAsset("b")->x, 40);
}

TEST_F(VxUIModesTest, NodeConditionalsChangeACopy) {
    Ref<VxUI> ui = VxUI::create();
    XmlNode plain = XmlNode::parse("<e width='10'><param type='int' value='1'/></e>");
    // With no conditional children there is nothing to apply, and the result equals the input.
    EXPECT_EQ(ui->applyNodeConditionals(plain), plain);

    XmlNode info = XmlNode::parse(
        "<e width='10'><window name='1280,720'><change width='300'/><change width='301' height='2'/></window>"
        "<window name='640,480'><change width='1'/></window><vorndef name='linux'><change "
        "a='linux'/></vorndef>"
        "<vorndef name='windows'><change b='win'/></vorndef><vorndef><change c='any'/></vorndef></e>");
    // The nodes that match are the 1280,720 window, the windows vorndef and the vorndef without a
    // name, which matches everywhere. The 640,480 window does not, otherwise the width would end
    // up as 1.
    XmlNode changed = ui->applyNodeConditionals(info);
    EXPECT_NE(changed, info);
    EXPECT_EQ(U::xml_str(changed, "width"), "301");  // a later change wins
    EXPECT_EQ(U::xml_str(changed, "height"), "2");
    EXPECT_FALSE(changed.hasAttribute("a"));
    EXPECT_EQ(U::xml_str(changed, "b"), "win");
    EXPECT_EQ(U::xml_str(changed, "c"), "any");
    EXPECT_TRUE(changed.node().child("window"));  // the change nodes stay
    // The changes went into the copy, so the source still has its own width and can be evaluated
    // again under other conditions.
    EXPECT_EQ(U::xml_str(info, "width"), "10");

    // Locale nodes need a provider and compare its locale lower-cased.
    XmlNode localised = XmlNode::parse("<e><locale name='en-us'><change t='en'/></locale></e>");
    EXPECT_FALSE(ui->applyNodeConditionals(localised).hasAttribute("t"));
    auto tongue = std::make_shared<TestTongue>();
    ui->set_tongue(tongue);
    EXPECT_EQ(U::xml_str(ui->applyNodeConditionals(localised), "t"), "en");
    // The provider is shared, not copied, and its locale is read on each call. Changing it here is
    // enough for the en-us node to stop matching.
    tongue->locale = "de-DE";
    EXPECT_FALSE(ui->applyNodeConditionals(localised).hasAttribute("t"));
}

TEST_F(VxUIModesTest, ParseVarValue) {
    struct Case {
        const char* text;
        bool parsed;
        const char* variable;
        const char* op;
        const char* value;
    };
    // Longer operators have to be recognised before the shorter ones they contain: splitting
    // "a<=3" at "=" would give the variable "a<". A text must split into exactly two parts, so
    // "a==b==c" and "a=b=c" are refused, as is "abc", which has no operator. Spaces are kept on
    // both sides, and an empty value is allowed.
    const Case cases[] = {
        {"a!=b", true, "a", "!=", "b"}, {"a<=3", true, "a", "<=", "3"},   {"a==b==c", false, "", "", ""},
        {"abc", false, "", "", ""},     {"a!==b", true, "a", "!==", "b"}, {"a = b", true, "a ", "=", " b"},
        {"x>=", true, "x", ">=", ""},   {"a<b", true, "a", "<", "b"},     {"a=b=c", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<VxUI::VarValue> v = VxUI::parseVarValue(c.text);
        ASSERT_EQ(v.has_value(), c.parsed);
        // The parsed flag has already been compared, so a refused text has nothing left to check.
        if (!v) continue;
        EXPECT_EQ(v->variable, c.variable);
        EXPECT_EQ(v->op, c.op);
        EXPECT_EQ(v->value, c.value);
    }
}

TEST_F(VxUIModesTest, CheckVariableComparesByType) {
    Ref<VxUI> parent = VxUI::create(XmlNode::parse("<r><variable name='Count' value='5'/></r>"));
    Ref<VxUI> ui = VxUI::create({}, nullptr, parent.get());
    // The variable is declared as "Count" in the parent but is found from the child as "count":
    // names are lower-cased when the layout is read, and the lookup goes on to the parent. As
    // integers, 5 > 3 holds.
    EXPECT_TRUE(ui->checkVariable("count", "3", "int", String(">")));
    EXPECT_FALSE(ui->checkVariable("count", "3", "int", String(">"), false));
    EXPECT_FALSE(ui->checkVariable("count", "3", "string", String("<")));
    // The child's own value now hides the parent's 5.
    ui->setVariable("count", "many");
    EXPECT_FALSE(ui->checkVariable("count", "3", "int", String(">")));  // no number reads as 0
    EXPECT_TRUE(ui->checkVariable("count", "0", "int", String("==")));
    // A name with capitals finds nothing and compares the empty text.
    EXPECT_TRUE(ui->checkVariable("Count", "", "string"));
    // Without an operator the values are compared for equality.
    EXPECT_TRUE(ui->checkVariable("count", "many", "string", std::nullopt));
}

TEST_F(VxUIModesTest, SetVariableBeforeAnyLoadKeepsTheValue) {
    Ref<VxUI> ui = VxUI::create();
    ui->setVariable("k", "v");
    EXPECT_EQ(ui->getVariable("k"), "v");
    // Even an empty layout must not reset variables that were set before it was loaded.
    ui->load(XmlNode::parse("<r/>"));
    EXPECT_EQ(ui->getVariable("k"), "v");
}

TEST_F(VxUIModesTest, VariablesGivenToTheConstructorAreCopied) {
    VxUI::Variables given;
    given.set("a", "1");
    Ref<VxUI> ui = VxUI::create(XmlNode::parse("<r><region name='x'><load_if variable='a==1'/></region></r>"),
                                nullptr, nullptr, nullptr, "", &given);
    // Changing the caller's set afterwards has no effect on the object. The region exists because
    // the given variables were already in place when the constructor evaluated a==1.
    given.set("a", "2");
    EXPECT_EQ(ui->getVariable("a"), "1");
    EXPECT_NE(ui->getAsset("x"), nullptr);
}

TEST_F(VxUIModesTest, ParamsAreTypedAndSortedStably) {
    // No param children gives no list at all, rather than an empty one.
    EXPECT_FALSE(VxUI::getParams(XmlNode::parse("<b/>")));
    std::optional<VxUIParams> p = VxUI::getParams(XmlNode::parse(
        "<b><param type='int' value='5' sort='2'/><param type='string' value='hi'/><param type='int'/>"
        "<param type='Bool' value='TRUE'/><param type='color' value='0xff0000'/><param type='float' "
        "value='1.5'/>"
        "<param type='int' value='x'/><param type='other' value='raw' sort='2'/><param "
        "value='typeless'/></b>"));
    ASSERT_TRUE(p);
    // Nine nodes give seven values: the int without a value and the one without a type are
    // dropped. Those without a sort attribute come first in document order, followed by the two
    // with sort 2, also in document order. The 5 that opens the document therefore lands at index
    // 5 and "raw" at index 6.
    ASSERT_EQ(p->size(), 7u);
    EXPECT_EQ((*p)[0].as<String>(), "hi");
    // Type names and truth values are read without regard to case, as "Bool" and "TRUE" show.
    EXPECT_EQ((*p)[1].as<bool>(), true);
    // A colour written with six digits is made opaque, so 0xff0000 becomes 0xFFFF0000.
    EXPECT_EQ((*p)[2].as<Int>(), static_cast<Int>(0xFFFF0000u));
    EXPECT_EQ((*p)[3].as<Float>(), 1.5);
    EXPECT_TRUE((*p)[4].isNull());  // an int that does not parse
    EXPECT_EQ((*p)[5].as<Float>(), 5);
    // A type that is not known keeps its value as text.
    EXPECT_EQ((*p)[6].as<String>(), "raw");
    EXPECT_EQ(VxUI::sortParams(1, 2), -1);
    EXPECT_EQ(VxUI::sortParams(2, 1), 1);
    EXPECT_EQ(VxUI::sortParams(2, 2), 0);
}

TEST_F(VxUIModesTest, LoadConditions) {
    Ref<VxUI> ui = VxUI::create();
    struct Case {
        const char* xml;
        bool passes;
    };
    // The window is 1280 by 720, a ratio of about 1.7778. With only tolerance_plus, the upper side
    // alone is limited: 1.7778 is below 2 + 0.1 and passes, but above 1 + 0.1 and fails. A
    // resolution tolerance applies per axis, so 720 against 719 passes with 0,1. The variable v is
    // never set and reads as empty, which is why "v==" holds and "v==1" does not. A variable text
    // without an operator is no condition and does not block loading.
    const Case cases[] = {
        {"<e/>", true},
        {"<e><load_if is='false'/></e>", true},
        {"<e><load_if aspect_ratio='1.7778'/></e>", true},
        {"<e><load_if aspect_ratio='1.7778' tolerance='0.01'/></e>", true},
        {"<e><load_if aspect_ratio='1.3333' tolerance='0.01'/></e>", false},
        {"<e><load_if aspect_ratio='1.3333' tolerance='0.01' is='false'/></e>", true},
        {"<e><load_if aspect_ratio='2' tolerance_plus='0.1'/></e>", true},
        {"<e><load_if aspect_ratio='1' tolerance_plus='0.1'/></e>", false},
        {"<e><load_if aspect_ratio='1.7778' tolerance='x'/></e>", true},
        {"<e><load_if resolution='1280,720'/></e>", true},
        {"<e><load_if resolution='1280,719'/></e>", false},
        {"<e><load_if resolution='1280,719' tolerance='0,1'/></e>", true},
        {"<e><load_if vorndef='windows'/></e>", true},
        {"<e><load_if vorndef='linux'/></e>", false},
        {"<e><load_if vorndef='linux' value='false'/></e>", true},
        // One table with the widget library: both names of the native target hold.
        {"<e><load_if vorndef='cpp'/></e>", true},
        {"<e><load_if vorndef='natv'/></e>", true},
        {"<e><load_if variable='nothing'/></e>", true},
        {"<e><load_if variable='v==1'/></e>", false},
        {"<e><load_if variable='v=='/></e>", true},
        {"<e><load_if variable='v==1'><child/></load_if></e>", true},
        {"<load_if variable='v==1'/>", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ui->loadTest(XmlNode::parse(c.xml)), c.passes) << c.xml;
}

TEST_F(VxUIModesTest, ConsolidateData) {
    XmlNode data = XmlNode::parse("<text Name='Big' x='1'><a/><b/><text z='1'/></text>");
    XmlNode definition =
        XmlNode::parse("<definition name='def' x='0' y='2'><c/><text z='0' w='3'/></definition>");
    XmlNode merged = VxUI::consolidateData(data, definition);
    EXPECT_EQ(merged.name(), "text");
    // Attributes of the data win over the definition's, and the definition only fills gaps such as
    // y. Its name is not carried over, so the merged node has none.
    EXPECT_EQ(U::xml_str(merged, "x"), "1");
    EXPECT_EQ(U::xml_str(merged, "y"), "2");
    EXPECT_EQ(U::xml_str(merged, "name"), "");  // "Name" is not "name"
    std::vector<String> order;
    for (const XmlNode& child : merged.elements()) order.emplace_back(child.name());
    // Children of the data are put in front one after another, which reverses them: a, b, text
    // becomes text, b, a. The definition's children follow in their own order. Both text nodes
    // remain, because combining is off here.
    EXPECT_EQ(order, (std::vector<String>{"text", "b", "a", "c", "text"}));

    XmlNode combined =
        VxUI::consolidateData(XmlNode::parse("<btn name='OK'><text z='1'/></btn>"), definition, true);
    EXPECT_EQ(U::xml_str(combined, "name"), "ok");
    // With combining on, the two text children become one: z is taken from the data and w from the
    // definition.
    ASSERT_EQ(combined.elements("text").size(), 1u);
    EXPECT_EQ(U::xml_str(combined.elements("text")[0], "z"), "1");
    EXPECT_EQ(U::xml_str(combined.elements("text")[0], "w"), "3");
    EXPECT_EQ(U::xml_str(definition.elements("text")[0], "z"), "0");  // the definition is untouched

    // If either side is empty, the other comes back as it is.
    EXPECT_EQ(VxUI::consolidateData(data, {}), data);
    EXPECT_EQ(VxUI::consolidateData({}, definition), definition);
}

}  // namespace
}  // namespace vexel::test
