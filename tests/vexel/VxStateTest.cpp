/*
 * Drives states and sub-states by hand through tryUpdate and draw, and checks what a parent does
 * with its sub-state at each step. The logging types append to one vector owned by the test, so a
 * single comparison covers both which hooks ran and in what order. openSubState and closeSubState
 * leave a request that a later tryUpdate carries out, so the tests make a request, step the
 * parent, then compare. Clearing the log between phases keeps an expected list down to the entries
 * of one phase.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxState.h"
#include "vexel/VxSubState.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"

using namespace vexel;

namespace {
using Log = std::vector<std::string>;

// A sub-state that writes what happens to it into a shared log.
struct LoggedSub : VxSubState {
    // Not owned. It points at the test's local vector, which has to be declared before the objects
    // that write to it so that it outlives them.
    Log* log;
    std::string name;
    Int creates = 0;
    // The callbacks capture this, which is sound because they are stored in the same object and go
    // away with it.
    LoggedSub(Log* l, std::string n) : log(l), name(std::move(n)) {
        openCallback = [this] { log->push_back(name + " open"); };
        closeCallback = [this] { log->push_back(name + " close"); };
    }
    void create() override {
        // Counted as well as logged, so a second creation still shows after the log has been
        // cleared.
        ++creates;
        log->push_back(name + " create");
    }
    void update(Float e) override {
        // Logged before the base call, so this entry comes ahead of whatever the base update sets
        // off.
        log->push_back(name + " update");
        VxSubState::update(e);
    }
    void destroy() override {
        // exists is read before the base destroy runs. Logging first also puts an outer
        // sub-state's entry ahead of that of the inner one it destroys.
        if (exists) log->push_back(name + " destroy");
        VxSubState::destroy();
    }
};

struct LoggedState : VxState {
    Log* log;
    explicit LoggedState(Log* l) : log(l) {}
    void update(Float e) override {
        // Written from update and not from tryUpdate, so the entry is missing whenever the parent
        // is frozen. That is how the tests tell a frozen parent from a live one.
        log->push_back("parent update");
        VxState::update(e);
    }
};

// An input manager that counts its resets.
struct ResetCounter : IVxInputManager {
    Int resets = 0;
    void reset() override { ++resets; }
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override {}
};
}  // namespace

TEST(VxState, SubStatesOpenAtTheNextResetAndUpdateInTheSameStep) {
    test::VxTestEngine engine;
    Log log;
    auto parent = makeRef<LoggedState>(&log);
    auto sub = makeRef<LoggedSub>(&log, "pause");
    parent->openSubState(sub);
    EXPECT_TRUE(log.empty());  // only a request
    parent->tryUpdate(0.1);
    // The parent was not frozen when the step began, so its own update leads. The request is then
    // carried out, and the new sub-state gets its first update without waiting for another step.
    EXPECT_EQ(log, (Log{"parent update", "pause create", "pause open", "pause update"}));
    EXPECT_EQ(parent->subState, sub);

    // The parent is frozen while the sub-state is open; the sub-state's close (through the
    // parent it keeps) still runs.
    log.clear();
    sub->close();
    parent->tryUpdate(0.1);
    // Neither "parent update" nor "pause update" appears: the parent is still frozen when the step
    // begins, and the sub-state is gone before its turn to update.
    EXPECT_EQ(log, (Log{"pause close", "pause destroy"}));
    EXPECT_EQ(parent->subState, nullptr);
    // One that is no longer the parent's open sub-state closes nothing.
    auto next = makeRef<LoggedSub>(&log, "next");
    parent->openSubState(next);
    parent->tryUpdate(0.1);
    log.clear();
    // The close above destroyed this sub-state, but the test's own reference keeps the object
    // alive, so calling it is still valid.
    sub->close();
    parent->tryUpdate(0.1);
    EXPECT_EQ(parent->subState, next);
    EXPECT_EQ(log, (Log{"next update"}));
}

TEST(VxState, RequestsBeforeTheReset) {
    test::VxTestEngine engine;
    Log log;
    auto parent = makeRef<LoggedState>(&log);
    auto first = makeRef<LoggedSub>(&log, "first");
    auto second = makeRef<LoggedSub>(&log, "second");

    // Open then close in one update: the close only re-arms the reset, the sub-state opens.
    parent->openSubState(first);
    parent->closeSubState();
    parent->tryUpdate(0);
    EXPECT_EQ(parent->subState, first);

    // Two opens before the reset: only the second opens; the first, never created, is
    // released (destroyed, as this state destroys its sub-states).
    auto third = makeRef<LoggedSub>(&log, "third");
    log.clear();
    // first is still open here, so both calls ask for it to be replaced.
    parent->openSubState(third);
    parent->openSubState(second);
    // The entry comes straight from the second openSubState call; no tryUpdate has run since the
    // log was cleared.
    EXPECT_EQ(log, (Log{"third destroy"}));
    EXPECT_EQ(third->creates, 0);
    // The one remaining reference is the test's own variable.
    EXPECT_EQ(third->refCount(), 1);  // the parent holds nothing of it
    parent->tryUpdate(0);
    EXPECT_EQ(parent->subState, second);
    EXPECT_EQ(second->creates, 1);
}

TEST(VxState, ReopeningAKeptSubStateAndClosingAChain) {
    test::VxTestEngine engine;
    Log log;
    auto parent = makeRef<LoggedState>(&log);
    // With this off a close leaves the sub-state intact, which is what lets the same object be
    // opened again below.
    parent->destroySubStates = false;
    auto sub = makeRef<LoggedSub>(&log, "menu");
    parent->openSubState(sub);
    parent->tryUpdate(0);
    parent->closeSubState();
    parent->tryUpdate(0);
    parent->openSubState(sub);
    log.clear();
    parent->tryUpdate(0);
    EXPECT_EQ(sub->creates, 1);  // not created again
    // "parent update" is back because the close unfroze the parent, and "menu open" without "menu
    // create" shows that opening and creating are separate steps.
    EXPECT_EQ(log, (Log{"parent update", "menu open", "menu update"}));

    // Closing with destroySubStates set destroys the sub-state with its own open one.
    auto root = makeRef<LoggedState>(&log);
    auto outer = makeRef<LoggedSub>(&log, "outer");
    auto inner = makeRef<LoggedSub>(&log, "inner");
    root->openSubState(outer);
    root->tryUpdate(0);
    // The request is made on outer, not on root, so it needs outer to be open already.
    outer->openSubState(inner);
    // root is frozen, yet its step still reaches outer, which then carries out its own request and
    // opens inner.
    root->tryUpdate(0);
    EXPECT_EQ(outer->subState, inner);
    log.clear();
    root->closeSubState();
    root->tryUpdate(0);
    // inner has no "close" entry: it is destroyed along with outer and never goes through a close
    // of its own.
    EXPECT_EQ(log, (Log{"outer close", "outer destroy", "inner destroy"}));
}

TEST(VxState, OpeningResetsTheInputsOnlyBeneathAFrozenParent) {
    test::VxTestEngine engine;
    auto counter = makeRef<ResetCounter>();
    VxG::inputs->add(counter);
    Log log;
    auto frozen = makeRef<LoggedState>(&log);
    frozen->openSubState(makeRef<LoggedSub>(&log, "a"));
    frozen->tryUpdate(0);
    // The single reset comes from opening "a", which froze its parent.
    EXPECT_EQ(counter->resets, 1);
    auto live = makeRef<LoggedState>(&log);
    // Keeps the parent updating beneath its sub-state, so the opening below must leave the counter
    // at 1.
    live->persistentUpdate = true;
    live->openSubState(makeRef<LoggedSub>(&log, "b"));
    log.clear();
    live->tryUpdate(0);
    EXPECT_EQ(counter->resets, 1);
    EXPECT_EQ(log, (Log{"parent update", "b create", "b open", "b update"}));
    log.clear();
    live->tryUpdate(0);
    EXPECT_EQ(log, (Log{"parent update", "b update"}));  // both keep updating
}

TEST(VxState, SignalsAndBackgrounds) {
    test::VxTestEngine engine;
    // The tests in this file that touch cameras start the engine first; the others only construct
    // it.
    engine.start();
    Log log;
    auto parent = makeRef<LoggedState>(&log);
    std::vector<VxSubState*> opened, closed;
    parent->get_subStateOpened().add([&](VxSubState* s) { opened.push_back(s); });
    parent->get_subStateClosed().add([&](VxSubState* s) { closed.push_back(s); });
    auto sub = makeRef<LoggedSub>(&log, "s");
    parent->openSubState(sub);
    parent->tryUpdate(0);
    parent->closeSubState();
    parent->tryUpdate(0);
    // One entry means one signal per opening. The addresses can be compared even after the close,
    // since the test still holds sub.
    EXPECT_EQ(opened, (std::vector<VxSubState*>{sub.get()}));
    EXPECT_EQ(closed, (std::vector<VxSubState*>{sub.get()}));

    // A state's background is every camera's; a sub-state's is its own.
    auto hud = VxG::cameras->add(makeRef<VxCamera>(), false);
    parent->set_bgColor(VxColor(0xFF112233u));
    EXPECT_EQ(VxG::get_camera()->bgColor, VxColor(0xFF112233u));
    EXPECT_EQ(hud->bgColor, VxColor(0xFF112233u));
    auto other = makeRef<VxSubState>(VxColor(0x80FF0000u));
    EXPECT_EQ(other->get_bgColor(), VxColor(0x80FF0000u));
    other->set_bgColor(VxColor(0x40000000u));
    // Giving the sub-state a new colour must leave the camera with the one the parent set.
    EXPECT_EQ(VxG::get_camera()->bgColor, VxColor(0xFF112233u));
}

TEST(VxState, DrawShowsTheParentThenTheBackgroundThenTheSubState) {
    test::VxTestEngine engine;
    engine.start();
    Log log;
    // Paints nothing; its log entry marks its turn in the drawing order.
    struct Drawn : VxBasic {
        Log* log;
        std::string name;
        Drawn(Log* l, std::string n) : log(l), name(std::move(n)) {}
        void draw() override { log->push_back(name); }
    };
    auto parent = makeRef<VxState>();
    parent->add(makeRef<Drawn>(&log, "parent member"));
    auto sub = makeRef<VxSubState>(VxColor(0x80000000u));
    sub->add(makeRef<Drawn>(&log, "sub member"));
    parent->openSubState(sub);
    // Carries out the request, so that the sub-state is open by the time draw is called.
    parent->tryUpdate(0);
    // Bound by reference, so that size() can be read again after rendering.
    auto& fills = VxG::get_camera()->canvas->get_graphics()->commands();
    size_t before = fills.size();
    parent->draw();
    EXPECT_EQ(log, (Log{"parent member", "sub member"}));
    VxG::get_camera()->render();
    EXPECT_GT(fills.size(), before);  // the background went onto the camera's canvas
    log.clear();
    // Hides the parent's members while the sub-state is open, but the sub-state itself must still
    // be drawn.
    parent->persistentDraw = false;
    parent->draw();
    EXPECT_EQ(log, (Log{"sub member"}));
}
