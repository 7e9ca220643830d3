/*
 * Checks the size of tooltip boxes, their place beside the pointer and their link to an owner.
 * Tooltip::add puts a box into the container given to Tooltip::init and ties it to its owner,
 * whose mouseOver and mouseOut then show and hide it. Some tests send those events straight to the
 * owner, and one moves the pointer through the whole application.
 */
#include <gtest/gtest.h>

#include "DebugTestSupport.h"
#include "vexel/system/debug/Tooltip.h"
#include "vexel/system/ui/VxSystemButton.h"

using namespace vexel;
using test::DebuggerFixture;

namespace {

// Skips the stage's hit testing, so the owner needs neither size nor picture and the coordinates
// may lie off the stage.
void over(platform::Sprite& owner, Float x, Float y, const char* type = "mouseOver") {
    platform::MouseEvent e(type);
    e.stageX = x;
    e.stageY = y;
    owner.dispatchEvent(e);
}

// Derived destructors run first, so the boxes are removed while the debugger that holds them still
// exists.
struct TooltipFixture : DebuggerFixture {
    TooltipFixture() { Tooltip::init(debugger.get()); }
    ~TooltipFixture() {
        while (!Tooltip::get_tooltips().empty()) Tooltip::remove(Tooltip::get_tooltips().front()->owner);
    }
};

}  // namespace

TEST(DebuggerTooltip, TheBoxFitsItsTextOrKeepsItsSize) {
    TooltipFixture f;
    TooltipOverlay fixed(nullptr, "a long line of text that is wider", 200);
    // The given 200 plus 8 of margin. A fixed width ignores the text, so the shorter one below
    // changes nothing.
    EXPECT_EQ(fixed.get_boxWidth(), 208);
    fixed.setText("x");
    EXPECT_EQ(fixed.get_boxWidth(), 208);

    TooltipOverlay fitted(nullptr, "Mover (Shift)");
    const Int textHeight = Int(fitted.textField->get_textHeight());
    EXPECT_EQ(fitted.get_boxWidth(), Int(fitted.textField->get_textWidth()) + 8);
    EXPECT_EQ(fitted.get_boxHeight(), textHeight + 8);
    // The sign is dropped, so -150 gives 150 + 8 = 158, while 0 means fitting that side to the
    // text.
    fitted.resize(-150, 0);
    EXPECT_EQ(fitted.get_boxWidth(), 158);
    EXPECT_EQ(fitted.get_boxHeight(), Int(fitted.textField->get_textHeight()) + 8);
    EXPECT_FALSE(fitted.visible);
}

TEST(DebuggerTooltip, ShowsBesideThePointerAndStaysOnTheStage) {
    TooltipFixture f;
    auto owner = makeRef<platform::Sprite>();
    f.debugger->addChild(owner);
    // A 98 by 28 box whose text reaches 2 pixels further, and the shadow's 2 pixels below:
    // a measured 100 by 30.
    auto box = makeRef<TooltipOverlay>(owner.get(), "tip", 90, 20);
    f.debugger->addChild(box);
    ASSERT_EQ(box->get_width(), 100);
    ASSERT_EQ(box->get_height(), 30);

    struct Case {
        Float x, y, wantX, wantY;
    };
    // The box goes 10 right of and below the pointer, then is kept inside 1280 by 720. In the
    // second case 1250 and 720 are too far, which leaves 1280 - 100 = 1180 and 720 - 30 = 690.
    const Case cases[] = {
        {100, 200, 110, 210},    // beside the pointer
        {1240, 710, 1180, 690},  // pushed back from the right and bottom edges
        {-50, -40, 0, 0},        // never above or left of the stage
    };
    for (const Case& c : cases) {
        over(*owner, c.x, c.y);
        EXPECT_TRUE(box->visible);
        EXPECT_EQ(box->get_x(), c.wantX);
        EXPECT_EQ(box->get_y(), c.wantY);
        // Moving it would put it at 15, 15.
        over(*owner, 5, 5);  // a second mouseOver while shown does not move it
        EXPECT_EQ(box->get_x(), c.wantX);
        // Hiding lets the next case place the box afresh.
        over(*owner, 0, 0, "mouseOut");
        EXPECT_FALSE(box->visible);
    }

    // Larger than the stage: its right edge sits on the stage's right edge.
    auto wide = makeRef<TooltipOverlay>(nullptr, "wide", 2000, 10);
    f.debugger->addChild(wide);
    // Without an owner there is no event to place it, so it is called directly.
    wide->reposition(300, 10);
    EXPECT_EQ(wide->get_x() + wide->get_width(), 1280);
    EXPECT_LT(wide->get_x(), 0);
    box->destroy();
}

TEST(DebuggerTooltip, AButtonsTooltipFollowsThePointerOnAndOffIt) {
    TooltipFixture f;
    auto button = makeRef<VxSystemButton>(makeRef<platform::BitmapData>(11, 11, true, 0xFFFFFFFFu));
    button->set_x(40);
    button->set_y(60);
    f.debugger->addChild(button);
    Ref<TooltipOverlay> box = Tooltip::add(button.get(), "Pointer");
    auto window = makeRef<Window>("Tools", nullptr, 60, 60);  // takes the stage's pointer routing
    // Index 0 keeps the window below the button and the box.
    f.debugger->addChildAt(window, 0);
    // The window listens to the stage only after a frame, and the pointer moves below depend on
    // that.
    f.frame();
    EXPECT_EQ(box->get_parent(), f.debugger.get());
    // The button covers 40 to 51 and 60 to 71, so this point is on it and the box appears 10
    // further each way.
    test::pointerMove(f.app(), 45, 65);
    EXPECT_TRUE(box->visible);
    EXPECT_EQ(box->get_x(), 55);
    EXPECT_EQ(box->get_y(), 75);
    EXPECT_NEAR(button->get_alpha(), 0.8, 1e-9);
    test::pointerMove(f.app(), 200, 300);
    EXPECT_FALSE(box->visible);
    EXPECT_NEAR(button->get_alpha(), 1.0, 1e-9);
    window->destroy();
}

TEST(DebuggerTooltip, RemoveDestroysTheFirstBoxOfATarget) {
    TooltipFixture f;
    auto target = makeRef<platform::Sprite>();
    auto first = Tooltip::add(target.get(), "one");
    auto second = Tooltip::add(target.get(), "two");
    ASSERT_EQ(Tooltip::get_tooltips().size(), 2u);
    // One call removes one box, in the order they were added; the second call takes the other and
    // the third finds none.
    EXPECT_TRUE(Tooltip::remove(target.get()));
    EXPECT_EQ(first->owner, nullptr);
    EXPECT_EQ(first->textField, nullptr);
    EXPECT_EQ(first->get_parent(), f.debugger.get());  // stays, empty
    EXPECT_EQ(second->owner, target.get());
    EXPECT_TRUE(Tooltip::remove(target.get()));
    EXPECT_FALSE(Tooltip::remove(target.get()));
    // A destroyed box no longer hears its owner.
    over(*target, 10, 10);
    EXPECT_FALSE(first->visible);
}
