/*
 * Drives the debugger's interaction window with simulated pointer moves, clicks and keys, and
 * checks what the window then offers its tools: the active tool, cursors, pointer flags, key state
 * and the sprites under an area. The tests build their own InteractionFixture, so no tool or
 * selection carries over. Pointer flags change as soon as the input arrives, while the reading of
 * a tapped key moves on with update(), so the order of input and update() calls matters.
 */
#include <gtest/gtest.h>

#include "InteractionTestSupport.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/debug/interaction/tools/Eraser.h"
#include "vexel/system/debug/interaction/tools/Mover.h"
#include "vexel/system/debug/interaction/tools/Pointer.h"
#include "vexel/system/debug/interaction/tools/Transform.h"

using namespace vexel;
using test::InteractionFixture;

TEST(DebuggerInteraction, TheToolsWindowPlacesOneButtonPerTool) {
    InteractionFixture f;
    Interaction& w = *f.tools;
    EXPECT_EQ(w.get_title()->get_text(), "Tools");
    EXPECT_EQ(w.get_x(), 2);
    EXPECT_EQ(w.get_y(), 100);
    EXPECT_EQ(w.get_width(), 60);
    EXPECT_EQ(w.get_height(), 60);
    EXPECT_EQ(w.get_handle(), nullptr);
    EXPECT_EQ(w.get_closeButton(), nullptr);
    // Four tools are registered but three have a button. The Eraser's button stays null, so it
    // takes no place in the grid and has no tooltip.
    ASSERT_EQ(w.get_tools().size(), 4u);
    EXPECT_EQ(w.countToolsWithUIButton(), 3);
    auto* pointer = w.getTool<Pointer>();
    auto* mover = w.getTool<Mover>();
    auto* transform = w.getTool<Transform>();
    ASSERT_TRUE(pointer && mover && transform && w.getTool<Eraser>());
    EXPECT_EQ(w.getTool<Eraser>()->button, nullptr);
    EXPECT_EQ(pointer->button->get_x(), 10);
    EXPECT_EQ(pointer->button->get_y(), 20);
    // Places are 25 pixels apart across and 20 down, starting at (10, 20). A third one in the same
    // row would start at 10 + 2 * 25 = 60, which is already the window's width, so it sits at (10,
    // 40) instead.
    EXPECT_EQ(mover->button->get_x(), 35);
    EXPECT_EQ(mover->button->get_y(), 20);
    EXPECT_EQ(transform->button->get_x(), 10);
    EXPECT_EQ(transform->button->get_y(), 40);
    EXPECT_TRUE(pointer->button->toggled);  // dimmed while inactive
    std::vector<String> tips;
    for (const auto& t : Tooltip::get_tooltips())
        if (t->owner) tips.push_back(t->textField->get_text());
    EXPECT_EQ(tips, (std::vector<String>{"Pointer", "Mover (Shift)", "Transform"}));
}

TEST(DebuggerInteraction, AToolButtonSwitchesItsToolOnAndOff) {
    InteractionFixture f;
    Interaction& w = *f.tools;
    auto* pointer = w.getTool<Pointer>();
    // The pointer's button sits at (2 + 10, 100 + 20) on the stage.
    test::click(f.app(), 16, 125);
    // The click lands 4 pixels right of and 5 below the button's corner at (12, 120). The tool is
    // active straight after it, with no update() in between.
    EXPECT_EQ(w.activeTool.get(), pointer);
    EXPECT_FALSE(pointer->button->toggled);
    EXPECT_FALSE(VxG::mouse->enabled);
    EXPECT_TRUE(w.get_customCursor()->visible);
    // Over the debugger's panels the system cursor shows; over the game the tool's cursor
    // shows and the engine's own is hidden.
    EXPECT_TRUE(VxG::mouse->useSystemCursor);
    test::pointerMove(f.app(), 600, 400);
    w.update();
    EXPECT_FALSE(VxG::mouse->visible);
    EXPECT_TRUE(w.get_customCursor()->getChildAt(0)->visible);
    test::pointerMove(f.app(), 16, 125);
    // The press on the button is the debugger's: no pointer flag went up for the tools.
    EXPECT_FALSE(w.pointerJustPressed);
    EXPECT_FALSE(w.pointerPressed);

    // Clicking the active tool's own button switches it off and gives the mouse back to the
    // engine. The system cursor stays in use because the pointer is over the panels again.
    test::click(f.app(), 16, 125);
    EXPECT_EQ(w.activeTool, nullptr);
    EXPECT_TRUE(pointer->button->toggled);
    EXPECT_TRUE(VxG::mouse->enabled);
    EXPECT_TRUE(VxG::mouse->useSystemCursor);
    EXPECT_FALSE(w.get_customCursor()->visible);

    // A press on the game goes to the tools; a release anywhere ends it.
    test::pointerButton(f.app(), 600, 400, true);
    EXPECT_TRUE(w.pointerJustPressed);
    EXPECT_TRUE(w.pointerPressed);
    // This point lies inside the tools window, which spans (2, 100) to (62, 160). A press there
    // would not reach the tools, but the release must, or a drag that ends over a panel would
    // never finish.
    test::pointerButton(f.app(), 20, 120, false);
    EXPECT_FALSE(w.pointerPressed);
    EXPECT_TRUE(w.pointerJustReleased);

    // Hovering the debugger's panels is seen while it is shown.
    test::pointerMove(f.app(), 30, 110);
    EXPECT_TRUE(w.get_debuggerInteraction());
    test::pointerMove(f.app(), 600, 400);
    EXPECT_FALSE(w.get_debuggerInteraction());
}

