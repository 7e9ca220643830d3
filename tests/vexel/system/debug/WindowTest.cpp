/*
 * Checks the debugger's windows: layout, limits, pointer handling, saved visibility, and the text
 * fields, trackers and pictures built around them. A window without a close button takes the next
 * number from a static counter, and that number is its index in the saved list of Booleans, so
 * creation order decides which entry it reads. The fixture therefore starts from an empty save
 * with the counter at zero. Pointer tests add the window to the debugger and run a frame before
 * sending events, since the stage listeners are taken only then.
 */
#include <gtest/gtest.h>

#include "DebugTestSupport.h"
#include "platform/core/Dynamic.h"
#include "platform/storage/SharedObject.h"
#include "vexel/VxObject.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/debug/DebuggerGraphics.h"
#include "vexel/system/debug/DebuggerUtil.h"
#include "vexel/system/debug/watch/Tracker.h"
#include "vexel/system/debug/watch/TrackerProfile.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;
using test::DebuggerFixture;

namespace {

// A reference into the live save data, so a test can plant a value as well as read one. It has to
// be fetched again once VxG::save is replaced.
Dynamic& settings() { return (*VxG::save->data)["windowSettings"]; }

}  // namespace

TEST(DebuggerWindow, PartsAreLaidOutFromTheSize) {
    DebuggerFixture f;
    Window w("Log", nullptr, 200, 100, true, nullptr, true);
    // The button's picture is 8 wide and stays 3 from the edge: 200 - 8 - 3 = 189. The handle is
    // 10 square and sits flush in the corner, at 190 and 90.
    EXPECT_EQ(w.get_closeButton()->get_x(), 189);
    EXPECT_EQ(w.get_closeButton()->get_y(), 3);
    EXPECT_EQ(w.get_handle()->get_x(), 190);
    EXPECT_EQ(w.get_handle()->get_y(), 90);
    // The background starts below the title bar and fills the rest: 15 + 85 = 100. The shadow
    // follows right under it.
    EXPECT_EQ(w.get_background()->get_y(), 15);
    EXPECT_EQ(w.get_background()->get_height(), 85);
    EXPECT_EQ(w.get_background()->get_width(), 200);
    EXPECT_EQ(w.get_header()->get_width(), 200);
    EXPECT_EQ(w.get_header()->get_height(), Window::HEADER_HEIGHT);
    EXPECT_EQ(w.get_shadow()->get_y(), 100);
    EXPECT_EQ(w.get_shadow()->get_width(), 200);
    EXPECT_EQ(w.get_title()->get_x(), 2);
    EXPECT_DOUBLE_EQ(w.get_title()->get_alpha(), Window::HEADER_ALPHA);

    // No size: the parts stay unscaled until the first layout, which raises it to the minimum.
    Window empty("Empty");
    EXPECT_EQ(empty.get_width(), 0);
    // Parts are one pixel wide and get scaled, so a width of 1 means that no layout has run.
    EXPECT_EQ(empty.get_header()->get_width(), 1);
    empty.updateSize();
    EXPECT_EQ(empty.get_width(), 50);
    EXPECT_EQ(empty.get_height(), 30);

    // The sign and the fraction are both dropped.
    Window negative("Negative", nullptr, -120.7, -64.2);
    EXPECT_EQ(negative.get_width(), 120);
    EXPECT_EQ(negative.get_height(), 64);

    // An icon moves the title to its right.
    Window withIcon("Icon", makeRef<platform::BitmapData>(11, 11, true, 0xFFFFFFFFu), 100, 50);
    EXPECT_EQ(withIcon.get_icon()->get_x(), 5);
    // The icon ends at 5 + 11 = 16 and the title keeps its usual 2 from there.
    EXPECT_EQ(withIcon.get_title()->get_x(), 18);
}

