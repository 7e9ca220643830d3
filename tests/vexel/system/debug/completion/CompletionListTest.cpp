/*
 * Drives a completion list through its whole cycle: give it items, narrow them with a filter, move
 * through them with keys, then take one or dismiss it. Each test builds its own fixture, whose
 * callbacks record closes and completions, and compares the list's state (items, filter, visible
 * range) with what the row widgets display. Key presses go through the test engine's application
 * rather than straight to the list, so a hidden list has to ignore them by itself. The expected
 * scroll ranges and pixel sizes follow from the fixture's default capacity of five rows.
 */
#include <gtest/gtest.h>

#include "../DebugTestSupport.h"
#include "vexel/system/debug/completion/CompletionList.h"

using namespace vexel;

namespace {

struct ListFixture {
    // Declared before the list, so it is built first and destroyed last: the fixture lets go of
    // its list while the engine still exists.
    test::VxTestEngine engine;
    Ref<CompletionList> list;
    Int closes = 0;
    std::vector<CompletionList::Item> completions;

    // Both callbacks capture this, so a fixture has to stay where it was built; a copy would share
    // the list, which would go on reporting to the original.
    explicit ListFixture(Int capacity = 5) : list(makeRef<CompletionList>(capacity)) {
        list->closed = [this] { ++closes; };
        list->completed = [this](const CompletionList::Item& item) { completions.push_back(item); };
    }
    void press(uint32_t code) {
        test::key(engine.app, code, true);
        test::key(engine.app, code, false);
    }
    // Gives one label per row widget, not per item, so rows past the last match come back as empty
    // strings.
    std::vector<String> labels() const {
        std::vector<String> out;
        for (const auto& e : list->entries) out.push_back(e->label->get_text());
        return out;
    }
    // Gives a row number, which differs from selectedIndex once the list has scrolled, or -1 when
    // no row is highlighted.
    Int selectedRow() const {
        for (size_t i = 0; i < list->entries.size(); ++i)
            if (list->entries[i]->get_selected()) return Int(i);
        return -1;
    }
};

std::vector<String> numbered(int n) {
    std::vector<String> out;
    for (int i = 0; i < n; ++i) out.push_back("item" + std::to_string(i));
    return out;
}

}  // namespace

TEST(CompletionList, FiltersInAnyCaseAndRanksPrefixesFirst) {
    ListFixture f;
    f.list->show(12, {"_draw", "drawRect", "redraw", "Draw", "other"});
    EXPECT_TRUE(f.list->visible);
    EXPECT_EQ(f.list->get_x(), 12);
    EXPECT_EQ(*f.list->items, (std::vector<String>{"_draw", "drawRect", "redraw", "Draw", "other"}));
    f.list->set_filter("draw");
    // drawRect leads with rank 2 and _draw follows with rank 1. Draw matches because the filter
    // ignores case, and it lands ahead of redraw although the source gives it later.
    EXPECT_EQ(*f.list->items, (std::vector<String>{"drawRect", "_draw", "Draw", "redraw"}));
    EXPECT_EQ(f.labels(), (std::vector<String>{"drawRect", "_draw", "Draw", "redraw", ""}));
    EXPECT_EQ(f.selectedRow(), 0);
    struct Case {
        const char* s;
        const char* prefix;
        Int rank;
    };
    // Rank 2 is a plain prefix, which an empty prefix always is; rank 1 is a prefix found after
    // leading underscores; rank 0 is neither. Case counts here, unlike in the filter, so "Draw"
    // gets 0 for "draw".
    for (const Case& c : {Case{"drawRect", "draw", 2}, Case{"__draw", "draw", 1}, Case{"Draw", "draw", 0},
                          Case{"_", "x", 0}, Case{"", "", 2}})
        EXPECT_EQ(CompletionList::startsWithExt(c.s, c.prefix), c.rank) << c.s;

    // A direct close leaves every item, in the given order, and no filter.
    f.list->close();
    EXPECT_FALSE(f.list->visible);
    EXPECT_EQ(f.closes, 1);
    EXPECT_FALSE(f.list->get_filter().has_value());
    EXPECT_EQ(f.list->items->size(), 5u);
    EXPECT_EQ(f.list->items->front(), "_draw");
}

