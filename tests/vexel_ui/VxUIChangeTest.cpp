/*
 * The tests build small layouts from XML text, then apply change elements to named widgets or
 * evaluate failure elements against them. Changes can come from the layout itself or from a later
 * changeThing call, and both routes look the widget up by name. Percentages are taken of a 1280 by
 * 720 screen, which the expected numbers depend on. A failure check returns whether it holds and
 * leaves its amount in failed_by, while checks written in the layout also set failed.
 */
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "support/ErrorOf.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"

namespace vexel::test {
namespace {

// A resizable region that keeps a parameter list.
class ParamRegion : public VxUIRegion, public IHasParams {
public:
    using VxUIRegion::VxUIRegion;
    // An empty optional means there is no list at all, which is not the same as a list of size 0.
    std::optional<VxUIParams> params;
    const std::optional<VxUIParams>& get_params() override { return params; }
    void set_params(std::optional<VxUIParams> value) override { params = std::move(value); }
};

class VxUIChangeTest : public LayoutTest {
protected:
    // Layouts keep reporting to this address, so it is a fixture member and outlives the ones
    // built inside a test body.
    RecordingReceiver receiver;

    Ref<VxUI> build(const String& text) { return VxUI::create(XmlNode::parse(text), &receiver); }
};

TEST_F(VxUIChangeTest, ChangeResizesAndReplacesParameters) {
    Ref<VxUI> ui = build(R"(<data><region name="r" width="40" height="20"/>
                            <change name="R" height="50%"/></data>)");
    // The change names the region "R" and still finds "r", so names match without regard to case.
    // The width was not mentioned and stays 40; the height becomes 50% of 720 = 360.
    EXPECT_EQ(ui->getAsset("r")->get_width(), 40);
    EXPECT_EQ(ui->getAsset("r")->get_height(), 360);

    auto p = makeRef<ParamRegion>(0, 0, 10, 10);
    ui->addAsset(p, "p");
    ui->changeThing(XmlNode::parse(R"(<change id="p">
        <param type="int" value="7" sort="2"/><param type="bool" value="TRUE" sort="1"/>
        <param type="bool" value="yes" sort="3"/><param type="float"/></change>)"));
    ASSERT_TRUE(p->params);
    // Four parameters are written but the float has no value and is dropped. The rest are ordered
    // by their sort number, so the bool with sort 1 comes before the int with sort 2.
    ASSERT_EQ(p->params->size(), 3u);
    EXPECT_EQ((*p->params)[0].as<bool>(), true);
    EXPECT_EQ((*p->params)[1].as<Float>(), 7);
    // The word "yes" does not count as true, whereas "TRUE" above does, whatever its case.
    EXPECT_EQ((*p->params)[2].as<bool>(), false);

    // A bad colour raises and leaves the list as it was.
    EXPECT_EQ(
        errorOf([&] {
            ui->changeThing(XmlNode::parse(R"(<change id="p"><param type="color" value="0x12"/></change>)"));
        }),
        "U.parseHex() unable to parse hex String 0x12");
    EXPECT_EQ(p->params->size(), 3u);
    // An element without any param child removes the list instead of leaving it alone.
    ui->changeParamsThing(XmlNode::parse(R"(<change id="p"/>)"));
    EXPECT_FALSE(p->params);

    // Texts are looked up and re-cased; a text on a widget that is no text is ignored.
    auto t = makeRef<VxUIText>(0, 0, 100, "old");
    ui->addAsset(t, "t");
    // The fallback turns the flag "two" into "two words", and the code FU_ then capitalises each
    // word.
    ui->getTextFallback = [](const String& flag, const String&, Bool) { return flag + " words"; };
    ui->changeThing(XmlNode::parse(R"(<change name="t" text="two" code="FU_"/>)"));
    EXPECT_EQ(t->text, "Two Words");
    ui->changeThing(XmlNode::parse(R"(<change name="p" text="x" width="5"/>)"));
    // The text is passed over on a region, but the rest of the same element still applies. The
    // height was not given and keeps its 10.
    EXPECT_EQ(p->get_width(), 5);
    EXPECT_EQ(p->get_height(), 10);
    ui->changeThing(XmlNode::parse(R"(<change name="nobody" width="5"/>)"));
}

TEST_F(VxUIChangeTest, FailureChecks) {
    Ref<VxUI> ui = build(R"(<data><region name="a" width="80" height="20"/></data>)");
    struct Case {
        const char* element;
        bool holds;
        // The expected amount is the distance between property and value: |80 - 100| = 20. For
        // percentages, 1% of 720 is 7.2 and 20 - 7.2 = 12.8; 5% of 1280 is 64 and 80 - 64 = 16.
        // The unknown property "size" counts as 0, so it exceeds -1 by 1.
        Float by;
    } cases[] = {
        {R"(<failure target="a" property="width" compare="&lt;" value="100"/>)", true, 20},
        {R"(<failure target="A" property="w" compare="&lt;=" value="80"/>)", true, 0},
        {R"(<failure target="a" property="width" compare="&lt;" value="80"/>)", false, -1},
        {R"(<failure target="a" property="h" compare="==" value="20"/>)", true, 0},
        {R"(<failure target="a" property="height" compare="&gt;" value="1%"/>)", true, 12.8},
        {R"(<failure target="a" property="width" compare="&gt;=" value="5%"/>)", true, 16},
        {R"(<failure target="a" property="size" compare="&gt;" value="-1"/>)", true, 1},
        {R"(<failure target="a" property="width" compare="~" value="1"/>)", false, -1},
        {R"(<failure target="a" property="width" compare="&gt;" value="big"/>)", false, -1},
        {R"(<failure target="nobody" property="width" compare="&gt;" value="1"/>)", false, -1},
    };
    for (const Case& c : cases) {
        // Reset to -1 before each check, so that a check that does not hold can be seen to leave
        // the amount untouched.
        ui->failed_by = -1;
        EXPECT_EQ(ui->checkFailure(XmlNode::parse(c.element)), c.holds) << c.element;
        EXPECT_NEAR(ui->failed_by, c.by, 1e-9) << c.element;
    }

    // The first check that holds marks the layout failed, with its amount.
    ui = build(R"(<data><region name="a" width="80" height="20"/>
        <failure target="a" property="width" compare="&gt;" value="50"/>
        <failure target="a" property="width" compare="&gt;" value="10"/></data>)");
    EXPECT_TRUE(ui->failed);
    // The first check gives 80 - 50 = 30. The second would hold too, with 70, but must not
    // overwrite it.
    EXPECT_EQ(ui->failed_by, 30);
    EXPECT_FALSE(
        build(
            R"(<data><region name="a"/><failure target="a" property="w" compare="&gt;" value="50"/></data>)")
            ->failed);
}

}  // namespace
}  // namespace vexel::test
