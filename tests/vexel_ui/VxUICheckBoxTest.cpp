/*
 * The tests drive a check box made of a box sprite, a mark sprite and an inner button that carries
 * the label and takes the clicks. A click flips the state, shows or hides the mark, runs the
 * callback and then reports one click_check_box event to the state. Setting the state from code
 * changes the mark but reports nothing. Text changes only mark the layout dirty, so a step is
 * needed before sizes and positions are read again.
 */
#include <gtest/gtest.h>

#include "FormTestSupport.h"
#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/VxUICheckBox.h"

namespace vexel::test {
namespace {

TEST(UICheckBox, ADefaultBoxIsUncheckedWithItsLabelRightOfTheBox) {
    FormEngine t;
    // Empty pictures make the check box load its default box and mark.
    auto c = makeRef<VxUICheckBox>(10, 20, VxUICheckBox::Picture{}, VxUICheckBox::Picture{}, String("Alt"));
    t.state().add(c);
    t.step();
    ASSERT_TRUE(c->box && c->mark && c->button);
    EXPECT_TRUE(c->box->get_graphic());
    EXPECT_TRUE(c->mark->get_graphic());
    EXPECT_FALSE(c->get_checked());
    EXPECT_FALSE(c->mark->visible);
    EXPECT_DOUBLE_EQ(c->box->x, 10);
    EXPECT_DOUBLE_EQ(c->box->y, 20);
    EXPECT_DOUBLE_EQ(c->mark->x, 10);
    ASSERT_TRUE(c->getLabel());
    // A draw offset is subtracted from the position, so a negative one pushes the text right, past
    // the box and a 2-pixel gap.
    EXPECT_DOUBLE_EQ(c->getLabel()->offset->x, -(c->box->width + 2));
    // The 100 is the label width used when the constructor is given none.
    EXPECT_DOUBLE_EQ(c->max_width, num::toInt(c->box->width + 2 + 100));
    EXPECT_EQ(c->get_text(), std::optional<String>("Alt"));
    EXPECT_EQ(c->button->getLabel()->get_alignment(), "left");
    EXPECT_EQ(VxClass::of(*c).name(), "vexel.addons.ui.VxUICheckBox");
    EXPECT_EQ(c->propertyRegistry().get(c->propertySelf(), "CLICK_EVENT"), Dynamic("click_check_box"));
}

// Where the label's text starts on screen (its position less its draw offset).
Float drawnLeft(VxUICheckBox& c) { return c.getLabel()->x - c.getLabel()->offset->x; }

TEST(UICheckBox, TheLabelIsDrawnRightOfTheBoxAndLevelWithItAfterEveryLayout) {
    struct Case {
        Float x, y, textX;
        const char* text;
    };
    // The last case adds its own textX: its text must start at 300 + box width + 2 + 6.
    for (const Case& k : {Case{0, 0, 0, "Mute"}, Case{10, 20, 0, "Alt"}, Case{300, 40, 6, "Downscroll"}}) {
        SCOPED_TRACE(k.text);
        FormEngine t;
        auto c =
            makeRef<VxUICheckBox>(k.x, k.y, VxUICheckBox::Picture{}, VxUICheckBox::Picture{}, String(k.text));
        c->set_textX(k.textX);
        t.state().add(c);
        auto expectPlaced = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_DOUBLE_EQ(drawnLeft(*c), k.x + c->box->width + 2 + k.textX);
            const Float labelMiddle = c->getLabel()->y + c->getLabel()->height / 2;
            EXPECT_NEAR(labelMiddle, c->box->y + c->box->height / 2, 1);
        };
        t.step(2);
        expectPlaced("built");
        // A new text lays label and button out again on the next update.
        c->set_text(String("a longer label than before"));
        t.step(2);
        expectPlaced("new text");
    }
}

TEST(UICheckBox, ClicksFlipTheStateCallBackThenReport) {
    FormEngine t;
    int calls = 0;
    std::vector<Bool> seen;
    // Declared before it is assigned because the callback captures it by reference. The callback
    // reads it only on a click, when it already points at the finished check box.
    Ref<VxUICheckBox> c;
    c = makeRef<VxUICheckBox>(100, 100, VxUICheckBox::Picture{}, VxUICheckBox::Picture{}, String("Opt"), 100,
                              VxUIParams{VxUIValue(7)}, [&] {
                                  ++calls;
                                  seen.push_back(c->get_checked());
                              });
    t.state().add(c);
    t.step();
    const int cx = int(c->box->x + 4), cy = int(c->box->y + 4);
    t.click(cx, cy);
    EXPECT_TRUE(c->get_checked());
    EXPECT_TRUE(c->mark->visible);
    // The inner button reports its own pointer events; the check box adds one.
    ASSERT_EQ(t.state().named("click_check_box").size(), 1u);
    const FormEvent e = t.state().named("click_check_box")[0];
    EXPECT_EQ(e.name, "click_check_box");
    EXPECT_EQ(e.sender, c.get());
    EXPECT_EQ(e.data.value(), Dynamic(true));
    ASSERT_TRUE(e.params);
    // The caller's 7 comes first and the check box adds an entry of its own at the end. The new
    // state travels in the event's data; the added entry still holds false here.
    ASSERT_EQ(e.params->size(), 2u);
    EXPECT_EQ((*e.params)[0].value(), Dynamic(7));
    EXPECT_EQ((*e.params)[1].value(), (Dynamic{{"name", "checked"}, {"value", false}}));
    t.click(cx, cy);
    EXPECT_FALSE(c->get_checked());
    EXPECT_EQ(t.state().named("click_check_box").back().data.value(), Dynamic(false));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, (std::vector<Bool>{true, false})) << "the callback sees the new state";

