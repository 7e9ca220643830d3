/*
 * Follows UI screens and sub-states from creation through rebuilds to destruction. Screens that
 * record their events are made current with enter(), which runs one step so that their create is
 * done when a test looks at them. From there the tests read the root container, the order of
 * "finish_load" events and the state of the cursor, the tooltips and the text provider. Timing
 * matters: some effects come at once, others only after a certain number of steps, so the step()
 * calls are part of what is checked.
 */
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"

#include "vexel/addons/transition/TransitionData.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/addons/ui/VxUISubState.h"
#include "vexel/input/mouse/VxMouse.h"

namespace vexel::test {
namespace {

struct Seen {
    String name;
    // Used only for comparison with a known widget; nothing keeps the widget alive.
    IVxUIWidget* sender;
    bool transitionRequested;
};

// A screen that records its events and whether the engine's create (which opens the
// in-transition) had already run when each arrived.
struct Screen : VxUIState {
    using VxUIState::VxUIState;
    std::vector<Seen> seen;
    void getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue&, const VxUIParams*) override {
        // A requested sub-state at this moment means the in-transition had already been asked for,
        // which is how the order of events and create is made visible.
        seen.push_back({String(name), sender, get_requestedSubState() != nullptr});
    }
    std::vector<String> names() const {
        std::vector<String> out;
        for (const Seen& s : seen) out.push_back(s.name);
        return out;
    }
};

struct SubScreen : VxUISubState {
    std::vector<String> seen;
    void getEvent(std::string_view name, IVxUIWidget*, const VxUIValue&, const VxUIParams*) override {
        seen.emplace_back(name);
    }
};

class VxUIStateTest : public LayoutTest {
protected:
    // Makes the screen current and runs its create.
    template <class S>
    Ref<S> enter(Ref<S> screen) {
        // The switch is carried out in the following step, so both lines are needed before the
        // screen has a container.
        VxG::switchState(screen);
        step();
        return screen;
    }
};

TEST_F(VxUIStateTest, WithoutALayoutIdTheScreenHearsFinishLoadBeforeTheEngineCreate) {
    auto in = makeRef<TransitionData>(String("fade"), VxColor(0xFF000000u), 0.5);
    Ref<Screen> screen = enter(makeRef<Screen>(in));
    // One event only, recorded while no sub-state was requested. The transition is found open once
    // create has finished.
    ASSERT_EQ(screen->names(), std::vector<String>{"finish_load"});
    EXPECT_EQ(screen->seen[0].sender, static_cast<IVxUIWidget*>(screen->get_ui().get()));
    EXPECT_FALSE(screen->seen[0].transitionRequested);
    EXPECT_NE(screen->subState, nullptr);  // the in-transition opened afterwards
    EXPECT_NE(screen->tooltips, nullptr);
}

TEST_F(VxUIStateTest, TheLayoutComesFromAssetsXmlThenFromTheTopFolderElseNothing) {
    struct Case {
        const char* id;
        const char* asset;
        bool finishes;
    };
    // A null asset marks an id that leads to no document; a path climbing out of the folder must
    // end like an unknown id.
    for (const Case& c : {Case{"registry", "title", true}, Case{"fallbackonly", "fromtop", true},
                          Case{"nowhere", nullptr, false}, Case{"../../outside", nullptr, false}}) {
        SCOPED_TRACE(c.id);
        auto screen = makeRef<Screen>();
        screen->set_xml_id(c.id);
        enter(screen);
        // Compares two truth values: the events are exactly one "finish_load" when a document was
        // found, and anything else when not.
        EXPECT_EQ(screen->names() == std::vector<String>{"finish_load"}, c.finishes);
        if (c.asset) {
            EXPECT_NE(screen->get_ui()->getAsset(c.asset), nullptr);
        }
        ASSERT_NE(screen->get_ui(), nullptr);
        // The root container belongs to the screen even when nothing was loaded into it.
        EXPECT_TRUE(screen->members.end() != std::find(screen->members.begin(), screen->members.end(),
                                                       Ref<VxBasic>(screen->get_ui())));
    }
}

TEST_F(VxUIStateTest, NestedLayoutsFinishBeforeTheScreensOwnAndWidgetEventsArrive) {
    auto screen = makeRef<Screen>();
    screen->set_xml_id("nested");
    enter(screen);
    Ref<VxSprite> sub = screen->get_ui()->getAsset("sub");
    ASSERT_EQ(screen->names(), (std::vector<String>{"finish_load", "finish_load"}));
    // The nested layout reports first, with itself as the sender, and the root container last.
    EXPECT_EQ(screen->seen[0].sender, asWidget(sub.get()));
    EXPECT_EQ(screen->seen[1].sender, static_cast<IVxUIWidget*>(screen->get_ui().get()));
    Ref<VxSprite> inner = screen->get_ui()->getAsset("outer");
    VxUI::event("click_button", asWidget(inner.get()));
    EXPECT_EQ(screen->names().back(), "click_button");
    EXPECT_TRUE(screen->get_ui()->get_isRoot());
}

TEST_F(VxUIStateTest, ABrokenLayoutLeavesAnEmptyScreenAndATrace) {
    for (const char* id : {"broken", "selfinject", "nestloop"}) {
        SCOPED_TRACE(id);
        // Set up before the screen is entered, since the trace is written during the load.
        TraceCapture trace;
        auto screen = makeRef<Screen>();
        screen->set_xml_id(id);
        enter(screen);
        ASSERT_NE(screen->get_ui(), nullptr);
        // Elements built before the failure must not remain either.
        EXPECT_TRUE(screen->get_ui()->getAssetKeys().empty());
        EXPECT_FALSE(trace.lines.empty());
        step(3);  // and the screen goes on running
        EXPECT_EQ(VxG::get_state(), screen.get());
    }
}

TEST_F(VxUIStateTest, VariablesSetBeforeCreateReachTheRootContainer) {
    auto screen = makeRef<Screen>();
    screen->setUIVariable("k", "v");
    // Entering hands the collected variables to the root container. createUI() afterwards shows
    // that they were not kept for the next one.
    enter(screen);
    EXPECT_EQ(screen->get_ui()->getVariable("k"), "v");
    // They went to the root container alone: a later container starts without them.
    EXPECT_FALSE(screen->createUI()->getVariable("k"));
    // Members by name reach the screen's own fields and its transitions'.
    EXPECT_EQ(screen->getProperty<String>("_xml_id"), "");
    EXPECT_EQ(screen->getProperty<Bool>("hasTransIn"), false);
    screen->setUIVariable("k2", "w");
    EXPECT_EQ(screen->get_ui()->getVariable("k2"), "w");
    EXPECT_FALSE(screen->createUI()->getVariable("k2"));  // set on the root, not collected
}

TEST_F(VxUIStateTest, AResizeRebuildsTheLayoutOnceAfterTheCountdown) {
    auto screen = makeRef<Screen>();
    screen->set_xml_id("registry");
    screen->reload_ui_on_resize = true;
    enter(screen);
    const std::vector<String> keys = screen->get_ui()->getAssetKeys();
    // Held by reference, so that the old container can still be examined after the screen has
    // replaced it.
    Ref<VxUI> first = screen->get_ui();
    screen->seen.clear();

    screen->onResize(1280, 720);
    EXPECT_TRUE(screen->get_reload());
    // For a screen one step is enough; the sub-state in the next test needs five.
    step();
    EXPECT_NE(screen->get_ui(), first);
    EXPECT_FALSE(first->exists);
    EXPECT_EQ(screen->get_ui()->getAssetKeys(), keys);
    EXPECT_EQ(screen->names(), std::vector<String>{"finish_load"});
    EXPECT_FALSE(screen->get_reload());
    Ref<VxUI> second = screen->get_ui();
    step(3);
    EXPECT_EQ(screen->get_ui(), second);  // once

    screen->reload_ui_on_resize = false;
    screen->onResize(640, 480);
    step(2);
    EXPECT_EQ(screen->get_ui(), second);
}

TEST_F(VxUIStateTest, ASubStateRebuildsOnTheFifthUpdateAndCopiesItsParentsFlag) {
    auto screen = makeRef<Screen>();
    screen->reload_ui_on_resize = true;
    screen->persistentUpdate = true;
    enter(screen);
    VxG::mouse->set_visible(false);
    auto sub = makeRef<SubScreen>();
    sub->set_xml_id("registry");
    screen->openSubState(sub);
    step();
    // The flag was set on the parent only, so it must have been copied when the sub-state opened.
    // Likewise the mouse, hidden just before, is visible again.
    EXPECT_TRUE(sub->reload_ui_on_resize);
    EXPECT_TRUE(VxG::mouse->visible);
    ASSERT_NE(sub->get_ui()->getAsset("title"), nullptr);

    Ref<VxUI> first = sub->get_ui();
    sub->onResize(1280, 720);
    // After four steps the old container is still in place; the fifth replaces it.
    step(4);
    EXPECT_EQ(sub->get_ui(), first);
    step();
    EXPECT_NE(sub->get_ui(), first);
    EXPECT_NE(sub->get_ui()->getAsset("title"), nullptr);

    // A sub-state rebuilds even without a document: only "finish_load" arrives.
    sub->set_xml_id("nowhere");
    sub->seen.clear();
    // Unlike a resize this rebuilds during the call, so the event is there without a step.
    sub->reloadUI();
    EXPECT_EQ(sub->seen, std::vector<String>{"finish_load"});
}

TEST_F(VxUIStateTest, TheCursorHidesWhileASubStateIsOpen) {
    struct CursorScreen : Screen {
        CursorScreen() {
            // Set in the constructor because the cursor has to be asked for before create runs.
            set_makeCursor(true);
            hideCursorOnSubstate = true;
        }
    };
    addDocument("cursorbutton", R"(<data><button id="go" x="10" y="10" label="Go"/></data>)");
    auto screen = makeRef<CursorScreen>();
    screen->set_xml_id("cursorbutton");
    enter(screen);
    ASSERT_NE(screen->cursor, nullptr);
    // The document has a single button, which gives the cursor one list and a widget to start on.
    ASSERT_EQ(screen->cursor->get_lists().size(), 1u);
    EXPECT_NE(screen->cursor->getCurrentWidget(), nullptr);

    // No step in between: opening and closing change the cursor at once.
    screen->openSubState(makeRef<VxSubState>());
    EXPECT_FALSE(screen->cursor->visible);
    screen->closeSubState();
    EXPECT_TRUE(screen->cursor->visible);

    // A cursor hidden by other means stays hidden.
    screen->cursor->set_visible(false);
    screen->openSubState(makeRef<VxSubState>());
    screen->closeSubState();
    EXPECT_FALSE(screen->cursor->visible);

    // Its events arrive as ordinary ones.
    screen->seen.clear();
    screen->cursor->callback("cursor_click", nullptr);
    EXPECT_EQ(screen->names(), std::vector<String>{"cursor_click"});
}

TEST_F(VxUIStateTest, TextsComeFromTheProviderElseTheFallbackElseTheFlag) {
    auto screen = makeRef<Screen>();
    // Before the screen is entered there is neither provider nor fallback, so the flag comes back
    // unchanged.
    EXPECT_EQ(screen->getText("$HELLO"), "$HELLO");
    screen->getTextFallback = [](const String& flag, const String& context, Bool) {
        return flag + "@" + context;
    };
    EXPECT_EQ(screen->getText("$HELLO"), "$HELLO@ui");
    auto tongue = std::make_shared<TestTongue>();
    VxUIState::static_tongue = tongue;
    enter(screen);
    // The static provider is shared by all screens, so it is cleared as soon as this one has taken
    // it over; otherwise it would carry into later tests.
    VxUIState::static_tongue = nullptr;
    EXPECT_EQ(screen->get_tongue(), tongue);
    // The fallback is still set here, so this answer shows that the provider goes first.
    EXPECT_EQ(screen->getText("$HELLO", "menu"), "[menu:$HELLO]");
    EXPECT_EQ(screen->get_ui()->get_tongue(), tongue);
    EXPECT_TRUE(static_cast<bool>(screen->get_ui()->getTextFallback));
}

TEST_F(VxUIStateTest, DestroyDropsTheLayoutAndTheTooltips) {
    auto screen = enter(makeRef<Screen>());
    Ref<VxUI> ui = screen->get_ui();
    // Both are held here because the screen lets go of them, and the checks below need the objects
    // themselves.
    Ref<VxUITooltipManager> tips = screen->tooltips;
    VxG::switchState(makeRef<VxState>());
    step();
    EXPECT_TRUE(screen->destroyed);
    EXPECT_EQ(screen->get_ui(), nullptr);
    EXPECT_EQ(screen->tooltips, nullptr);
    EXPECT_FALSE(ui->exists);
    EXPECT_EQ(tips->get_state(), nullptr);
    EXPECT_EQ(ui->get_receiver(), nullptr);
}

TEST_F(VxUIStateTest, ForceScrollFactorPinsTheSubStatesLayout) {
    auto screen = enter(makeRef<Screen>());
    auto sub = makeRef<SubScreen>();
    sub->set_xml_id("registry");
    screen->openSubState(sub);
    step();
    // The factor has to reach the container and the widgets already in it, so one of each is
    // checked.
    sub->forceScrollFactor(0, 0);
    EXPECT_EQ(sub->get_ui()->getAsset("title")->scrollFactor->x, 0);
    EXPECT_EQ(sub->get_ui()->scrollFactor->y, 0);
}

}  // namespace
}  // namespace vexel::test
