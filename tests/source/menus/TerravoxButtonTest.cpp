/*
 * Puts single buttons on an empty engine state and checks their size, label, hover flags, press
 * callback and by-name access. The fixture starts the engine with a blank state, put() adds a
 * button to it, and mouse events followed by a frame let the button react. That frame matters:
 * moving the mouse or pressing takes effect when the engine next updates, so checks come after it.
 */
#include "platform/app/Mouse.h"
#include "platform/core/Dynamic.h"
#include "source/data/Language.h"
#include "source/menus/TerravoxButton.h"
#include "tests/source/menus/ScreenFixture.h"
#include "vexel/VxState.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::TerravoxButton;
using platform::Float;
using platform::Int;
using platform::makeRef;
using platform::Ref;

namespace {

class TerravoxButtonTest : public ScreenFixture {
protected:
    // The frame makes the blank state current before a test adds a button to it.
    void SetUp() override {
        ScreenFixture::SetUp();
        engine.start([] { return makeRef<vexel::VxState>(); });
        frames(1);
    }
    // Creates the button and adds it to the current state, so that frames update it. The returned
    // reference lets the test look at it afterwards.
    Ref<TerravoxButton> put(Float x, Float y, Int size, std::optional<std::string> label = std::string("GO"),
                            TerravoxButton::Callback cb = nullptr) {
        Ref<TerravoxButton> b = TerravoxButton::create(x, y, size, std::move(label), std::move(cb));
        vexel::VxG::get_state()->add(b);
        return b;
    }
};

TEST_F(TerravoxButtonTest, EachSizeShowsItsStripTwoAndAHalfTimesLarger) {
    // The widths are the strip widths times 2.5: 98 gives 245, 150 gives 375 and 200 gives 500.
    // The height is 20 times 2.5, so 50 for each size.
    struct Case {
        Int size;
        Float w;
    } cases[] = {{0, 245}, {1, 375}, {2, 375}, {3, 500}};
    for (const Case& c : cases) {
        Ref<TerravoxButton> b = put(10, 20, c.size);
        EXPECT_EQ(b->get_width(), c.w) << c.size;
        EXPECT_EQ(b->get_height(), 50) << c.size;
        EXPECT_EQ(b->scale->x, 2.5);
        EXPECT_EQ(b->numFrames, 3) << c.size;
        EXPECT_FALSE(b->antialiasing);
        EXPECT_FALSE(b->allowSwiping);
        ASSERT_TRUE(b->get_label());
        EXPECT_EQ(b->get_label()->get_size(), 25);
        EXPECT_EQ(b->get_label()->borderStyle, vexel::VxTextBorderStyle::SHADOW);
        EXPECT_EQ(b->get_label()->borderColor.value, 0xFF3F3F3Fu);
        EXPECT_EQ(b->get_label()->borderSize, 2.5);
        EXPECT_EQ(b->get_label()->get_font(), "assets/fonts/" + game::Language::fontUsed);
        // One offset point for every state: centred, 5 pixels up, pressed or not.
        EXPECT_EQ(b->labelOffsets[0], b->labelOffsets[1]);
        EXPECT_EQ(b->labelOffsets[0], b->labelOffsets[2]);
        EXPECT_EQ(b->labelOffsets[0]->y, -5);
        // The label is placed during an update, so its position is read after a frame. A label 45
        // wide on the 245 wide button at x 10 would start at 10 + 200 / 2 = 110.
        frames(1);
        const Ref<vexel::VxText>& label = b->get_label();
        EXPECT_NEAR(label->x, 10 + (c.w - label->get_width()) / 2, 0.5) << c.size;
        EXPECT_NEAR(label->y, 20 + (50 - label->get_height()) / 2 - 5, 0.5) << c.size;
    }
}

TEST_F(TerravoxButtonTest, ASizeOutsideTheTableIsClamped) {
    // -1 becomes size 0 and 7 becomes size 3, each with a trace line naming the size asked for and
    // the one used.
    Ref<TerravoxButton> low = put(0, 0, -1);
    Ref<TerravoxButton> high = put(0, 0, 7);
    EXPECT_EQ(low->get_width(), 245);
    EXPECT_EQ(high->get_width(), 500);
    EXPECT_TRUE(traced("size 7 is not a button size (0 to 3); using 3"));
    EXPECT_TRUE(traced("size -1 is not a button size (0 to 3); using 0"));
}

TEST_F(TerravoxButtonTest, HoverCountsTheEdgesAndSetsThePointer) {
    Ref<TerravoxButton> b = put(100, 200, 0);
    // The button is 245 by 50 at (100, 200), and both far edges count: 345 and 250 are still on
    // it, 346 and 251 are off. The last point is off the button, yet the cursor check after the
    // loop expects the pointer.
    struct Case {
        int x, y;
        bool over;
    } cases[] = {{100, 200, true}, {345, 250, true}, {346, 250, false}, {200, 251, false}, {99, 220, false}};
    for (const Case& c : cases) {
        moveMouse(c.x, c.y);
        frames(1);
        EXPECT_EQ(b->isXOver && b->isYOver, c.over) << c.x << "," << c.y;
    }
    EXPECT_EQ(platform::Mouse::get_cursor(), platform::MouseCursor::POINTER);
    // Leaving the button never puts the default cursor back.
    moveMouse(600, 600);
    frames(2);
    EXPECT_EQ(platform::Mouse::get_cursor(), platform::MouseCursor::POINTER);
}

TEST_F(TerravoxButtonTest, HiddenButtonsKeepTheirFlagsAndLeaveTheCursorAlone) {
    Ref<TerravoxButton> b = put(100, 200, 0);
    // Starts with the mouse off the button, so both flags are known to be false before it is
    // hidden. Moving onto it while hidden must leave them so.
    moveMouse(50, 50);
    frames(1);
    b->set_visible(false);
    moveMouse(150, 220);
    frames(2);
    EXPECT_FALSE(b->isXOver);
    EXPECT_FALSE(b->isYOver);
    EXPECT_EQ(platform::Mouse::get_cursor(), platform::MouseCursor::DEFAULT);
    b->set_visible(true);
    // Visible but inactive: the next frame brings the flags up to date, while the cursor keeps its
    // default. The two therefore do not hang on the same condition.
    b->active = false;
    frames(1);
    EXPECT_TRUE(b->isXOver && b->isYOver);
    EXPECT_EQ(platform::Mouse::get_cursor(), platform::MouseCursor::DEFAULT);
}

TEST_F(TerravoxButtonTest, TheCallbackRunsAtThePressOnlyWhenItBeganOnTheButton) {
    int calls = 0;
    Ref<TerravoxButton> b = put(100, 200, 0, std::string("GO"), [&] { ++calls; });
    moveMouse(110, 210);
    frames(1);
    // The count is checked between press and release, which ties the call to the press; the second
    // check shows that the release adds no further call.
    mouseButton(true);
    frames(1);
    EXPECT_EQ(calls, 1);
    mouseButton(false);
    frames(1);
    EXPECT_EQ(calls, 1);

    // Pressed beside it, moved onto it, released: nothing.
    moveMouse(50, 50);
    frames(1);
    mouseButton(true);
    frames(1);
    moveMouse(110, 210);
    frames(2);
    mouseButton(false);
    frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TerravoxButtonTest, NoLabelTextAndNoCallback) {
    // A missing label text still gives a label object, with an empty string. The press and release
    // below then run with a null callback, which must be skipped while the status still becomes
    // PRESSED.
    Ref<TerravoxButton> b = put(100, 200, 1, std::nullopt, nullptr);
    ASSERT_TRUE(b->get_label());
    EXPECT_EQ(b->get_label()->text, "");
    moveMouse(110, 210);
    frames(1);
    mouseButton(true);
    frames(1);
    EXPECT_EQ(b->get_status(), vexel::VxButtonStatus::PRESSED);
    mouseButton(false);
    frames(1);
}

TEST_F(TerravoxButtonTest, TheFontIsTheLanguagesAtConstruction) {
    game::Language::fontUsed = "unifont.ttf";
    Ref<TerravoxButton> b = put(0, 0, 0);
    // Changed after the button was made. The label keeps the font it was given, so a language
    // change reaches new buttons and not existing ones.
    game::Language::fontUsed = "terravox.ttf";
    EXPECT_EQ(b->get_label()->get_font(), "assets/fonts/unifont.ttf");
}

TEST_F(TerravoxButtonTest, MadeAndReadByName) {
    const vexel::VxPropertyRegistry& r = TerravoxButton::staticProperties();
    // The object argument is null because create is static. The values stand for x, y, size and
    // label; the callback is left out, so the call also covers a shorter argument list.
    vexel::VxValue made = r.call(
        nullptr, "create",
        {vexel::VxValue(5.0), vexel::VxValue(6.0), vexel::VxValue(3), vexel::VxValue(std::string("NAMED"))});
    ASSERT_TRUE(made.isObject());
    auto* b = static_cast<TerravoxButton*>(made.object.self);
    EXPECT_EQ(b->get_width(), 500);
    EXPECT_EQ(b->get_label()->text, "NAMED");
    EXPECT_EQ(r.get(b, "isXOver").get<bool>(), false);
    // Writing by name must reach the same field that the C++ code reads.
    r.set(b, "isYOver", true);
    EXPECT_TRUE(b->isYOver);
    std::vector<vexel::VxValue> sizes = r.getList(b, "buttonSizes");
    ASSERT_EQ(sizes.size(), 4u);
    // The table holds unscaled sizes: 200 for size 3 is the strip's own width, shown as 200 * 2.5
    // = 500 on the button above.
    EXPECT_EQ(sizes[3].value()[1], 200);
}

}  // namespace