TEST(CompletionList, NothingToShowClosesOnce) {
    {
        ListFixture f;
        f.list->show(0, {"alpha", "beta"});
        f.list->set_filter("zzz");
        EXPECT_FALSE(f.list->visible);
        EXPECT_EQ(f.closes, 1);
        // When the list closes for lack of matches the filter stays, whereas a direct close clears
        // it.
        EXPECT_EQ(f.list->get_filter(), "zzz");
        EXPECT_TRUE(f.list->items->empty());
    }
    {
        // An empty source list.
        ListFixture f;
        f.list->show(0, {});
        EXPECT_FALSE(f.list->visible);
        EXPECT_EQ(f.closes, 1);
        EXPECT_TRUE(f.list->items->empty());
    }
    {
        // A filter change once the source list is empty: the close refilters to nothing,
        // which would ask to close again and again.
        ListFixture f;
        f.list->show(0, {"alpha"});
        f.list->set_filter("al");
        f.list->originalItems = std::vector<String>{};
        f.list->set_filter("alp");
        EXPECT_FALSE(f.list->visible);
        EXPECT_EQ(f.closes, 1);
        EXPECT_TRUE(f.list->items->empty());
        EXPECT_EQ(f.list->get_filter(), "alp");
    }
}

TEST(CompletionList, KeysMoveTheSelectionAndScrollTheRows) {
    ListFixture f;
    f.list->show(0, numbered(12));
    // Six steps down from item 0 select item 6. Five rows fit, so the range slides from 0..4 to
    // 2..6 and the selection sits on the bottom row, 6 - 2 = 4.
    for (int i = 0; i < 6; ++i) f.press(40);
    EXPECT_EQ(f.list->selectedIndex, 6);
    EXPECT_EQ(f.list->lowerVisibleIndex, 2);
    EXPECT_EQ(f.list->upperVisibleIndex, 6);
    EXPECT_EQ(f.labels(), (std::vector<String>{"item2", "item3", "item4", "item5", "item6"}));
    EXPECT_EQ(f.selectedRow(), 4);
    // Far more presses than items remain: the selection stops at the last one, 11, instead of
    // wrapping to the top.
    for (int i = 0; i < 20; ++i) f.press(40);
    EXPECT_EQ(f.list->selectedIndex, 11);
    EXPECT_EQ(f.list->lowerVisibleIndex, 7);
    EXPECT_EQ(f.list->upperVisibleIndex, 11);
    for (int i = 0; i < 30; ++i) f.press(38);
    EXPECT_EQ(f.list->selectedIndex, 0);
    EXPECT_EQ(f.list->lowerVisibleIndex, 0);
    EXPECT_EQ(f.list->upperVisibleIndex, 4);

    std::vector<CompletionList::Item> seen;
    // Hooked up after the scrolling above, so it records just the presses that follow.
    f.list->selectionChanged = [&](const CompletionList::Item& item) { seen.push_back(item); };
    f.press(40);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "item1");

    f.press(13);  // Enter
    ASSERT_EQ(f.completions.size(), 1u);
    EXPECT_EQ(f.completions[0], "item1");
    EXPECT_FALSE(f.list->visible);
    EXPECT_EQ(f.closes, 1);
    // The selection was at 1 when Enter closed the list; closing put it back to 0, and this press
    // must not move it.
    f.press(40);  // hidden: nothing
    EXPECT_EQ(f.list->selectedIndex, 0);
    f.list->show(0, numbered(3));
    f.press(27);  // Escape
    EXPECT_FALSE(f.list->visible);
    EXPECT_EQ(f.closes, 2);
    EXPECT_EQ(f.completions.size(), 1u);
}

TEST(CompletionList, GeometryOfRowsAndScrollBar) {
    ListFixture f;
    EXPECT_EQ(f.list->actualHeight, 100);
    // The given y is where the bottom edge goes: 300 less the height of 100 puts the top at 200.
    f.list->setY(300);
    EXPECT_EQ(f.list->get_y(), 200);
    EXPECT_EQ(f.list->entries[3]->get_y(), 60);
    EXPECT_EQ(f.list->scrollBar->get_x(), 150);
    f.list->show(0, numbered(20));
    // The handle takes the visible share of the bar: 100 * 5 / 20 = 25. With 15 items above, it
    // starts at 100 * 15 / 20 = 75 and ends exactly at the bottom.
    EXPECT_EQ(f.list->scrollBar->handle->get_scaleY(), 25);
    f.list->scrollBar->updateHandle(15, 20, 5);
    EXPECT_EQ(f.list->scrollBar->handle->get_y(), 75);
    // With no items there is no share to compute, and the handle must rest at the top.
    f.list->scrollBar->updateHandle(0, 0, 5);
    EXPECT_EQ(f.list->scrollBar->handle->get_y(), 0);

    // A label wider than the row is cut to it, and keeps that width after.
    const Ref<CompletionListEntry>& row = f.list->entries[0];
    row->setItem(String(80, 'W'));
    EXPECT_EQ(row->label->get_width(), 150);
    row->setItem("ab");
    EXPECT_EQ(row->label->get_width(), 150);
    EXPECT_EQ(row->label->get_x(), CompletionListEntry::GUTTER);
    EXPECT_EQ(row->background->bitmapData, CompletionListEntry::highlightBitmapData);
    EXPECT_EQ(f.list->entries[1]->background->bitmapData, CompletionListEntry::normalBitmapData);
}
