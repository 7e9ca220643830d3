/*
 * Moves a keyboard cursor over the buttons of a UI state with Tab and clicks the current one with
 * Enter. The fixture stores a layout of eight buttons in two cursor lists as an XML asset,
 * switches to a screen that builds it, and keeps two records: the UI events that reach the screen
 * and the mouse events that reach the stage. The tests compare the two, because one press of Enter
 * can lead to mouse events on the stage, the button's own click and the cursor's events. A record
 * has to be cleared before a test counts or indexes what a single key press adds to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CursorTestSupport.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/ui/VxUICursor.h"
#include "vexel/addons/ui/VxUIMouse.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/addons/ui/VxUITypedButton.h"
#include "vexel/addons/ui/interfaces/IVxUIButton.h"

namespace vexel::test {
namespace {

using K = VxKey;

// A screen with the make-cursor flag that records what reaches its getEvent.
struct CursorScreen : VxUIState {
    std::vector<std::pair<String, String>> seen;  // event, widget name
    // The flag is set in the constructor, so it is already in place when the fixture switches to
    // the state and expects a cursor two frames later.
    CursorScreen() { set_makeCursor(true); }
    // Leaves out "finish_load", so that the exact comparisons below see widget and cursor events
    // only. A null sender is recorded as "none".
    void getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue&, const VxUIParams*) override {
        if (name == "finish_load") return;
        seen.emplace_back(String(name), sender ? sender->get_name() : String("none"));
    }
    std::vector<String> names() const {
        std::vector<String> out;
        for (const auto& s : seen) out.push_back(s.first);
        return out;
    }
};

// A grid of three by two buttons and a second list of two buttons below it.
constexpr const char* kLayout = R"(<data>
    <button id="a" x="100" y="100" width="80" height="30" label="A"/>
    <button id="b" x="300" y="100" width="80" height="30" label="B"/>
    <button id="c" x="500" y="100" width="80" height="30" label="C"/>
    <button id="d" x="100" y="200" width="80" height="30" label="D"/>
    <button id="e" x="300" y="200" width="80" height="30" label="E"/>
    <button id="f" x="500" y="200" width="80" height="30" label="F"/>
    <button id="g" x="100" y="400" width="80" height="30" label="G"/>
    <button id="h" x="300" y="400" width="80" height="30" label="H"/>
    <cursor><list ids="a,b,c,d,e,f"/><list ids="g,h"/></cursor>
</data>)";

// A copy of the fields the tests need, since the listener gets the event only by reference.
struct StageEvent {
    String type;
    Float x, y;
};

class VxUICursorClickTest : public CursorTest {
protected:
    Ref<CursorScreen> screen;
    std::vector<StageEvent> stageEvents;

    // The order matters: the library is filled after start(), the asset is added before the screen
    // that names it by xml id, and two frames pass before the cursor is expected to exist.
    void SetUp() override {
        start();
        const String text = kLayout;
        ASSERT_TRUE(library->addBytes("assets/xml/cursor_grid.xml", platform::AssetType::TEXT,
                                      std::vector<uint8_t>(text.begin(), text.end())));
        screen = makeRef<CursorScreen>();
        screen->set_xml_id("cursor_grid");
        VxG::switchState(screen);
        step(2);
        ASSERT_NE(screen->cursor, nullptr);
        // The last argument, `this`, marks the listeners as belonging to this fixture; TearDown
        // removes them with the same value.
        for (const char* type : {platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_MOVE,
                                 platform::MouseEvent::MOUSE_UP, platform::MouseEvent::CLICK}) {
            engine->app.stage().addEventListener(
                type,
                [this](platform::Event& e) {
                    auto& m = static_cast<platform::MouseEvent&>(e);
                    stageEvents.push_back({m.type, m.localX, m.localY});
                },
                0, this);
        }
    }
    // The listeners capture `this`, so they have to go before the fixture does. The check on
    // `engine` covers a setup that failed before creating it.
    void TearDown() override {
        if (engine)
            for (const char* type : {platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_MOVE,
                                     platform::MouseEvent::MOUSE_UP, platform::MouseEvent::CLICK})
                engine->app.stage().removeEventListener(type, this);
        screen = nullptr;
    }

    VxUICursor& cursor() { return *screen->cursor; }
    // Gives "none" when there is no current widget, so tests can compare strings without a null
    // check.
    String current() {
        IVxUIWidget* w = cursor().getCurrentWidget();
        return w ? w->get_name() : String("none");
    }
    std::vector<String> stageTypes() const {
        std::vector<String> out;
        for (const StageEvent& e : stageEvents) out.push_back(e.type);
        return out;
    }
    Int count(const char* name) const {
        Int n = 0;
        // Each comparison adds 1 or 0, so the sum is the number of matching events.
        for (const auto& s : screen->seen) n += s.first == name;
        return n;
    }
    // Enter down for `held` frames, then up for two frames.
    void click(int held = 3) {
        key(K::ENTER, true);
        step(held);
        key(K::ENTER, false);
        step(2);
    }
    // Feeds a motion event in where SDL events arrive, as a real mouse would. Callers step a frame
    // afterwards before reading the result.
    void realPointer(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        engine->app.handleSdlEvent(e);
    }
};

TEST_F(VxUICursorClickTest, TheStateShowsTheCursorOnItsFirstWidgetAndMovesReachGetEvent) {
    ASSERT_EQ(cursor().get_lists().size(), 2u);
    EXPECT_EQ(current(), "a");
    EXPECT_TRUE(cursor().visible);
    struct Case {
        Int key;
        std::vector<Int> held;
        const char* to;
    };
    // Tab walks the grid, then the second list, then round; Shift+Tab walks back.
    const Case walk[] = {{K::TAB, {}, "b"},        {K::TAB, {}, "c"}, {K::TAB, {}, "d"},
                         {K::TAB, {}, "e"},        {K::TAB, {}, "f"}, {K::TAB, {}, "g"},
                         {K::TAB, {}, "h"},        {K::TAB, {}, "a"}, {K::TAB, {K::SHIFT}, "h"},
                         {K::TAB, {K::SHIFT}, "g"}};
    for (const Case& c : walk) {
        screen->seen.clear();
        // Only whether `held` is empty counts; the key pressed along with Tab is always Shift.
        if (c.held.empty())
            tap(c.key);
        else
            tapWith({K::SHIFT}, c.key);
        EXPECT_EQ(current(), c.to);
        // One key press must make one jump, not a series of them, even when the cursor passes from
        // f to g in the other list.
        ASSERT_EQ(screen->seen.size(), 1u) << c.to;
        EXPECT_EQ(screen->seen[0], (std::pair<String, String>{"cursor_jump", c.to}));
    }
    // An invisible button is skipped.
    dynamic_cast<VxSprite*>(screen->get_ui()->getAsset("h").get())->visible = false;
    // The walk ended on g, so the next widget would be h; with h hidden the cursor goes round to
    // a.
    tap(K::TAB);
    EXPECT_EQ(current(), "a");
}

TEST_F(VxUICursorClickTest, EnterClicksTheButtonThroughTheStageOnce) {
    ASSERT_EQ(current(), "a");
    auto* button = dynamic_cast<VxSprite*>(screen->get_ui()->getAsset("a").get());
    ASSERT_NE(button, nullptr);
    screen->seen.clear();
    key(K::ENTER, true);
    step();
    // Press frame: down at the widget's centre, then the move there.
    ASSERT_GE(stageEvents.size(), 2u);
    EXPECT_EQ(stageEvents[0].type, "mouseDown");
    EXPECT_EQ(stageEvents[1].type, "mouseMove");
    // The centre of button a: 100 + 80 / 2 = 140 across and 100 + 30 / 2 = 115 down.
    EXPECT_DOUBLE_EQ(stageEvents[0].x, 140);
    EXPECT_DOUBLE_EQ(stageEvents[0].y, 115);
    EXPECT_EQ(screen->names(), std::vector<String>{"cursor_down"});
    EXPECT_EQ(VxG::mouse->x, 140);
    step(3);
    key(K::ENTER, false);
    step(2);
    const std::vector<String> types = stageTypes();
    ASSERT_GE(types.size(), 2u);
    // Further events may come in between while the key is held, so only the last two are checked
    // by position.
    EXPECT_EQ(types[types.size() - 2], "mouseUp");
    EXPECT_EQ(types.back(), "click");
    // The button's own click ran once, then the cursor's.
    EXPECT_EQ(count("click_button"), 1);
    EXPECT_EQ(count("cursor_click"), 1);
    EXPECT_EQ(screen->seen.back().first, "cursor_click");
    EXPECT_FALSE(cursor().get_clickPressed());

    // The mouse follows the real pointer again.
    realPointer(7, 9);
    step();
    EXPECT_EQ(VxG::mouse->get_globalScreenX(), 7);
    EXPECT_EQ(VxG::mouse->get_globalScreenY(), 9);
    EXPECT_TRUE(dynamic_cast<VxUIMouse*>(VxG::mouse.get())->updateGlobalScreenPosition);
}

TEST_F(VxUICursorClickTest, AZoomedCameraStillClicksTheButtonOnce) {
    VxG::get_camera()->set_zoom(2);
    step();
    screen->seen.clear();
    // The press has to be the first entry, because the checks below index the list from 0.
    stageEvents.clear();
    key(K::ENTER, true);
    step();
    // The mouse is on the widget's centre in the world.
    EXPECT_EQ(VxG::mouse->x, 140);
    EXPECT_EQ(VxG::mouse->y, 115);
    step(2);
    key(K::ENTER, false);
    step(2);
    EXPECT_EQ(count("click_button"), 1);
    EXPECT_EQ(count("cursor_click"), 1);
    // Down and up are scaled by the zoom, the move is not.
    ASSERT_GE(stageEvents.size(), 3u);
    const StageEvent& down = stageEvents[0];
    const StageEvent& move = stageEvents[1];
    EXPECT_EQ(down.type, "mouseDown");
    EXPECT_EQ(move.type, "mouseMove");
    // At zoom 2 the press has twice the coordinates of the move, although both stand for the same
    // widget.
    EXPECT_DOUBLE_EQ(down.x, move.x * 2);
    EXPECT_DOUBLE_EQ(down.y, move.y * 2);
}

TEST_F(VxUICursorClickTest, WithoutDispatchOnlyTheCursorsEventsArrive) {
    // With dispatching off the stage sees nothing, so the button is not clicked and the mouse
    // stays where it was; the cursor still reports its own two events.
    cursor().dispatchEvents = false;
    const Int mouseX = VxG::mouse->x;
    screen->seen.clear();
    click();
    EXPECT_TRUE(stageEvents.empty());
    EXPECT_EQ(VxG::mouse->x, mouseX);
    EXPECT_EQ(screen->names(), (std::vector<String>{"cursor_down", "cursor_click"}));
}

TEST_F(VxUICursorClickTest, ASwallowedPressStillMovesAndReleases) {
    // Only the press is swallowed, and the flag clears itself. The release still sends mouse up
    // and click, and the cursor still reports its click.
    cursor().ignoreNextInput = true;
    screen->seen.clear();
    click();
    EXPECT_FALSE(cursor().ignoreNextInput);
    const std::vector<String> types = stageTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), "mouseDown"), 0);
    EXPECT_GE(std::count(types.begin(), types.end(), "mouseMove"), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), "mouseUp"), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), "click"), 1);
    EXPECT_EQ(count("cursor_down"), 0);
    EXPECT_EQ(count("cursor_click"), 1);
    EXPECT_EQ(count("click_button"), 0);  // the button never saw a press
}

TEST_F(VxUICursorClickTest, AClickWithNoCurrentWidgetDoesNothingVisible) {
    // A location of -1 leaves the cursor with no current widget.
    cursor().set_location(-1);
    screen->seen.clear();
    key(K::ENTER, true);
    step();
    // The key is still tracked without a widget, so the pressed state must be set here and cleared
    // again on release.
    EXPECT_TRUE(cursor().get_clickPressed());
    key(K::ENTER, false);
    step(2);
    EXPECT_FALSE(cursor().get_clickPressed());
    EXPECT_TRUE(stageEvents.empty());
    EXPECT_TRUE(screen->seen.empty());
}

TEST_F(VxUICursorClickTest, TheUIMouseKeepsTheDrawnCursorAndTheHoverQueries) {
    auto* mouse = dynamic_cast<VxUIMouse*>(VxG::mouse.get());
    ASSERT_NE(mouse, nullptr);
    // One drawn cursor in the container: the old mouse's, carried over.
    ASSERT_NE(mouse->cursorContainer, nullptr);
    EXPECT_EQ(mouse->cursorContainer->get_numChildren(), 1);
    // Hiding and showing must act on the container, and must not add a second drawn cursor, hence
    // the child count is checked again.
    mouse->set_visible(false);
    EXPECT_FALSE(mouse->cursorContainer->visible);
    mouse->set_visible(true);
    EXPECT_TRUE(mouse->cursorContainer->visible);
    EXPECT_EQ(mouse->cursorContainer->get_numChildren(), 1);

    auto* b = dynamic_cast<IVxUIButton*>(screen->get_ui()->getAsset("e").get());
    ASSERT_NE(b, nullptr);
    // The point lies inside button e, which covers 300 to 380 across and 200 to 230 down.
    realPointer(320, 210);
    step(2);
    EXPECT_TRUE(b->get_mouseIsOver());
    EXPECT_EQ(current(), "e");  // the cursor followed the mouse onto the widget
    realPointer(5, 5);
    step();
    EXPECT_TRUE(b->get_justMousedOut());

    // Destroying the cursor leaves the UI mouse in place.
    Ref<VxUICursor> c = screen->cursor;
    // The local Ref keeps the cursor object alive while it is being destroyed.
    c->destroy();
    EXPECT_EQ(VxG::mouse.get(), mouse);
}

}  // namespace
}  // namespace vexel::test