TEST(DebuggerInteraction, KeysReadJustPressedOnTheSecondUpdateAfterTheirRelease) {
    InteractionFixture f;
    Interaction& w = *f.tools;
    test::key(f.app(), VxKey::SHIFT, true);
    EXPECT_TRUE(w.keyPressed(VxKey::SHIFT));
    test::key(f.app(), VxKey::SHIFT, false);
    EXPECT_FALSE(w.keyPressed(VxKey::SHIFT));
    // The loop reads before it updates, so reads[0] is taken right after the release and reads[1]
    // after one update. A tool that checks the key inside update() therefore sees it during the
    // second update, and for that one turn.
    std::vector<bool> reads;
    for (int i = 0; i < 4; ++i) {
        reads.push_back(w.keyJustPressed(VxKey::SHIFT));
        w.update();
    }
    EXPECT_EQ(reads, (std::vector<bool>{false, true, false, false}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(w.keyJustPressed(VxKey::CONTROL));  // never released
        w.update();
    }
    // While the debugger is hidden updates do nothing: the turn stands still.
    VxG::debugger->set_visible(false);
    // The turn is taken after hiding, so the comparison covers just the update() made while
    // hidden.
    const Int turn = w.get_turn();
    w.update();
    EXPECT_EQ(w.get_turn(), turn);
}

TEST(DebuggerInteraction, ThePointerFollowsTheToolCursorsCentre) {
    InteractionFixture f;
    Interaction& w = *f.tools;
    w.setActiveTool(w.getTool<Pointer>());
    test::pointerMove(f.app(), 300, 200);
    // The tool cursor's centre lies 5.5 pixels right of and below the raw pointer, so with no
    // scroll (300, 200) reads as (305.5, 205.5).
    EXPECT_DOUBLE_EQ(w.vexelPointer->x, 305.5);
    EXPECT_DOUBLE_EQ(w.vexelPointer->y, 205.5);
    EXPECT_DOUBLE_EQ(w.get_customCursor()->get_x(), 305.5);
    // The cursor shown is the tool's own.
    w.update();
    // The count is needed as well as the name, since the name check alone would pass with no
    // cursor visible.
    Int shown = 0;
    for (const auto& c : w.get_customCursor()->children())
        if (c->visible) {
            ++shown;
            EXPECT_EQ(c->name, "Pointer");
        }
    EXPECT_EQ(shown, 1);
    w.setToolsCursorVisibility(false);
    EXPECT_FALSE(w.get_customCursor()->visible);
    EXPECT_FALSE(VxG::mouse->useSystemCursor);
    for (const auto& c : w.get_customCursor()->children()) EXPECT_FALSE(c->visible);
    // The camera's scroll moves the world position.
    VxG::get_camera()->scroll->set(100, 40);
    w.setActiveTool(nullptr);
    test::pointerMove(f.app(), 300, 200);
    // With no active tool the 5.5 offset is gone, leaving pointer plus scroll: 300 + 100 and 200 +
    // 40.
    EXPECT_DOUBLE_EQ(w.vexelPointer->x, 400);
    EXPECT_DOUBLE_EQ(w.vexelPointer->y, 240);
}

TEST(DebuggerInteraction, FindsVisibleSpritesStrictlyInsideTheArea) {
    InteractionFixture f;
    auto a = f.sprite(0, 0);
    auto b = f.sprite(10, 0);
    // Covers the same pixels as a, so its visibility is the one thing that keeps it out of the
    // results.
    auto hidden = f.sprite(0, 0);
    hidden->set_visible(false);
    auto group = makeRef<VxGroup>();
    auto inGroup = makeRef<VxSprite>(0, 0);
    inGroup->makeGraphic(20, 20);
    group->add(inGroup);
    VxG::get_state()->add(group);
    auto spriteGroup = makeRef<VxSpriteGroup>();
    auto inSpriteGroup = makeRef<VxSprite>(0, 0);
    inSpriteGroup->makeGraphic(20, 20);
    spriteGroup->add(inSpriteGroup);
    VxG::get_state()->add(spriteGroup);

    std::vector<Ref<VxBasic>> found;
    // A rectangle of no size works as a point test at (10, 10). The point is inside a, which spans
    // 0 to 20, but on the left edge of b, which starts at x 10, and an edge does not count. Groups
    // are searched through and their members returned, not the groups themselves.
    f.tools->findItemsWithinState(found, VxG::get_state(), VxRect(10, 10, 0, 0));
    // Topmost first: the sprite group's member, the group's, then a; b only touches the point.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].get(), inSpriteGroup.get());
    EXPECT_EQ(found[1].get(), inGroup.get());
    EXPECT_EQ(found[2].get(), a.get());

    // Hiding the group hides its member from the search although inGroup itself is still visible,
    // which leaves inSpriteGroup and a.
    group->set_visible(false);
    found.clear();
    f.tools->findItemsWithinState(found, VxG::get_state(), VxRect(10, 10, 0, 0));
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    // The area now runs from 5 to 15 on both axes and reaches 5 pixels into b. The group is still
    // hidden, so the three are inSpriteGroup, a and b.
    f.tools->findItemsWithinState(found, VxG::get_state(), VxRect(5, 5, 10, 10));
    EXPECT_EQ(found.size(), 3u);  // b overlaps now
}