TEST(DebuggerWindow, SizeAndPositionStayWithinTheLimits) {
    DebuggerFixture f;
    Window free("Free", nullptr, 100, 50);
    free.resize(10, 10);
    EXPECT_EQ(free.get_width(), 50);
    EXPECT_EQ(free.get_height(), 30);

    const platform::Rectangle small(0, 0, 300, 200);
    Window limited("Limited", nullptr, 100, 50, true, &small);
    // The bounds cap the size as well as the position, so the window can grow no larger than the
    // rectangle.
    limited.resize(1000, 1000);
    EXPECT_EQ(limited.get_width(), 300);
    EXPECT_EQ(limited.get_height(), 200);

    const platform::Rectangle area(0, 0, 640, 480);
    Window w("Placed", nullptr, 100, 50, true, &area);
    w.reposition(600, -20);
    // The right edge must stay within 640, so x is at most 640 - 100 = 540, and y is raised to 0.
    EXPECT_EQ(w.get_x(), 540);
    EXPECT_EQ(w.get_y(), 0);
    // A rectangle narrower than the window: the right edge wins, left of the rectangle.
    const platform::Rectangle narrow(10, 0, 60, 480);
    // Changing the bounds alters the largest size only; bound() is what moves the window. The
    // rectangle ends at 10 + 60 = 70, and 70 - 100 gives -30.
    w.updateBounds(&narrow);
    w.bound();
    EXPECT_EQ(w.get_x(), -30);
    EXPECT_EQ(w.maxSize->x, 60);
    // Without bounds the size limit is lifted again.
    w.updateBounds(nullptr);
    EXPECT_EQ(w.maxSize->x, VxMath::MAX_VALUE_FLOAT);
}

TEST(DebuggerWindow, DragsByTheTitleBarAndResizesByTheHandle) {
    DebuggerFixture f;
    auto w = makeRef<Window>("Drag", nullptr, 200, 100);
    f.debugger->addChild(w);
    w->reposition(100, 100);
    f.frame();
    auto& app = f.app();

    // A press and release on the title bar without a move leaves it in place.
    test::click(app, 150, 105);
    EXPECT_EQ(w->get_x(), 100);
    EXPECT_FALSE(w->get_dragging());

    // The move comes before the press because the hover flags are updated by moves, and the press
    // acts on them.
    test::pointerMove(app, 150, 105);
    EXPECT_TRUE(w->get_overHeader());
    test::pointerButton(app, 150, 105, true);
    EXPECT_TRUE(w->get_dragging());
    test::pointerMove(app, 170, 125);
    // The grip point is kept: pressed 50 right of the window's corner and 5 below it, so a pointer
    // at 170, 125 puts the corner at 120, 120.
    EXPECT_EQ(w->get_x(), 120);
    EXPECT_EQ(w->get_y(), 120);
    // Released far outside the window: the stage hears it.
    test::pointerMove(app, 900, 600);
    test::pointerButton(app, 900, 600, false);
    EXPECT_FALSE(w->get_dragging());
    // Read after the release, as the window followed the pointer up to that point. What matters is
    // that the next move no longer shifts it.
    const Float x = w->get_x(), y = w->get_y();
    test::pointerMove(app, 10, 10);
    EXPECT_EQ(w->get_x(), x);
    EXPECT_EQ(w->get_y(), y);

    // The handle: the size follows the pointer by exactly its movement, down to the minimum.
    w->reposition(100, 100);
    // The handle covers 290 to 300 and 190 to 200 on the stage, so this point is on it and clear
    // of the title bar.
    test::pointerMove(app, 296, 196);
    EXPECT_TRUE(w->get_overHandle());
    EXPECT_FALSE(w->get_overHeader());
    test::pointerButton(app, 296, 196, true);
    EXPECT_TRUE(w->get_resizing());
    test::pointerMove(app, 326, 216);
    // The pointer moved by 30 and 20, which adds to 200 and 100. The size is not set from the
    // pointer's position, so the window does not jump by the distance to its corner.
    EXPECT_EQ(w->get_width(), 230);
    EXPECT_EQ(w->get_height(), 120);
    test::pointerMove(app, 0, 0);
    // The pointer is now above and left of the window, and the size stops at the minimum instead
    // of turning negative.
    EXPECT_EQ(w->get_width(), 50);
    EXPECT_EQ(w->get_height(), 30);
    test::pointerButton(app, 0, 0, false);
    EXPECT_FALSE(w->get_resizing());

    // A press on the title bar of the lower of two windows raises it.
    auto other = makeRef<Window>("Other", nullptr, 80, 60);
    f.debugger->addChild(other);
    other->reposition(400, 400);
    f.frame();
    // Newer children lie on top, so the first window starts below the second.
    EXPECT_EQ(f.debugger->getChildIndex(w.get()), 0);
    test::pointerMove(app, 110, 105);
    test::pointerButton(app, 110, 105, true);
    EXPECT_EQ(f.debugger->getChildIndex(w.get()), 1);
    test::pointerButton(app, 110, 105, false);
    w->destroy();
    other->destroy();
}

