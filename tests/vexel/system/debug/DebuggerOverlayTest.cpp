/*
 * Drives the debugger overlay with key events sent to the stage and checks when its panels are
 * built, hidden, taken down and rebuilt. The panels exist only while shown, so the tests compare
 * the stage's child count and the overlay's root before and after. Window numbers, tooltips and
 * the save are shared between tests: each test empties the save and zeroes the counter first, and
 * clears the tooltips and the counter last.
 */
#include <gtest/gtest.h>

#include "DebugTestSupport.h"
#include "vexel/system/debug/DebuggerOverlay.h"
#include "vexel/system/debug/Tooltip.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

using namespace vexel;

TEST(DebuggerOverlay, AToggleKeyShowsAndHidesThePanelsBuiltOnFirstUse) {
    test::VxTestEngine engine;
    engine.start();
    VxG::save->erase();
    Window::windowAmount = 0;
    {
        // The inner block drops the overlay before the leftover tooltips are cleared.
        Ref<DebuggerOverlay> overlay = DebuggerOverlay::install(engine.app.stage());
        EXPECT_EQ(overlay->get_root(), nullptr);  // nothing until asked
        // Counted after installing, so the later differences come from the panels alone.
        const auto children = engine.app.stage().get_numChildren();

        test::key(engine.app, 65, true);  // not a toggle key
        EXPECT_FALSE(overlay->get_shown());
        test::key(engine.app, 113, true);  // F2
        ASSERT_TRUE(overlay->get_shown());
        EXPECT_TRUE(VxG::debugger->visible);
        EXPECT_EQ(engine.app.stage().get_numChildren(), children + 1);
        ASSERT_NE(overlay->get_interaction(), nullptr);
        EXPECT_TRUE(overlay->get_interaction()->isActive());
        // The window's turn moves with the game's steps while shown.
        Ref<Interaction> tools = overlay->get_interaction();
        const Int turn = tools->get_turn();
        const Int id = tools->get_id();
        engine.frame(1000.0 / 120);
        EXPECT_EQ(tools->get_turn(), turn + 1);
        tools->setVisible(false);          // saved
        test::key(engine.app, 192, true);  // the grave accent hides the panels: taken down
        EXPECT_FALSE(overlay->get_shown());
        EXPECT_EQ(overlay->get_root(), nullptr);
        EXPECT_FALSE(VxG::debugger->visible);
        EXPECT_TRUE(Tooltip::get_tooltips().empty());
        EXPECT_EQ(engine.app.stage().get_numChildren(), children);
        engine.frame(1000.0 / 120);
        // Taken down, the window no longer moves with the game's steps.
        EXPECT_EQ(tools->get_turn(), turn + 1);
        test::key(engine.app, 220, true);
        ASSERT_TRUE(overlay->get_shown());
        // Made again under the same saved entry: still hidden as it was left.
        EXPECT_EQ(overlay->get_interaction()->get_id(), id);
        EXPECT_FALSE(overlay->get_interaction()->visible);
        overlay->shutdown();
        EXPECT_EQ(overlay->get_root(), nullptr);
        EXPECT_EQ(engine.app.stage().get_numChildren(), children);
        // Shutdown must also give up the key listener, not just the panels.
        test::key(engine.app, 113, true);  // no longer heard
        EXPECT_FALSE(overlay->get_shown());
    }
    while (!Tooltip::get_tooltips().empty()) Tooltip::remove(Tooltip::get_tooltips().front()->owner);
    Window::windowAmount = 0;
}

TEST(DebuggerOverlay, AKeyTheGameTakesIsLeftToItWhileThePanelsAreHidden) {
    test::VxTestEngine engine;
    engine.start();
    VxG::save->erase();
    Window::windowAmount = 0;
    {
        Ref<DebuggerOverlay> overlay = DebuggerOverlay::install(engine.app.stage());
        bool gameTakesF2 = true;
        // The flag is captured by reference, so changing it below changes the answer. The overlay
        // is shut down before the flag goes out of scope.
        overlay->keyTakenByGame = [&](Int key) { return gameTakesF2 && key == 113; };
        test::key(engine.app, 113, true);  // F2: the game's
        EXPECT_FALSE(overlay->get_shown());
        test::key(engine.app, 192, true);  // the grave accent still shows them
        ASSERT_TRUE(overlay->get_shown());
        // The game's claim on F2 still stands here, but it counts only while the panels are
        // hidden; otherwise they could not be closed with this key.
        test::key(engine.app, 113, true);  // and F2 hides them again
        EXPECT_FALSE(overlay->get_shown());
        gameTakesF2 = false;  // elsewhere F2 is the panels'
        test::key(engine.app, 113, true);
        EXPECT_TRUE(overlay->get_shown());
        overlay->shutdown();
    }
    while (!Tooltip::get_tooltips().empty()) Tooltip::remove(Tooltip::get_tooltips().front()->owner);
    Window::windowAmount = 0;
}
