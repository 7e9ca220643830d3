/*
 * Exercises the cursor that walks over UI widgets: how widgets and lists are ordered, which widget
 * a location, jump or move selects, where the finger is placed, and how keys and gamepads drive
 * it. Tests build a cursor with makeCursor, whose callback records into events, fill it with
 * buttons, then move it by direct calls or by input followed by update. Buttons are named after
 * their coordinates, so an expected result reads as a place on the screen. A cursor that gets
 * replaced inside a loop is destroyed first; TearDown handles the last one.
 */
#include "vexel/addons/ui/VxUICursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "CursorTestSupport.h"
#include "vexel/addons/ui/VxMultiGamepad.h"
#include "vexel/addons/ui/VxMultiKey.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUIMouse.h"
#include "vexel/input/gamepad/VxGamepad.h"

namespace vexel::test {
namespace {

using K = VxKey;
using Widgets = std::vector<Ref<VxSprite>>;

struct Jump {
    String code;
    // Not owned, so it is valid for as long as the test keeps the widget alive. It is null when a
    // move found nothing to report.
    IVxUIWidget* widget;
};

class VxUICursorTest : public CursorTest {
protected:
    // Reports in the order they arrived. Tests clear it right before the step they measure, so
    // that the count belongs to that step alone.
    std::vector<Jump> events;
    Ref<VxUICursor> cursor;

    void SetUp() override { start(); }
    void TearDown() override {
        // The cursor can be null here: a skipped SetUp still leads to TearDown, and the gamepad
        // test lets its cursor go by itself. Tests that destroy a cursor per case reach this with
        // the last one already destroyed, so destroy has to bear a second call.
        if (cursor) cursor->destroy();
        cursor = nullptr;
    }