TEST(DebuggerWindow, TheCloseButtonReleasesTheWindow) {
    DebuggerFixture f;
    auto w = makeRef<Window>("Closable", nullptr, 200, 100, true, nullptr, true);
    f.debugger->addChild(w);
    f.frame();
    // Whether the record exists is noted beforehand, so the check further down holds in either
    // case.
    const Int saveEntries = Int(VxG::save->data->contains("windowSettings"));
    // The window is at the origin and its close button covers 189 to 197 by 3 to 11, which this
    // point hits.
    test::click(f.app(), 192, 6);
    EXPECT_EQ(w->get_header(), nullptr);
    EXPECT_EQ(w->get_closeButton(), nullptr);
    EXPECT_FALSE(w->minSize.has_value());
    EXPECT_EQ(w->get_parent(), f.debugger.get());  // kept in its parent
    EXPECT_EQ(w->get_numChildren(), 1);            // the destroyed close button stays a child
    // Its listeners went with it: pointer traffic changes nothing and does not crash.
    test::pointerMove(f.app(), 10, 10);
    test::click(f.app(), 20, 5);
    // Hiding a closable window writes nothing to the save record.
    Window other("Other", nullptr, 100, 50, true, nullptr, true);
    other.setVisible(false);
    EXPECT_EQ(Int(VxG::save->data->contains("windowSettings")), saveEntries);
    // Closable windows take no number, so they cannot shift the saved entries of the others.
    EXPECT_EQ(Window::windowAmount, 0);
}

TEST(DebuggerWindow, VisibilityIsSavedPerWindowAndReadBackByANewSave) {
    DebuggerFixture f;
    std::vector<Ref<Window>> windows;
    for (int i = 0; i < 11; ++i)
        windows.push_back(makeRef<Window>("W" + std::to_string(i), nullptr, 100, 50));
    ASSERT_TRUE(settings().is_array());
    // A new list begins with ten visible entries. The eleventh window has number 10, finds no
    // entry and so starts hidden.
    EXPECT_EQ(settings().size(), 10u);
    EXPECT_TRUE(windows[0]->visible);
    EXPECT_TRUE(windows[9]->visible);
    EXPECT_FALSE(windows[10]->visible);  // past the saved list
    EXPECT_EQ(windows[10]->get_id(), 10);

    // Writing past the end extends the list to reach the window's number.
    windows[10]->setVisible(true);
    EXPECT_EQ(settings().size(), 11u);
    windows[3]->toggleVisible();
    EXPECT_FALSE(settings()[3].get<bool>());
    windows[3]->toggleVisible();
    EXPECT_TRUE(settings()[3].get<bool>());
    windows[3]->setVisible(false);

    // A new save object bound to the same record reads what was flushed.
    const String name = VxG::save->name;
    VxG::save = makeRef<VxSave>();
    ASSERT_TRUE(VxG::save->bind(name));
    // The new windows must get numbers 0 to 10 again to read the entries of the old ones. Titles
    // play no part: all of these are just "W".
    Window::windowAmount = 0;
    std::vector<Ref<Window>> again;
    for (int i = 0; i < 11; ++i) again.push_back(makeRef<Window>("W", nullptr, 100, 50));
    EXPECT_FALSE(again[3]->visible);
    EXPECT_TRUE(again[2]->visible);
    // Visible only because its entry was stored above; by default it would be hidden.
    EXPECT_TRUE(again[10]->visible);
}