    // The label text is clickable too.
    t.state().events.clear();
    // Six pixels past the box is the 2-pixel gap plus 4 pixels into the text.
    t.click(int(c->box->x + c->box->width + 6), cy);
    EXPECT_TRUE(c->get_checked());

    // Turning broadcasting off silences only the event: the state still flips and the callback
    // still runs, which makes the fourth call.
    c->broadcastToVxUI = false;
    t.state().events.clear();
    t.click(cx, cy);
    EXPECT_FALSE(c->get_checked());
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(t.state().named("click_check_box").empty());

    c->set_visible(false);
    t.click(cx, cy);
    EXPECT_FALSE(c->get_checked()) << "hidden: no change";
    EXPECT_EQ(calls, 4);
    c->set_visible(true);
    EXPECT_TRUE(c->box->visible) << "members keep their own visibility";
    // Showing the whole check box again must not reveal the mark, since the box is unchecked.
    EXPECT_FALSE(c->mark->visible);
}

TEST(UICheckBox, SettersParamsAndLayout) {
    FormEngine t;
    auto c = makeRef<VxUICheckBox>(0, 0, VxUICheckBox::Picture{}, VxUICheckBox::Picture{}, String("a"));
    t.state().add(c);
    c->set_checked(true);
    EXPECT_TRUE(c->mark->visible);
    // No event is recorded, because setting the state from code is not a click.
    EXPECT_TRUE(t.state().events.empty());

    c->set_params(VxUIParams{VxUIValue(String("p"))});
    // The check box appends its own entry to whatever list is set, so one given parameter makes
    // two and no list makes one.
    ASSERT_EQ(c->get_params()->size(), 2u);
    c->set_params(std::nullopt);
    ASSERT_EQ(c->get_params()->size(), 1u);

    // The offset textY is added to the centred position and takes effect at once, without a step.
    const Float centred = c->button->y;
    c->set_textY(5);
    EXPECT_DOUBLE_EQ(c->button->y, centred + 5);
    c->set_textY(0);

    const Float before = c->button->width;
    c->set_text(String("a much longer label"));
    // The new text only raises the flag; the next update resizes the button to box, gap and
    // measured text, then clears it.
    EXPECT_TRUE(c->checkbox_dirty);
    t.step();
    EXPECT_FALSE(c->checkbox_dirty);
    EXPECT_DOUBLE_EQ(c->button->width, c->box->frameWidth + 2 + c->getLabel()->textField->get_textWidth());
    EXPECT_NE(c->button->width, before);

    // Colour: members and label take it.
    c->set_color(VxColor(0xFF00FF00u));
    EXPECT_EQ(c->box->color.value & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(c->getLabel()->color.value & 0xFFFFFFu, 0x00FF00u);

    c->set_skipButtonUpdate(true);
    // The setting is passed on to the inner button, which does the pointer handling.
    EXPECT_TRUE(c->button->get_skipButtonUpdate());
}

TEST(UICheckBox, GivenSpritesAreUsedAndDestroyIsSafeTwice) {
    FormEngine t;
    auto boxSprite = makeRef<VxSprite>();
    boxSprite->makeGraphic(12, 12, 0xFFFF0000u);
    auto c =
        makeRef<VxUICheckBox>(0, 0, VxUICheckBox::Picture{boxSprite}, VxUICheckBox::Picture{}, String("b"));
    EXPECT_EQ(c->box, boxSprite);
    // The given box is 12 wide, so the offset is -(12 + 2) = -14. It is already right without a
    // step because construction lays the label out.
    EXPECT_DOUBLE_EQ(c->getLabel()->offset->x, -14);
    c->destroy();
    EXPECT_FALSE(c->box);
    // Destroying releases the parts, so a second call has to cope with null members, and the text
    // reads as absent once the button is gone.
    EXPECT_FALSE(c->button);
    c->destroy();
    EXPECT_EQ(c->get_text(), std::nullopt);
}

}  // namespace
}  // namespace vexel::test