    // Puts a new cursor into the fixture's member and so drops the reference to the previous one
    // without destroying it. The callback captures the fixture, which means the cursor must not
    // report after the fixture is gone.
    Ref<VxUICursor> makeCursor(Int keys = VxUICursor::KEYS_TAB) {
        cursor = makeRef<VxUICursor>(
            [this](const String& code, IVxUIWidget* widget) {
                events.push_back({code, widget});
            },
            VxUICursor::INPUT_KEYS, keys);
        return cursor;
    }
    // A 40 by 20 button at (x, y) named after its place.
    static Ref<VxSprite> button(Float x, Float y, bool visible = true) {
        Ref<VxUIButton> b = VxUIButton::create(x, y, String("b"));
        // With this fixed size the centre is at (x + 20, y + 10), which the placement and
        // nearest-centre expectations below count on.
        b->resize(40, 20);
        // Fractions are cut off, so a button at (300, 200) is called "300,200". Two buttons at one
        // place share a name, and a test that must tell them apart has to rename one.
        b->name = std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
        b->set_visible(visible);
        return b;
    }
    // Rows of buttons 100 apart from (ox, oy), added in reading order reversed so that the
    // sort has work to do.
    static Widgets grid(Int columns, Int rows, Float ox = 100, Float oy = 100) {
        Widgets out;
        // Both loops run downwards: grid(2, 2) gives 200,200, then 100,200, then 200,100, then
        // 100,100.
        for (Int r = rows - 1; r >= 0; --r)
            for (Int c = columns - 1; c >= 0; --c) out.push_back(button(ox + c * 100, oy + r * 100));
        return out;
    }
    // A null array gives an empty list. The items themselves must be widgets, because the result
    // of asWidget is used without a check.
    static std::vector<String> names(const WidgetArray* array) {
        std::vector<String> out;
        if (array)
            for (const Ref<VxSprite>& w : array->items) out.push_back(asWidget(w.get())->get_name());
        return out;
    }
    String current() const {
        IVxUIWidget* w = cursor->getCurrentWidget();
        return w ? w->get_name() : String("none");
    }
};

// [SECTION] Lists and ordering

TEST_F(VxUICursorTest, VisibleWidgetsSortFirstThenRowsThenColumnsKeepingTiesInOrder) {
    makeCursor();
    Ref<VxSprite> hiddenHigh = button(0, 0, false);
    Ref<VxSprite> twin1 = button(50, 50), twin2 = button(50, 50);
    asWidget(twin2.get())->set_name("twin2");
    const Widgets all{button(300, 200), hiddenHigh, twin1, button(10, 200), twin2, button(90, 50)};
    for (const Ref<VxSprite>& w : all) cursor->addWidget(w.get());
    // Row y = 50 comes first with x = 50, 50, 90, then row y = 200 with x = 10, 300. The twins tie
    // and stay in the order they were added. The button at 0,0 would lead by position but is
    // invisible, so it goes last.
    EXPECT_EQ(names(cursor->get_widgets()),
              (std::vector<String>{"50,50", "twin2", "90,50", "10,200", "300,200", "0,0"}));

    // The bulk path gives the same order as one addition at a time.
    auto ui = makeRef<VxUI>();
    for (const Ref<VxSprite>& w : all) ui->add(w);
    auto bulk = makeRef<VxUICursor>(nullptr);
    bulk->addWidgetsFromUI(*ui);
    EXPECT_EQ(names(bulk->get_widgets()), names(cursor->get_widgets()));
    bulk->sortWidgets(SortMethod::ID);
    std::vector<Int> ids;
    for (const Ref<VxSprite>& w : bulk->get_widgets()->items) ids.push_back(w->ID);
    // The last entry is left out of the check, because the invisible widget stays behind the
    // visible ones whatever its ID is.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end() - 1));
    EXPECT_EQ(bulk->get_widgets()->items.back(), hiddenHigh);
    bulk->destroy();

    EXPECT_TRUE(cursor->removeWidget(twin1.get()));
    // The first call already took the widget out, so a second removal reports that there was
    // nothing to remove.
    EXPECT_FALSE(cursor->removeWidget(twin1.get()));
    EXPECT_EQ(names(cursor->get_widgets()).front(), "twin2");
    cursor->clearWidgets();
    EXPECT_TRUE(cursor->get_widgets()->items.empty());
    EXPECT_EQ(twin1->exists, true);  // the screen's widgets are never destroyed
}

TEST_F(VxUICursorTest, ACheckBoxIsOneWidgetAndPlainGroupsAreExpanded) {
    makeCursor();
    auto check = makeRef<VxUICheckBox>(200, 10, VxUICheckBox::Picture{}, VxUICheckBox::Picture{},
                                       String("Long label"));
    auto inner = makeRef<VxUIGroup>();
    inner->add(button(10, 300));
    auto outer = makeRef<VxUIGroup>();
    outer->add(button(10, 200));
    outer->add(inner);
    cursor->addWidget(check.get());
    cursor->addWidget(outer.get());
    // The check box counts once although it is built of parts, while the two nested groups give
    // one button apiece: 1 + 2 = 3. The groups themselves take no place in the array.
    ASSERT_EQ(cursor->get_widgets()->items.size(), 3u);
    EXPECT_EQ(cursor->get_widgets()->items[0].get(), check.get());
    EXPECT_EQ(names(cursor->get_widgets())[2], "10,300");
    // The finger points at the box, not at the wider label.
    cursor->set_location(0);
    // The finger's right edge ends two pixels before its target, so adding the width and the gap
    // to x must give the left edge of the box.
    EXPECT_DOUBLE_EQ(cursor->x + cursor->get_width() + 2, check->box->x);
}

TEST_F(VxUICursorTest, ListsOrderByPositionOnlyAndEmptyListsHaveNoInfiniteBounds) {
    makeCursor();
    Ref<VxSprite> hidden = button(100, 10, false);
    cursor->addWidgetList({button(500, 300), button(600, 320)});
    // The first list reused the initial entry; its old array is still the current one.
    EXPECT_EQ(cursor->get_lists().size(), 1u);
    EXPECT_TRUE(cursor->get_widgets()->items.empty());
    cursor->addWidgetList({hidden});
    cursor->addWidgetList({});
    // A list holding nothing but null gets the same zero bounds as an empty one.
    cursor->addWidgetList({nullptr});
    const auto& lists = cursor->get_lists();
    // The first call filled the initial entry and the three later ones appended, which makes four.
    // They are kept sorted by place, not by time of adding: the list added first ends up at index
    // 3.
    ASSERT_EQ(lists.size(), 4u);
    // The empty lists sit at 0, 0; a list of one invisible widget still counts by place.
    for (Int i : {0, 1}) {
        EXPECT_EQ(lists[i]->x, 0);
        EXPECT_EQ(lists[i]->y, 0);
        EXPECT_EQ(lists[i]->width, 0);
        EXPECT_EQ(lists[i]->height, 0);
    }
    EXPECT_EQ(lists[2]->widgets->items.front(), hidden);
    EXPECT_EQ(lists[3]->x, 500);
    EXPECT_EQ(lists[3]->y, 300);
    // The bounds reach from the first button's corner to the far corner of the last: 600 + 40 -
    // 500 = 140 wide and 320 + 20 - 300 = 40 high.
    EXPECT_EQ(lists[3]->width, 140);
    EXPECT_EQ(lists[3]->height, 40);
}

TEST_F(VxUICursorTest, AScreenWithoutPointableWidgetsNeverShowsTheCursor) {
    makeCursor();
    auto ui = makeRef<VxUI>();
    // A VxUISprite is no target for the cursor, so the UI has content but the cursor's array stays
    // empty.
    ui->add(makeRef<VxUISprite>(10, 10));
    cursor->addWidgetsFromUI(*ui);
    cursor->findVisibleLocation(0);
    EXPECT_EQ(cursor->get_lists().size(), 1u);
    EXPECT_EQ(cursor->get_location(), -1);
    EXPECT_FALSE(cursor->visible);
    EXPECT_FALSE(cursor->jumpTo(ui->get_sprites()->front().get()));
    EXPECT_FALSE(cursor->jumpToXY(15, 15));
    // No move or click reaches outside the empty array.
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
        cursor->doInput(dx, dy);
    EXPECT_EQ(cursor->getCurrentWidget(), nullptr);
    cursor->doPress();
    cursor->doRelease();
    // One report for each of the four moves, even though there was nothing to land on. The press
    // and the release add none without a current widget.
    EXPECT_EQ(events.size(), 4u);
}

// [SECTION] Selection

TEST_F(VxUICursorTest, LocationsAreCappedAboveAndHideBelowZero) {
    makeCursor();
    cursor->addWidgetList(grid(3, 1));
    // Adding a list does not make its array the current one, so a list has to be selected before
    // locations refer to its widgets.
    cursor->set_listIndex(0);
    // Three widgets have the indices 0 to 2, so 99 becomes 2. Negative values are kept as they are
    // and mean that no widget is selected.
    EXPECT_EQ(cursor->set_location(99), 2);
    EXPECT_TRUE(cursor->visible);
    EXPECT_EQ(cursor->set_location(-5), -5);
    EXPECT_FALSE(cursor->visible);
    EXPECT_EQ(cursor->getCurrentWidget(), nullptr);
    // Unlike locations, list indices are held inside the range at both ends; with a single list
    // both calls end at 0.
    EXPECT_EQ(cursor->set_listIndex(7), 0);
    EXPECT_EQ(cursor->set_listIndex(-3), 0);
}

TEST_F(VxUICursorTest, FindVisibleLocationSkipsInvisibleWidgetsAndWrapsOnce) {
    makeCursor();
    Widgets row = grid(4, 1);
    cursor->addWidgetList(row);
    cursor->set_listIndex(0);
    // Indices below refer to this sorted array and not to row, which is in reverse: items[0] is
    // the button at 100, row[0] the one at 400.
    const auto& items = cursor->get_widgets()->items;
    items[0]->visible = false;
    items[1]->visible = false;
    cursor->findVisibleLocation(0);
    EXPECT_EQ(cursor->get_location(), 2);
    cursor->findVisibleLocation(1, false);
    EXPECT_EQ(cursor->get_location(), 3);  // back past 0, round to the end
    // The second argument set to false searches backwards and the third set to false forbids
    // wrapping. Locations 1 and 0 are invisible, so the search runs off the front and ends at -1.
    cursor->findVisibleLocation(1, false, false);
    EXPECT_EQ(cursor->get_location(), -1);
    for (const Ref<VxSprite>& w : items) w->visible = false;
    cursor->findVisibleLocation(2);
    EXPECT_EQ(cursor->get_location(), -1);
    EXPECT_FALSE(cursor->visible);
    // A negative start is not searched from at all: it becomes the location unchanged, even though
    // a backward search from there could wrap.
    cursor->findVisibleLocation(-4, false);
    EXPECT_EQ(cursor->get_location(), -4);
}

TEST_F(VxUICursorTest, JumpsFindWidgetsByIdentityAndByPoint) {
    makeCursor();
    Ref<VxSprite> far = button(700, 400);
    Ref<VxSprite> a = button(100, 100), overlapping = button(120, 105);
    cursor->addWidgetList({a, overlapping});
    cursor->addWidgetList({far});
    EXPECT_TRUE(cursor->jumpTo(far.get()));
    // A jump looks through the lists and switches to the one that holds the widget, so no
    // set_listIndex is needed before it.
    EXPECT_EQ(cursor->get_listIndex(), 1);
    EXPECT_EQ(current(), "700,400");
    EXPECT_FALSE(cursor->jumpTo(button(0, 0).get()));
    // Edges count; of overlapping widgets the nearer centre wins.
    struct Case {
        Float x, y;
        const char* expected;
    };
    // The first button covers 100..140 by 100..120 with its centre at (120, 110), the second
    // 120..160 by 105..125 with its centre at (140, 115). At (125, 110) the distances are 5 and
    // about 15.8, so the first wins; at (135, 112) they are about 15.1 and 5.8, so the second
    // does. The points (100, 100), (160, 125) and (740, 420) are corners and test that edges
    // belong to a widget.
    for (const Case& c : {Case{100, 100, "100,100"}, Case{140, 120, "120,105"}, Case{125, 110, "100,100"},
                          Case{135, 112, "120,105"}, Case{160, 125, "120,105"}, Case{740, 420, "700,400"}}) {
        ASSERT_TRUE(cursor->jumpToXY(c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(current(), c.expected) << c.x << "," << c.y;
    }
    // Once invisible, the nearer button no longer competes, and the same point falls to the other
    // one that contains it.
    overlapping->visible = false;
    EXPECT_TRUE(cursor->jumpToXY(135, 112));
    EXPECT_EQ(current(), "100,100");
    EXPECT_FALSE(cursor->jumpToXY(160.5, 125));
    EXPECT_TRUE(events.empty());  // jumps report nothing
}

// [SECTION] Placement

TEST_F(VxUICursorTest, TheFingerSitsLeftOfTheWidgetAndMirrorsAtTheLeftEdge) {
    makeCursor();
    Ref<VxSprite> inside = button(200, 300), atEdge = button(10, 100);
    cursor->addWidgetList({inside, atEdge});
    ASSERT_TRUE(cursor->jumpTo(inside.get()));
    const Float w = cursor->get_width(), h = cursor->get_height();
    ASSERT_GT(w, 0);
    EXPECT_DOUBLE_EQ(cursor->x, 200 - 2 - w);
    // Vertically the middles are aligned: the button's is at 300 + 10, whatever height the cursor
    // picture has.
    EXPECT_DOUBLE_EQ(cursor->y + h / 2, 300 + 10);
    EXPECT_FALSE(cursor->flipX);
    ASSERT_TRUE(cursor->jumpTo(atEdge.get()));
    // On the left the finger would start at 10 - 2 - w, which is off the screen for a picture
    // wider than 8. It goes past the button's right edge instead, at 52.
    EXPECT_DOUBLE_EQ(cursor->x, 10 + 40 + 2);
    EXPECT_TRUE(cursor->flipX);
    EXPECT_FALSE(cursor->flipY);
    // Going back checks that the mirroring is worked out anew for each jump; a flag left over from
    // the edge button would point the finger away from this one.
    ASSERT_TRUE(cursor->jumpTo(inside.get()));
    EXPECT_FALSE(cursor->flipX);
    // Far right: past width + game width only, so a widget just off screen keeps its side.
    Ref<VxSprite> right = button(1280 + 30, 300);
    cursor->addWidgetList({right});
    ASSERT_TRUE(cursor->jumpTo(right.get()));
    EXPECT_FALSE(cursor->flipX);
}

// [SECTION] Navigation

struct Move {
    Int dx, dy;
};

TEST_F(VxUICursorTest, MovesWithinOneGridWrapAtTheEnds) {
    struct Case {
        const char* what;
        const char* from;
        Move move;
        bool wrap;
        const char* to;
    };
    // Sideways moves are steps through the sorted array, not along a row: 300,100 is index 2, so
    // right gives index 3, which is 100,200. From index 8 right wraps to 0. Vertical moves look
    // for another row and keep the column as near as they can, so down from 300,300 wraps to
    // 300,100.
    const Case cases[] = {
        {"right", "100,100", {1, 0}, true, "200,100"},
        {"right into the next row", "300,100", {1, 0}, true, "100,200"},
        {"right from the last wraps to the first", "300,300", {1, 0}, true, "100,100"},
        {"left from the first wraps to the last", "100,100", {-1, 0}, true, "300,300"},
        {"left from the first without wrap", "100,100", {-1, 0}, false, "100,100"},
        {"down: nearest row, then nearest column", "100,100", {0, 1}, true, "100,200"},
        {"up", "200,300", {0, -1}, true, "200,200"},
        {"down from the bottom row wraps to the top", "300,300", {0, 1}, true, "300,100"},
        {"up from the top row wraps to the bottom", "200,100", {0, -1}, true, "200,300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeCursor();
        cursor->addWidgetList(grid(3, 3));
        cursor->set_listIndex(0);
        cursor->wrap = c.wrap;
        auto& items = cursor->get_widgets()->items;
        auto it = std::find_if(items.begin(), items.end(), [&](const Ref<VxSprite>& w) {
            return asWidget(w.get())->get_name() == c.from;
        });
        // The search goes by name because the sort, not the order in grid, decides the index.
        ASSERT_NE(it, items.end());
        cursor->set_location(static_cast<Int>(it - items.begin()));
        events.clear();
        cursor->doInput(c.move.dx, c.move.dy);
        EXPECT_EQ(current(), c.to);
        // The blocked case counts too: left from the first widget without wrap stays put, yet
        // reports once with the widget it stayed on.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].code, "cursor_jump");
        EXPECT_EQ(events[0].widget, cursor->getCurrentWidget());
        // The next makeCursor merely drops this reference, so the old cursor has to be destroyed
        // here.
        cursor->destroy();
    }
}

TEST_F(VxUICursorTest, MovesBetweenListsEnterAtTheNearEnd) {
    struct Case {
        const char* what;
        bool sideBySide;
        Int list;
        const char* from;
        Move move;
        const char* to;
    };
    // Side by side: list 0 at x 100..200, list 1 at x 600..700 (two widgets a row, two rows).
    // Stacked: list 0 at y 100, list 1 at y 500.
    const Case cases[] = {
        {"right off the first list", true, 0, "200,200", {1, 0}, "600,100"},
        {"left off the first list goes to the last list's last", true, 0, "100,100", {-1, 0}, "700,200"},
        {"right off the last list goes round to the first", true, 1, "700,200", {1, 0}, "100,100"},
        {"up out of the lower list enters the upper at its last", false, 1, "100,500", {0, -1}, "200,200"},
        {"down out of the upper list enters the lower at its first", false, 0, "200,200", {0, 1}, "100,500"},
        {"down out of the lowest wraps to the top list", false, 1, "200,600", {0, 1}, "100,100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeCursor();
        cursor->addWidgetList(grid(2, 2, 100, 100));
        cursor->addWidgetList(c.sideBySide ? grid(2, 2, 600, 100) : grid(2, 2, 100, 500));
        ASSERT_EQ(cursor->get_lists().size(), 2u);
        // Lists are ordered by place, so index 0 is the left or upper grid and index 1 the other
        // one.
        cursor->set_listIndex(c.list);
        const auto& items = cursor->get_widgets()->items;
        for (size_t i = 0; i < items.size(); ++i)
            if (asWidget(items[i].get())->get_name() == c.from) cursor->set_location(static_cast<Int>(i));
        // If no name matched, the location would silently stay where it was and the case would
        // test a different move.
        ASSERT_EQ(current(), c.from);
        cursor->doInput(c.move.dx, c.move.dy);
        EXPECT_EQ(current(), c.to);
        cursor->destroy();
    }
}

TEST_F(VxUICursorTest, InvisibleWidgetsAreSkippedAndEdgeMovesStaySafe) {
    makeCursor();
    cursor->addWidgetList(grid(4, 1));
    cursor->set_listIndex(0);
    const auto& items = cursor->get_widgets()->items;
    items[1]->visible = false;
    items[2]->visible = false;
    cursor->set_location(0);
    cursor->doInput(1, 0);
    // The move is repeated in the same direction while it lands on something invisible: 0 to 1, 2
    // and then 3.
    EXPECT_EQ(cursor->get_location(), 3);
    ASSERT_EQ(events.size(), 1u);  // only the move that landed reports
    // Everything invisible: the repetition stops after one round and reports where it is.
    for (const Ref<VxSprite>& w : items) w->visible = false;
    events.clear();
    cursor->doInput(1, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].widget, cursor->getCurrentWidget());

    // One row: up and down find nothing, stay, and still report the widget.
    for (const Ref<VxSprite>& w : items) w->visible = true;
    cursor->set_location(1);
    events.clear();
    cursor->doInput(0, 1);
    EXPECT_EQ(cursor->get_location(), 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].widget, cursor->getCurrentWidget());
    cursor->wrap = false;
    events.clear();
    cursor->doInput(0, -1);
    ASSERT_EQ(events.size(), 1u);
    // With wrap off a vertical move that finds no row reports null, whereas with wrap on it
    // reported the current widget. A callback therefore has to accept a null widget.
    EXPECT_EQ(events[0].widget, nullptr);

    // A vertical move with no current widget finds nothing and touches nothing outside.
    cursor->wrap = true;
    for (Int at : {-1, -7}) {
        cursor->set_location(at);
        cursor->doInput(0, 1);
        cursor->doInput(0, -1);
        EXPECT_EQ(cursor->get_location(), at);
    }
    // Extreme locations and steps wrap without overflow.
    cursor->set_location(std::numeric_limits<Int>::min());
    cursor->doInput(-1, 0);
    EXPECT_EQ(cursor->getCurrentWidget(), nullptr);
    // The arguments are step, location and length. Below zero one length is added, past the end
    // one is subtracted, and no more than one: min - 1 + 4 gives min + 3, and max + 1 - 4 gives
    // max - 3. Taking the step first would overflow Int, so the order of the arithmetic matters.
    EXPECT_EQ(VxUICursor::_wrapX(-1, std::numeric_limits<Int>::min(), 4),
              std::numeric_limits<Int>::min() + 3);
    EXPECT_EQ(VxUICursor::_wrapX(std::numeric_limits<Int>::max(), 1, 4), std::numeric_limits<Int>::max() - 3);
    // Location 99 is outside the array of four. The search answers -1 for it, as it does for a
    // null array, while wrapY hands the location back untouched.
    EXPECT_EQ(cursor->findNextY(1, 99, cursor->get_widgets(), nullptr), -1);
    EXPECT_EQ(cursor->wrapY(1, 99, cursor->get_widgets(), nullptr), 99);
    EXPECT_EQ(cursor->findNextY(1, 0, nullptr, nullptr), -1);
    EXPECT_EQ(VxUICursor::_wrapX(1, 3, 4), 0);
    EXPECT_EQ(VxUICursor::_wrapX(-1, 0, 4), 3);
    // A step that stays in range is not applied: 1 + 1 = 2 fits into a length of 4, yet the
    // location comes back as 1. The caller has to add the step itself.
    EXPECT_EQ(VxUICursor::_wrapX(1, 1, 4), 1);
}

// [SECTION] Keys through the engine

TEST_F(VxUICursorTest, KeySetsMoveTheCursorAndEachMoveReportsOnce) {
    struct Case {
        const char* what;
        Int keys;
        std::vector<Int> held;
        Int key;
        const char* to;
    };
    // From the centre of a 3 by 3 grid.
    const Case cases[] = {
        {"Tab", VxUICursor::KEYS_TAB, {}, K::TAB, "300,200"},
        {"Shift+Tab", VxUICursor::KEYS_TAB, {K::SHIFT}, K::TAB, "100,200"},
        {"arrow up", VxUICursor::KEYS_ARROWS, {}, K::UP, "200,100"},
        {"arrow left", VxUICursor::KEYS_ARROWS, {}, K::LEFT, "100,200"},
        {"S", VxUICursor::KEYS_WASD, {}, K::S, "200,300"},
        {"D", VxUICursor::KEYS_WASD, {}, K::D, "300,200"},
        {"numpad 8", VxUICursor::KEYS_NUMPAD, {}, K::NUMPADEIGHT, "200,100"},
        {"numpad 6", VxUICursor::KEYS_NUMPAD, {}, K::NUMPADSIX, "300,200"},
        {"arrows off", VxUICursor::KEYS_TAB, {}, K::UP, "200,200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeCursor(c.keys);
        cursor->addWidgetList(grid(3, 3));
        cursor->set_listIndex(0);
        cursor->set_location(4);
        events.clear();
        // Modifiers go down before the main key, so that Shift is already held when the cursor
        // looks at Tab.
        for (Int k : c.held) key(k, true);
        key(c.key, true);
        // No state owns the cursor in these tests, so update has to be called by hand for it to
        // read the keys.
        cursor->update(0.01);
        key(c.key, false);
        for (Int k : c.held) key(k, false);
        EXPECT_EQ(current(), c.to);
        // The one case that stays on 200,200 presses a key whose set was not requested; it must
        // neither move nor report.
        EXPECT_EQ(events.size(), String(c.to) == "200,200" ? 0u : 1u);
        // Lets the released keys settle, so that the next case begins with a fresh press.
        step(2);
        cursor->destroy();
    }
}

TEST_F(VxUICursorTest, OneFrameCanMoveTwiceAndASwallowedMoveOnlyClearsTheFlag) {
    makeCursor(VxUICursor::KEYS_ARROWS);
    cursor->addWidgetList(grid(3, 3));
    cursor->set_listIndex(0);
    cursor->set_location(4);
    key(K::UP, true);
    key(K::RIGHT, true);
    step();
    cursor->update(0.01);
    EXPECT_EQ(current(), "300,100");  // up first, then right
    // Both directions are handled in a single update: 200,200 to 200,100, then to 300,100, with
    // one report for each.
    EXPECT_EQ(events.size(), 2u);
    key(K::UP, false);
    key(K::RIGHT, false);
    step();

    cursor->ignoreNextInput = true;
    events.clear();
    key(K::DOWN, true);
    step();
    cursor->update(0.01);
    EXPECT_EQ(current(), "300,100");
    // The swallowed press uses up the flag without moving or reporting, so the next press of the
    // same key works again and goes from 300,100 to 300,200.
    EXPECT_FALSE(cursor->ignoreNextInput);
    EXPECT_TRUE(events.empty());
    key(K::DOWN, false);
    step();
    key(K::DOWN, true);
    step();
    cursor->update(0.01);
    EXPECT_EQ(current(), "300,200");
    key(K::DOWN, false);
    step();

    // Hidden by its owner on widget 2: the first move only shows it there.
    cursor->set_location(2);
    cursor->set_visible(false);
    key(K::RIGHT, true);
    step();
    cursor->update(0.01);
    EXPECT_TRUE(cursor->visible);
    // A normal move right would have gone on to location 3. The hidden cursor spends the press on
    // appearing where it was left.
    EXPECT_EQ(cursor->get_location(), 2);
}

// [SECTION] Key sets and the gamepad

TEST_F(VxUICursorTest, KeySetsCombineWithoutDuplicatesAndRebuildOnRequest) {
    makeCursor(VxUICursor::KEYS_ARROWS | VxUICursor::KEYS_WASD | VxUICursor::KEYS_TAB);
    // Arrows and WASD supply one input each for up; Tab has no vertical direction and adds none.
    ASSERT_EQ(cursor->keysUp.size(), 2u);
    EXPECT_EQ(cursor->keysUp[0]->input, K::UP);
    EXPECT_EQ(cursor->keysUp[1]->input, K::W);
    // All three sets click with Enter, and the shared key is kept once.
    ASSERT_EQ(cursor->keysClick.size(), 1u);
    EXPECT_EQ(cursor->keysClick[0]->input, K::ENTER);
    // Tab right forbids Shift; Tab left needs it.
    EXPECT_EQ(cursor->keysRight[0]->input, K::TAB);
    // Without the forbidden Shift, pressing Shift+Tab would match both inputs, and the two moves
    // would cancel each other out.
    EXPECT_TRUE(cursor->keysRight[0]->forbiddens);
    EXPECT_TRUE(cursor->keysLeft[0]->combos);

    const Int pads = VxUICursor::GAMEPAD_DPAD | VxUICursor::GAMEPAD_SHOULDER_BUTTONS |
                     VxUICursor::GAMEPAD_LEFT_STICK | VxUICursor::GAMEPAD_RIGHT_STICK;
    cursor->setDefaultKeys(pads);
    EXPECT_EQ(cursor->keysClick.size(), 1u);  // one button A
    EXPECT_EQ(cursor->keysLeft.size(), 4u);   // d-pad, shoulder, both sticks
    // One fewer than for left, because the shoulder buttons have no up: the d-pad and the two
    // sticks remain.
    EXPECT_EQ(cursor->keysUp.size(), 3u);

    cursor->setDefaultKeys(0);
    for (auto* list :
         {&cursor->keysUp, &cursor->keysDown, &cursor->keysLeft, &cursor->keysRight, &cursor->keysClick})
        EXPECT_TRUE(list->empty());

    cursor->setDefaultKeys(VxUICursor::KEYS_ARROWS);
    Ref<VxBaseMultiInput> own = makeRef<VxMultiKey>(K::Q);
    cursor->keysUp.push_back(own);
    // Setting the gamepad, even to null, rebuilds the sets from the flags given last. The arrow
    // key is back and the added Q is gone, so inputs of one's own have to be added after this
    // call.
    cursor->set_gamepad(nullptr);
    EXPECT_EQ(cursor->keysUp.size(), 1u);
    EXPECT_FALSE(own->combos);
}

TEST_F(VxUICursorTest, GamepadChoiceFollowsThePreference) {
    // Pads made by the test: ids 1 and 2 stay after the first goes.
    auto& input = *VxGamepadManager::get_gameInput();
    std::vector<Ref<platform::GameInputDevice>> devices;
    for (int i = 0; i < 3; ++i) {
        devices.push_back(makeRef<platform::GameInputDevice>("Xbox 360 Controller", 21));
        input.addDevice(devices.back());
    }
    // Removing the first pad leaves a hole: the others keep their ids instead of moving down, and
    // id 0 has no pad any more.
    input.removeDevice(devices[0].get());
    ASSERT_EQ(VxG::gamepads->getByID(0), nullptr);
    ASSERT_NE(VxG::gamepads->getByID(1), nullptr);
    makeCursor();
    using P = GamepadAutoConnectPreference;
    // Never rules out the choice by preference; passing true asks for the exhaustive search, which
    // finds a pad all the same.
    cursor->gamepadAutoConnect = P::Never();
    EXPECT_EQ(cursor->getGamepad(false), nullptr);
    // Two active pads: ids 0 and 1 are looked at, and 1 is there.
    EXPECT_EQ(cursor->getGamepad(true), VxG::gamepads->getByID(1));
    cursor->gamepadAutoConnect = P::GamepadID(2);
    EXPECT_EQ(cursor->getGamepad(false), VxG::gamepads->getByID(2));
    // An id above the known pads and a negative one both give null instead of reaching outside the
    // range.
    for (Int bad : {5, -1}) {
        cursor->gamepadAutoConnect = P::GamepadID(bad);
        EXPECT_EQ(cursor->getGamepad(false), nullptr) << bad;
    }
    cursor->gamepadAutoConnect = P::LastActive();
    EXPECT_EQ(cursor->getGamepad(false), VxG::gamepads->lastActive.get());

    // The pad goes to every gamepad input of the rebuilt sets.
    cursor->setDefaultKeys(VxUICursor::GAMEPAD_DPAD | VxUICursor::GAMEPAD_LEFT_STICK);
    VxGamepad* two = VxG::gamepads->getByID(2);
    cursor->set_gamepad(two);
    for (auto* list :
         {&cursor->keysUp, &cursor->keysDown, &cursor->keysLeft, &cursor->keysRight, &cursor->keysClick})
        for (const Ref<VxBaseMultiInput>& in : *list)
            EXPECT_EQ(dynamic_cast<VxMultiGamepad*>(in.get())->gamepad.get(), two);
}

// Runs the same fixture with a virtual SDL controller and skips its tests where none can be made.
class VxUICursorPadTest : public VxUICursorTest {
protected:
    void SetUp() override {
        std::string why;
        // The skip returns before start, so neither the engine nor a cursor exists when TearDown
        // runs.
        if (!VirtualPad::available(&why)) GTEST_SKIP() << "no SDL game controllers here: " << why;
        start(true);
    }
};

TEST_F(VxUICursorPadTest, ThePadIsFoundOnceConnectedAndItsDirectionsMove) {
    makeCursor(VxUICursor::GAMEPAD_DPAD | VxUICursor::GAMEPAD_LEFT_STICK | VxUICursor::GAMEPAD_RIGHT_STICK);
    cursor->addWidgetList(grid(3, 3));
    cursor->set_listIndex(0);
    cursor->set_location(4);
    // No pad yet: the inputs exist without one and never fire.
    EXPECT_EQ(cursor->get_gamepad(), nullptr);
    ASSERT_FALSE(cursor->keysUp.empty());
    auto pad = std::make_unique<VirtualPad>();
    step();
    // Found by preference (the first pad with input), not by the exhaustive search.
    cursor->update(0.01);
    // Being connected is not enough: the pad has produced no input yet, so the preference does not
    // pick it.
    EXPECT_EQ(cursor->get_gamepad(), nullptr);
    // B wakes the pad without side effects, since the cursor's directions and its click use other
    // controls.
    pad->setButton(SDL_CONTROLLER_BUTTON_B, true);
    step();
    cursor->update(0.01);
    ASSERT_NE(cursor->get_gamepad(), nullptr);
    pad->setButton(SDL_CONTROLLER_BUTTON_B, false);
    step();
    struct Case {
        const char* what;
        int button, axis, value;
        const char* to;
    };
    // A -1 marks the button or axis a case does not use, as SDL numbers both from 0. On SDL's
    // vertical axes positive values point down, so 30000 moves down and -30000 up.
    const Case cases[] = {
        {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, "300,200"},
        {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, "200,100"},
        {"left stick down", -1, SDL_CONTROLLER_AXIS_LEFTY, 30000, "200,300"},
        {"left stick left", -1, SDL_CONTROLLER_AXIS_LEFTX, -30000, "100,200"},
        {"right stick right", -1, SDL_CONTROLLER_AXIS_RIGHTX, 30000, "300,200"},
        {"right stick up", -1, SDL_CONTROLLER_AXIS_RIGHTY, -30000, "200,100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cursor->set_location(4);
        events.clear();
        if (c.button >= 0) pad->setButton(c.button, true);
        if (c.axis >= 0) pad->setAxis(c.axis, c.value);
        step();
        cursor->update(0.01);
        EXPECT_EQ(current(), c.to);
        EXPECT_EQ(events.size(), 1u);
        if (c.button >= 0) pad->setButton(c.button, false);
        if (c.axis >= 0) pad->setAxis(c.axis, 0);
        // Returns the control to rest for two steps, so that the next case is seen as a new push
        // and not as one still held.
        step(2);
    }
    // The pad is a local and goes away when the body ends, before TearDown. The cursor refers to
    // its gamepad, so it is released while the pad is still connected.
    cursor->destroy();
    cursor = nullptr;
}

}  // namespace
}  // namespace vexel::test