TEST(DebuggerWindow, AToggleButtonMirrorsTheVisibilityAndShowingRaises) {
    DebuggerFixture f;
    auto a = makeRef<Window>("A", nullptr, 100, 50);
    auto b = makeRef<Window>("B", nullptr, 100, 50);
    f.debugger->addChild(a);
    f.debugger->addChild(b);
    a->toggleButton = makeRef<VxSystemButton>(makeRef<platform::BitmapData>(4, 4), nullptr, true);
    a->setVisible(false);
    // The button counts as pressed while the window is hidden. Hiding leaves the stacking order
    // alone; only showing moves the window to the top.
    EXPECT_TRUE(a->toggleButton->toggled);
    EXPECT_EQ(f.debugger->getChildIndex(a.get()), 0);
    a->setVisible(true);
    EXPECT_FALSE(a->toggleButton->toggled);
    EXPECT_EQ(f.debugger->getChildIndex(a.get()), 1);
}

TEST(DebuggerWindow, ASavedListOfTheWrongKindReadsAsTheDefault) {
    struct Case {
        const char* name;
        Dynamic stored;
        bool visible;  // of the first window
    };
    // One entry of another kind rejects the whole list, so the false in front of the 1 is not
    // used. An empty list is valid, though, and the window lies past its end, which means hidden.
    const Case cases[] = {
        {"text", "hidden", true},
        {"number", 0, true},
        {"record", Dynamic::object({{"0", false}}), true},
        {"an entry not a Boolean", Dynamic::array({false, 1}), true},
        {"Booleans", Dynamic::array({false, true}), false},
        {"empty list", Dynamic::array(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case sets the counter back, so the window is number 0 and reads
        // the first entry.
        DebuggerFixture f;
        // Planted after the fixture has erased the save and before the window is made, since the
        // window reads the list while being built.
        settings() = c.stored;
        Window w("W", nullptr, 100, 50);
        EXPECT_EQ(w.visible, c.visible);
        // Building the window has already replaced a wrong value with a proper list, before
        // anything was set.
        ASSERT_TRUE(settings().is_array());
        for (const Dynamic& entry : settings()) EXPECT_TRUE(entry.is_boolean());
        // A write keeps the list an array of Booleans.
        w.setVisible(true);
        EXPECT_TRUE(settings()[0].get<bool>());
    }
}

TEST(DebuggerWindow, TextFieldsOfThePanels) {
    DebuggerFixture f;
    auto field = DebuggerUtil::createTextField(3, 4, 0x80FF0000u, 9);
    EXPECT_EQ(field->get_x(), 3);
    EXPECT_EQ(field->get_y(), 4);
    EXPECT_FALSE(field->selectable);
    EXPECT_FALSE(field->get_wordWrap());
    EXPECT_TRUE(field->embedFonts);
    // The top byte of the colour becomes the field's alpha, 0x80 giving 128 / 255 or about 0.5.
    // The other three go into the text format.
    EXPECT_NEAR(field->get_alpha(), 128.0 / 255, 1e-9);
    EXPECT_EQ(*field->get_defaultTextFormat().font, "Monsterrat");
    EXPECT_EQ(*field->get_defaultTextFormat().size, 9);
    EXPECT_EQ(*field->get_defaultTextFormat().color, 0xFF0000u);
    EXPECT_EQ(field->get_autoSize(), platform::TextFieldAutoSize::LEFT);
}

TEST(DebuggerWatch, ATrackerIsASavedWindowAndProfilesPrintTheirLists) {
    DebuggerFixture f;
    Tracker t("Tracker");
    EXPECT_TRUE(t.get_resizable());
    EXPECT_FALSE(t.get_closable());
    EXPECT_EQ(t.get_closeButton(), nullptr);
    // Having no close button, the tracker is numbered and its visibility is saved like that of
    // other such windows.
    EXPECT_EQ(t.get_id(), 0);
    EXPECT_EQ(Window::windowAmount, 1);
    t.setVisible(false);
    EXPECT_FALSE(settings()[0].get<bool>());

    const TrackerProfile none(&VxBasic::staticProperties());
    const TrackerProfile other(&VxObject::staticProperties());
    EXPECT_EQ(none.toString(), "(variables: null | extensions: null)");
    // The two profiles belong to different classes, so equal text shows that the class is not
    // printed.
    EXPECT_EQ(none.toString(), other.toString());
    const TrackerProfile lists(&VxObject::staticProperties(), std::vector<String>{"x", "y"},
                               std::vector<const VxPropertyRegistry*>{&VxBasic::staticProperties()});
    EXPECT_EQ(lists.toString(),
              "(variables: [x,y] | extensions: [" + VxBasic::staticProperties().className() + "])");
}

TEST(DebuggerGraphics, PicturesHaveTheirSizesAndTheGripFollowsItsDiagonals) {
    struct Case {
        const DebuggerImage& image;
        Int size;
    };
    const Case cases[] = {
        {DebuggerGraphics::windowHandle, 10},
        {DebuggerGraphics::closeButton, 8},
        {DebuggerGraphics::interactive, 11},
        {DebuggerGraphics::cursorCross, 11},
        {DebuggerGraphics::moverTool, 11},
        {DebuggerGraphics::eraserTool, 11},
        {DebuggerGraphics::transformTool, 11},
        {DebuggerGraphics::transformCursorDefault, 11},
        {DebuggerGraphics::transformCursorRotate, 10},
        {DebuggerGraphics::transformCursorScaleX, 10},
        {DebuggerGraphics::transformCursorScaleY, 10},
        {DebuggerGraphics::transformCursorScaleXY, 10},
    };
    for (const Case& c : cases) {
        Ref<platform::BitmapData> b = DebuggerGraphics::create(c.image);
        EXPECT_EQ(b->get_width(), c.size);
        EXPECT_EQ(b->get_height(), c.size);
        // One pixel that is not fully transparent is enough; this catches pictures that come out
        // empty.
        bool drawn = false;
        for (Int y = 0; y < c.size; ++y)
            for (Int x = 0; x < c.size; ++x) drawn = drawn || (b->getPixel32(x, y) >> 24) != 0;
        EXPECT_TRUE(drawn);
    }
    Ref<platform::BitmapData> grip = DebuggerGraphics::create(DebuggerGraphics::windowHandle);
    for (Int y = 0; y < 10; ++y)
        for (Int x = 0; x < 10; ++x) {
            // Pixels with the same x + y share a diagonal running from lower left to upper right.
            // Dark lines at 9, 12, 15 and 18 alternate with light ones at 10, 13 and 16, so (9, 0)
            // is dark, (9, 1) light and (0, 0) clear. Both kinds have alpha 0xA6, about 0.65.
            const Int s = x + y;
            uint32_t want = 0;
            if (s == 10 || s == 13 || s == 16) want = 0xA6FFFFFFu;
            if (s == 9 || s == 12 || s == 15 || s == 18) want = 0xA6000000u;
            EXPECT_EQ(grip->getPixel32(x, y), want) << x << "," << y;
        }
    // The cross is white on its diagonals and clear in the middle of its edges.
    Ref<platform::BitmapData> cross = DebuggerGraphics::create(DebuggerGraphics::closeButton);
    EXPECT_EQ(cross->getPixel32(0, 0), 0xFFFFFFFFu);
    // The picture is 8 wide, so 7 is the last column and this corner belongs to the second
    // diagonal.
    EXPECT_EQ(cross->getPixel32(7, 0), 0xFFFFFFFFu);
    EXPECT_EQ(cross->getPixel32(4, 0) >> 24, 0u);
}
